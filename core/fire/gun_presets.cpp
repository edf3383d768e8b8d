/*
 * Reads and edits the seven gun presets kept in the image's fire-key table, builds the code a
 * button gets for a gun, and sends the presets with their colours, User section and tables to the
 * mouse. GunEditor parses the selected entry with parseGunEntry, remembers per gun where its
 * count, move and delay bytes sit, and each setter clamps a value and patches that byte in the
 * table or, for offsets, in the User section copy. confirmGunPreset and writeGunPresets snapshot
 * both profiles and the preset buffer, copy the table into the buffer, send everything, and put
 * the snapshot back when the link fails. importGunPresets replaces the table from a file and
 * writes only the preset range.
 */
#include "core/fire/gun_presets.h"

#include <algorithm>

#include "core/common/atomic_file.h"
#include "core/fire/game_mode.h"
#include "core/image/checksum.h"
#include "core/image/interface_type.h"
#include "core/keys/profile_tables.h"
#include "core/settings/settings_write.h"

namespace qmtr::fire {

namespace {

// Event bytes of a preset program.
constexpr std::uint8_t kMove = 0x04;
constexpr std::uint8_t kRepeatStart = 0xFD;
constexpr std::uint8_t kDelay = 0xFE;

// The ten X offsets occupy image bytes 171..180 and the ten Y offsets 181..190; the gun colours
// start at vendor index 57, three bytes per gun.
constexpr std::size_t kFirstXOffset = 171;
constexpr std::size_t kFirstYOffset = 181;
constexpr std::size_t kFirstGunColour = 57;
constexpr std::uint8_t kGunCodeType = 0x0B;
constexpr std::uint8_t kKeepLeft = 0x10;

// k is 1-based: X offset 3 is image byte 173, Y offset 1 is byte 181.
std::size_t offsetByte(Axis axis, int k) {
  return (axis == Axis::X ? kFirstXOffset : kFirstYOffset) + static_cast<std::size_t>(k - 1);
}

// Turns an image offset into an index in the User section copy; at() throws for an offset outside
// that section.
std::uint8_t& userByte(image::ConfigurationImage& image, std::size_t offset) {
  return image.user.at(offset - image::kUserSection.offset);
}

// Reads the byte as two's complement: 0xFB gives -5, 0x80 gives -128.
int signedByte(std::uint8_t value) { return static_cast<std::int8_t>(value); }

}  // namespace

// Starting from the earlier positions means an event missing from the entry keeps where it was
// last found. Trace: entry 04 05 FB FE 00 32 gives X 5 at position 1, Y -5 at position 2, then the
// delay 0x0032 = 50 at position 4. A later move overwrites X and Y; a second delay after the same
// move is skipped because moveSeen is cleared.
ParsedGun parseGunEntry(std::span<const std::uint8_t> entry, GunPositions earlier) {
  ParsedGun parsed{{}, earlier};
  // Reads past the span's end as 0, so a move or delay near the end still parses.
  const auto at = [&](std::size_t i) -> std::uint8_t { return i < entry.size() ? entry[i] : 0; };
  bool moveSeen = false;
  std::size_t i = 0;
  // The last byte cannot start an event with parameters.
  while (i + 1 < std::min<std::size_t>(entry.size(), image::kFireKeyEntrySize)) {
    switch (entry[i]) {
      case kMove:
        parsed.parameters.x = signedByte(at(i + 1));
        parsed.parameters.y = signedByte(at(i + 2));
        parsed.positions.x = i + 1;
        parsed.positions.y = i + 2;
        moveSeen = true;
        i += 3;
        break;
      case kRepeatStart:
        parsed.parameters.count = at(i + 1);
        parsed.positions.count = i + 1;
        i += 2;
        break;
      case kDelay:
        if (moveSeen) {
          parsed.parameters.delay = at(i + 1) << 8 | at(i + 2);
          parsed.positions.delay = i + 1;
          moveSeen = false;
        }
        i += 3;
        break;
      // Any other byte is stepped over singly.
      default:
        ++i;
        break;
    }
  }
  return parsed;
}

// 300 gives 127, -200 gives -128.
int clampSigned(long long value) { return static_cast<int>(std::clamp<long long>(value, -128, 127)); }

// Negative case: offset -100 and value -50 sum to -150, below -128, so the move becomes -128 + 100
// = -28.
int clampWithOffset(long long value, int offset) {
  int clamped = clampSigned(value);
  if (clamped + offset >= 128) clamped = 127 - offset;
  if (clamped + offset < -128) clamped = -128 - offset;
  return clamped;
}

// Zero whenever gun keys do not switch, whatever the game-mode choice.
std::uint8_t gunCombinationByte(const keys::KeyOptionState& state) {
  return state.gunKeysSwitch ? gameModeBit(state.gameModeItem) : 0;
}

// Builds a throwaway option state by decoding the image; the image is non-const because
// decodeGameModeSwitch may change the gun codes in memory.
std::uint8_t gunCombinationByte(image::ConfigurationImage& image, const keys::KeyNamingInputs& naming) {
  const keys::FunctionNames functions(*naming.language);
  keys::KeyOptionState state;
  decodeGameModeSwitch(image, state, keys::ButtonNamesOfBothProfiles(image, naming), functions);
  return gunCombinationByte(state);
}

// Gun 3 with keep-left gives selector 0x12; gun 6 with two entries gives variant 2; gun 0 clamps
// to 1 and gun 9 to 7.
keys::KeyFunctionCode gunCode(int gun, bool keepLeft, const GunCodeOptions& options) {
  const int n = std::clamp(gun, 1, kGunCount);
  const auto selector = static_cast<std::uint8_t>((keepLeft ? kKeepLeft : 0) + (n - 1));
  const std::uint8_t variant = n == 6 && options.gun6Entries >= 2 ? 2 : 1;
  return keys::makeCode(kGunCodeType, selector, variant, options.combinationByte);
}

// Read-only counterpart of userByte: X offset 1 reads image byte 171.
int gunOffset(const image::ConfigurationImage& image, Axis axis, int k) {
  return signedByte(image.user.at(offsetByte(axis, k) - image::kUserSection.offset));
}

// Gun 1 reads vendor bytes 57..59, gun 7 bytes 75..77.
std::array<std::uint8_t, 3> gunColour(const image::ConfigurationImage& image, int gun) {
  const auto at = kFirstGunColour + 3 * static_cast<std::size_t>(gun - 1);
  return {image.vendor.at(at), image.vendor.at(at + 1), image.vendor.at(at + 2)};
}

// --- the editor ---

const GunParameters& GunEditor::select(int gun) {
  // An out-of-range number selects gun 1 or gun 7.
  selected_ = std::clamp(gun, 1, kGunCount);
  // The gun's stored positions go in as the earlier ones and are replaced by what this parse
  // found.
  auto& positions = positions_[static_cast<std::size_t>(selected_ - 1)];
  const auto parsed = parseGunEntry(entry(), positions);
  positions = parsed.positions;
  shown_ = parsed.parameters;
  // Offsets are not in the entry; they come from the User section copy.
  shown_.xOffset = gunOffset(image_, Axis::X, selected_);
  shown_.yOffset = gunOffset(image_, Axis::Y, selected_);
  return shown_;
}

void GunEditor::patch(std::size_t position, std::uint8_t value) {
  // A move found at the entry's very end has its Y just past it: nothing of
  // another entry is changed for it.
  if (position < image::kFireKeyEntrySize) entry()[position] = value;
}

// 300 shows 255 and -1 shows 0; the byte goes wherever the last parse placed the count.
int GunEditor::setCount(long long value) {
  shown_.count = static_cast<int>(std::clamp<long long>(value, 0, 255));
  patch(positions(selected_).count, static_cast<std::uint8_t>(shown_.count));
  return shown_.count;
}

// shown is updated through the reference, so a later offset edit limits itself against this
// clamped move.
int GunEditor::setMove(long long value, int offset, std::size_t position, int& shown) {
  shown = clampWithOffset(value, offset);
  patch(position, static_cast<std::uint8_t>(shown));
  return shown;
}

// With offset 0, setX(200) shows 127.
int GunEditor::setX(long long value) { return setMove(value, shown_.xOffset, positions(selected_).x, shown_.x); }
int GunEditor::setY(long long value) { return setMove(value, shown_.yOffset, positions(selected_).y, shown_.y); }

// The offset gives way to the current move, as the move gives way to the offset: move 100 and
// offset 50 give 27. Only the User section copy changes; the checksum is recomputed when
// sendPresetWrites runs.
int GunEditor::setOffset(Axis axis, long long value) {
  auto& offset = axis == Axis::X ? shown_.xOffset : shown_.yOffset;
  offset = clampWithOffset(value, axis == Axis::X ? shown_.x : shown_.y);
  userByte(image_, offsetByte(axis, selected_)) = static_cast<std::uint8_t>(offset);
  return offset;
}

int GunEditor::setXOffset(long long value) { return setOffset(Axis::X, value); }
int GunEditor::setYOffset(long long value) { return setOffset(Axis::Y, value); }

// Stored high byte first: 300 writes 01 2C, and 70000 clamps to 65535, writing FF FF.
int GunEditor::setDelay(long long value) {
  shown_.delay = static_cast<int>(std::clamp<long long>(value, 0, 0xFFFF));
  const auto at = positions(selected_).delay;
  patch(at, static_cast<std::uint8_t>(shown_.delay >> 8));
  patch(at + 1, static_cast<std::uint8_t>(shown_.delay & 0xFF));
  return shown_.delay;
}

// --- writes ---

namespace {

// Concatenates the first kFireKeyEntriesInImage table entries into the buffer in order; entry n
// starts at n times the entry size.
void tableIntoBuffer(image::ConfigurationImage& image, image::InterfaceType type) {
  for (std::size_t n = 0; n < image::kFireKeyEntriesInImage; ++n) {
    std::ranges::copy(image.fireKeyTable[n], image.fireKeyBuffer.begin() + static_cast<std::ptrdiff_t>(n * image::kFireKeyEntrySize));
  }
  // An RV914 mouse keeps its identity block inside preset 2; the presets'
  // write must send that block back as the mouse gave it, or the mouse no
  // longer knows itself.
  if (type == image::InterfaceType::RV914) {
    // The identity block's position inside the buffer; its bytes come from dataBuf, which keeps
    // the bytes as read rather than the working copies.
    const auto inBuffer = image::kIdentityRV914.offset - image::kFireKeyPresets.offset;
    std::copy_n(image.dataBuf.begin() + static_cast<std::ptrdiff_t>(image::kIdentityRV914.offset),
                image::kIdentityRV914.size, image.fireKeyBuffer.begin() + static_cast<std::ptrdiff_t>(inBuffer));
  }
}

// Chains every step on one result: the seven colour bytes, the User section, the profile sections,
// the identity block and the preset range (the last three only for interface types with an image),
// then the profile reload.
device::LinkResult sendPresetWrites(device::Connection& connection) {
  auto& image = connection.image();
  auto& transport = connection.transport();
  device::LinkResult result;
  for (int gun = 1; gun <= kGunCount; ++gun) {
    const auto colour = gunColour(image, gun);
    result.andThen([&] { return transport.WriteImageByte(kFirstGunColour + 3 * static_cast<std::size_t>(gun - 1), colour); });
  }
  // The checksum is stored before the copy below, so the bytes sent carry it.
  image::storeChecksum(image.user);
  const auto user = image.user;
  result.andThen([&] { return connection.beforeSendingSections({.user = true}); });
  result.andThen([&] { return transport.WriteSectionBytes(image::kUserSection.offset, user); });
  if (image::hasImage(connection.deviceInterfaceType())) {
    result.andThen([&] { return keys::sendProfileSections(connection); });
    result.andThen([&] { return transport.WriteImageRange(image::kIdentityI2C.offset, image.identity); });
    result.andThen([&] { return transport.WriteImageRange(image::kFireKeyPresets.offset, image.fireKeyBuffer); });
  }
  return result.andThen([&] { return keys::reloadProfile(connection); });
}

// The copies a preset write changes before it sends them.
struct PresetCopies {
  image::ProfileSection profile1;
  image::ProfileSection profile2;
  std::array<std::uint8_t, image::kFireKeyPresets.size> buffer;

