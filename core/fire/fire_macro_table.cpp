/*
 * Converts fire-macro fields to four-byte codes and back, and keeps the ten-entry table that
 * mirrors a forty-byte file. load resets the table and fills it from the file. add and remove
 * change the entries in memory and then let save rewrite the whole file atomically. A load that
 * refused the file sets a flag, and every later save checks it and fails. assignFireMacro passes a
 * table entry to the engineer assignment path.
 */
#include "core/fire/fire_macro_table.h"

#include <algorithm>

#include "core/common/atomic_file.h"

namespace qmtr::fire {

namespace {

constexpr std::uint8_t kFireMacroType = 0x0B;
constexpr std::uint8_t kColourForm = 0x80;
constexpr std::uint8_t kKeepLeft = 0x10;
constexpr std::uint8_t kLowNibble = 0x0F;
// A default code marks an unused slot. Slots are compared with it by their text.
constexpr keys::KeyFunctionCode kUnused{};

}  // namespace

keys::KeyFunctionCode fireMacroCode(const FireMacroFields& fields) {
  if (fields.form == FireMacroFields::Form::Colour) {
    // Colour 15 is kept as it is, and any other value is clamped to 0..9, so 12 becomes 9.
    const int colour = fields.colour == kUserColour ? kUserColour : std::clamp(fields.colour, 0, 9);
    return keys::makeCode(kFireMacroType, static_cast<std::uint8_t>(kColourForm + colour), 0, 0);
  }
  // For example, keep left with start 3 and count 4 gives b1 = keep-left flag + 3, b2 = 4 and a
  // last byte of 0.
  const auto b1 = static_cast<std::uint8_t>((fields.keepLeft ? kKeepLeft : 0) + std::clamp(fields.start, 0, 9));
  return keys::makeCode(kFireMacroType, b1, static_cast<std::uint8_t>(std::clamp(fields.count, 1, kFireMacroCount)), 0);
}

FireMacroFields describeFireMacro(const keys::KeyFunctionCode& code, FireMacroFields shown) {
  const int low = code.b1() & kLowNibble;
  if ((code.b1() & kColourForm) != 0) {
    shown.form = FireMacroFields::Form::Colour;
    // Colours 10..14 are outside both ranges and leave the shown colour as it was.
    if (low <= 9 || low == kUserColour) shown.colour = low;
    return shown;
  }
  shown.form = FireMacroFields::Form::GunKeys;
  shown.keepLeft = (code.b1() & kKeepLeft) != 0;
  if (low <= 9) shown.start = low;
  if (code.b2() >= 1 && code.b2() <= kFireMacroCount) shown.count = code.b2();
  return shown;
}

Outcome FireMacroTable::load(const std::filesystem::path& file) {
  file_ = file;
  // The state is reset first, so a missing or refused file always leaves an empty table.
  codes_.fill(kUnused);
  present_ = false;
  refused_ = false;
  std::error_code error;
  // With an error_code, a failed check also returns false, so it is handled like a missing file.
  // present_ stays false, and the first add creates the file.
  if (!std::filesystem::exists(file, error)) return Outcome::done();
  const auto read = readFileLimited(file, kFireMacroFileSize);
  if (!read.error.empty() || read.bytes.size() != kFireMacroFileSize) {
    // Taking part of a file would name buttons after codes nobody defined,
    // and the next change would overwrite what is left of it.
    refused_ = true;
    const auto why = read.error.empty() ? "it is not " + std::to_string(kFireMacroFileSize) + " bytes long"
                                        : read.error;
    return Outcome::failure(OutcomeKind::BadFile,
                            file.string() + ": the fire macros were not read (" + why + "); the file is left as it is");
  }
  present_ = true;
  // Entry k comes from bytes 4k..4k+3 of the file.
  for (std::size_t k = 0; k < codes_.size(); ++k) codes_[k] = keys::KeyFunctionCode::fromBytes(std::span(read.bytes).subspan(4 * k, 4));
  return Outcome::done();
}

int FireMacroTable::used() const {
  // Entries in use run from the first; the first unused one ends them.
  const auto end = std::ranges::find_if(codes_, [](const auto& code) { return code.text() == kUnused.text(); });
  return static_cast<int>(end - codes_.begin());
}

std::optional<keys::KeyFunctionCode> FireMacroTable::entry(int k) const {
  // A slot after the first unused one cannot be reached here, even if it holds a code.
  if (k < 1 || k > used()) return std::nullopt;
  return codes_[static_cast<std::size_t>(k - 1)];
}

std::optional<std::array<keys::KeyFunctionCode, keys::kFireMacroFileCodes>> FireMacroTable::namingCodes() const {
  // Without the file, callers name type-0B codes with no table.
  if (!present_) return std::nullopt;
  return codes_;
}

Outcome FireMacroTable::save() {
  if (refused_) {
    return Outcome::failure(OutcomeKind::BadFile, file_.string() +
                                                      ": the file could not be read, so it is not overwritten; "
                                                      "move it away to start a new table");
  }
  std::array<std::uint8_t, kFireMacroFileSize> bytes{};
  for (std::size_t k = 0; k < codes_.size(); ++k) std::ranges::copy(codes_[k].bytes, bytes.begin() + static_cast<std::ptrdiff_t>(4 * k));
  if (const auto error = writeFileAtomically(file_, bytes)) {
    // present_ is left as it was, and codes_ keeps the change.
    return Outcome::failure(OutcomeKind::BadFile, file_.string() + ": " + *error + " (the change is kept until the program ends)");
  }
  present_ = true;
  return Outcome::done();
}

Outcome FireMacroTable::add(const keys::KeyFunctionCode& code) {
  // When the file was refused, save returns its refusal and the table stays empty.
  if (refused_) return save();
  const int n = used();
  if (n >= kFireMacroCount) {
    return Outcome::failure(OutcomeKind::Refused, "the table already holds ten fire macros");
  }
  codes_[static_cast<std::size_t>(n)] = code;
  return save();
}

Outcome FireMacroTable::remove(int k, int& selected) {
  const int n = used();
  if (refused_) return save();
  if (k < 1 || k > n) {
    selected = 0;
    return Outcome::failure(OutcomeKind::Usage, "there is no fire macro " + std::to_string(k));
  }
  // Entries after k move up by one, and the freed last slot is marked unused.
  std::shift_left(codes_.begin() + k - 1, codes_.end(), 1);
  codes_.back() = kUnused;
  // With 3 entries, removing 1 selects 1 and removing 3 selects 2. Removing the only entry selects
  // 0.
  selected = n - 1 == 0 ? 0 : std::max(1, k - 1);
  return save();
}

keys::AssignmentOutcome assignFireMacro(device::Connection& connection, int buttonNumber, const FireMacroTable& table,
                                        int k) {
  const auto code = table.entry(k);
  const auto target = keys::engineerButton(buttonNumber);
  // Only profile 1 and profile 2 targets take a fire macro. Anything else, or a missing entry,
  // returns NoCode without touching the copy or the mouse.
  if (!code || (target.target != keys::EngineerTarget::Profile1 && target.target != keys::EngineerTarget::Profile2)) {
    return {keys::AssignmentStatus::NoCode, {}, {}, false, {}};
  }
  return keys::assignEngineerCode(connection, buttonNumber, *code, keys::fireMacroName(k));
}

}  // namespace qmtr::fire
