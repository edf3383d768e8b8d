/*
 * Reads and writes the four-byte button codes of both profile tables and of the combination slots
 * in the configuration image, keeping each code's text copy in the key-code strings in step. It
 * also sends the tables to the mouse. A write goes writeTables → sendProfileSections (checksums,
 * then one combined range write) → reloadProfile. reloadProfile writes the reload value and then
 * the current mode byte to the mode-and-profile offset. Buttons, slots and profiles are numbered
 * from 1.
 */
#include "core/keys/profile_tables.h"

#include <algorithm>

#include "core/image/checksum.h"

namespace qmtr::keys {

namespace {

constexpr std::uint8_t kProfileReloadValue = 15;
constexpr std::size_t kCodeSize = 4;

// Button 1 starts at byte 0 of its section and button 3 at byte 8.
std::size_t indexInSection(int button) { return static_cast<std::size_t>(button - 1) * kCodeSize; }

// Key-code strings number profile 1's buttons first, so profile 2, button 1 is number
// kButtonsPerProfile + 1; the combination slots follow all buttons.
std::size_t keyCodeStringNumber(int profile, int button) {
  return static_cast<std::size_t>((profile - 1) * kButtonsPerProfile + button);
}

device::LinkResult writeTables(device::Connection& connection, bool withIdentity) {
  if (connection.suppressEdits()) return {};
  auto& image = connection.image();
  auto& transport = connection.transport();
  device::LinkResult result;
  // Sections and identity go out only when the interface has an image; otherwise only the reload
  // runs. A failed send returns before any reload.
  if (image::hasImage(connection.deviceInterfaceType())) {
    result = sendProfileSections(connection);
    if (withIdentity) {
      result.andThen([&] { return transport.WriteImageRange(image::kIdentityI2C.offset, image.identity); });
    }
    if (!result) return result;
  }
  return reloadProfile(connection);
}

}  // namespace

device::LinkResult reloadProfile(device::Connection& connection) {
  auto& image = connection.image();
  auto& transport = connection.transport();
  device::LinkResult result;
  // Saved before the read-back below overwrites image.user[0], so that a leftover reload value can
  // be told apart from the mode byte last known.
  const auto known = image.user[0];
  // A byte the mouse never gave must not be written back to it.
  if (auto readBack = connection.readUserSection(); !readBack) return readBack;
  // A reload that stopped before its second write left the reload value in
  // the mouse; the mode byte this program last knew goes back instead.
  if (image.user[0] == kProfileReloadValue && known != kProfileReloadValue) image.user[0] = known;
  const std::array<std::uint8_t, 1> reload{kProfileReloadValue};
  const std::array<std::uint8_t, 1> current{image.user[0]};
  // The reload value goes first and the mode byte second, so the mouse is left holding its real
  // mode byte rather than the reload value.
  result = transport.WriteImageByte(image::offset::kModeAndProfile, reload);
  return result.andThen([&] { return transport.WriteImageByte(image::offset::kModeAndProfile, current); });
}

std::size_t buttonCodeOffset(int profile, int button) {
  // Any profile other than 2 falls back to profile 1's section.
  const auto section = profile == 2 ? image::kProfile2Section : image::kProfile1Section;
  return section.offset + indexInSection(button);
}

std::size_t combinationSlotOffset(int slot) {
  return image::kCombinationSlotsOffset + static_cast<std::size_t>(slot - 1) * kCodeSize;
}

KeyFunctionCode buttonCode(const image::ConfigurationImage& image, int profile, int button) {
  const auto& section = profile == 2 ? image.profile2 : image.profile1;
  return KeyFunctionCode::fromBytes(std::span(section).subspan(indexInSection(button), kCodeSize));
}

void storeButtonCode(image::ConfigurationImage& image, int profile, int button, const KeyFunctionCode& code) {
  auto& section = image.profile(profile);
  std::ranges::copy(code.bytes, section.begin() + static_cast<std::ptrdiff_t>(indexInSection(button)));
  image.keyCodeString(keyCodeStringNumber(profile, button)) = code.text();
}

KeyFunctionCode combinationSlotCode(const image::ConfigurationImage& image, int slot) {
  return KeyFunctionCode::fromBytes(std::span(image.vendor).subspan(combinationSlotOffset(slot), kCodeSize));
}

void storeCombinationSlot(image::ConfigurationImage& image, int slot, const KeyFunctionCode& code) {
  std::ranges::copy(code.bytes, image.vendor.begin() + static_cast<std::ptrdiff_t>(combinationSlotOffset(slot)));
  // Slot strings come after every button string: slot 1 is number kProfileCount *
  // kButtonsPerProfile + 1.
  image.keyCodeString(static_cast<std::size_t>(kProfileCount * kButtonsPerProfile + slot)) = code.text();
}

ProfileNames ButtonNames(const image::ConfigurationImage& image, int profile, const KeyNamingInputs& naming) {
  ProfileNames names;
  for (int button = 1; button <= kButtonsPerProfile; ++button) {
    names[static_cast<std::size_t>(button - 1)] = KeyFunctionName(buttonCode(image, profile, button), naming).text;
  }
  return names;
}

ButtonNameTable ButtonNamesOfBothProfiles(const image::ConfigurationImage& image, const KeyNamingInputs& naming) {
  return {ButtonNames(image, 1, naming), ButtonNames(image, 2, naming)};
}

device::LinkResult sendProfileSections(device::Connection& connection) {
  auto& image = connection.image();
  // Checksums are stored into both sections before they are copied, so the combined buffer carries
  // them.
  image::storeChecksum(image.profile1);
  image::storeChecksum(image.profile2);
  std::array<std::uint8_t, image::kBothProfiles.size> tables{};
  std::ranges::copy(image.profile1, tables.begin());
  // Profile 2's section is placed right after profile 1's, at kProfile1Section.size, matching one
  // write at kBothProfiles.offset.
  std::ranges::copy(image.profile2, tables.begin() + image::kProfile1Section.size);
  auto result = connection.beforeSendingSections({.profile1 = true, .profile2 = true});
  return result.andThen([&] { return connection.transport().WriteImageRange(image::kBothProfiles.offset, tables); });
}

device::LinkResult WriteProfileTables(device::Connection& connection) { return writeTables(connection, false); }

device::LinkResult WriteProfileTablesAndIdentity(device::Connection& connection) {
  return writeTables(connection, true);
}

int CountLeftKeys(const ProfileNames& captions, std::string_view leftKeyName) {
  // An empty name counts nothing, rather than matching every empty caption.
  if (leftKeyName.empty()) return 0;
  return static_cast<int>(std::ranges::count(captions, leftKeyName));
}

}  // namespace qmtr::keys