  // Snapshot taken before any change, so putBack can undo a stored button code and the buffer
  // refresh.
  static PresetCopies of(const image::ConfigurationImage& image) {
    return {image.profile1, image.profile2, image.fireKeyBuffer};
  }
  // Restores both profiles and the buffer but not the table, which keeps the edits; key code
  // strings are rebuilt because the profile bytes changed back.
  void putBack(device::Connection& connection) const {
    auto& image = connection.image();
    image.profile1 = profile1;
    image.profile2 = profile2;
    image.fireKeyBuffer = buffer;
    image.rebuildKeyCodeStrings();
    connection.rereadAtNextPoll();
  }
};

// The buffer is refreshed from the table even when edits are suppressed; only the sending is
// skipped.
device::LinkResult writeFromTable(device::Connection& connection, const PresetCopies& held) {
  tableIntoBuffer(connection.image(), connection.deviceInterfaceType());
  if (connection.suppressEdits()) return {};
  auto result = sendPresetWrites(connection);
  if (!result) held.putBack(connection);
  return result;
}

}  // namespace

// The button range is checked before anything changes. With profile 1 shown, no code is stored but
// the presets are still written. wrote follows suppressEdits.
GunConfirmOutcome confirmGunPreset(device::Connection& connection, const GunEditor& editor, int button,
                                   int shownProfile, const GunCodeOptions& options) {
  GunConfirmOutcome outcome;
  if (button < 1 || button > keys::kButtonsPerProfile) {
    outcome.status = ConfirmStatus::NoButton;
    return outcome;
  }
  auto& image = connection.image();
  const auto held = PresetCopies::of(image);
  outcome.code = gunCode(editor.selected(), editor.keepLeft(), options);
  if (shownProfile == 2) {
    keys::storeButtonCode(image, 2, button, outcome.code);
  } else {
    outcome.status = ConfirmStatus::NotInGameProfile;
  }
  outcome.wrote = !connection.suppressEdits();
  outcome.link = writeFromTable(connection, held);
  return outcome;
}

// Same write path as a confirm, with a snapshot taken here instead of before a button change.
device::LinkResult writeGunPresets(device::Connection& connection) {
  return writeFromTable(connection, PresetCopies::of(connection.image()));
}

// The size is checked before the image is touched. The table and buffer are saved first and
// restored, with a reread scheduled, if the preset write fails. Only the preset range is sent, not
// colours or the User section; with edits suppressed or an interface type without an image the
// memory change stays and done is returned.
Outcome importGunPresets(device::Connection& connection, const std::filesystem::path& file) {
  const auto read = readFileLimited(file, kGunPresetFileSize);
  if (!read.error.empty()) return Outcome::failure(OutcomeKind::BadFile, file.string() + ": " + read.error);
  if (read.bytes.size() != kGunPresetFileSize) {
    return Outcome::failure(OutcomeKind::BadFile,
                            file.string() + ": a gun preset file holds exactly " + std::to_string(kGunPresetFileSize) +
                                " bytes (seven presets of 24); this one is not, so nothing was changed");
  }
  auto& image = connection.image();
  const auto table = image.fireKeyTable;
  const auto buffer = image.fireKeyBuffer;
  for (std::size_t n = 0; n < image::kFireKeyEntriesInImage; ++n) {
    std::copy_n(read.bytes.begin() + static_cast<std::ptrdiff_t>(n * image::kFireKeyEntrySize), image::kFireKeyEntrySize,
                image.fireKeyTable[n].begin());
  }
  tableIntoBuffer(image, connection.deviceInterfaceType());
  if (connection.suppressEdits() || !image::hasImage(connection.deviceInterfaceType())) return Outcome::done();
  const auto link = connection.transport().WriteImageRange(image::kFireKeyPresets.offset, image.fireKeyBuffer);
  if (!link) {
    image.fireKeyTable = table;
    image.fireKeyBuffer = buffer;
    connection.rereadAtNextPoll();
    return Outcome::failure(OutcomeKind::TransferFailed,
                            "the gun presets were not written: " + std::string(link.message()));
  }
  return Outcome::done();
}

// Clamps to a signed byte alone, not against the move: 200 writes 127, and X offset 2 goes to
// image byte 172.
device::LinkResult setGunOffset(device::Connection& connection, Axis axis, int k, long long value) {
  if (k < 1 || k > kOffsetCount) return device::LinkError::BadArgument;
  if (connection.suppressEdits()) return {};
  return settings::writeSectionByte(connection, offsetByte(axis, k), static_cast<std::uint8_t>(clampSigned(value)));
}

}  // namespace qmtr::fire
