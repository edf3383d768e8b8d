#pragma once
// The two button tables and the combination slots in the working copies,
// their code texts kept in step, the names the buttons go by, and the
// write that sends both tables to the mouse.

#include <array>
#include <string>
#include <string_view>

#include "core/device/connection.h"
#include "core/keys/key_function_code.h"
#include "core/keys/key_function_name.h"

namespace qmtr::keys {

inline constexpr int kButtonsPerProfile = 12;
inline constexpr int kProfileCount = 2;
inline constexpr int kCombinationSlotCount = 9;

// The names of the 24 buttons: [profile - 1][button - 1].
using ProfileNames = std::array<std::string, kButtonsPerProfile>;
using ButtonNameTable = std::array<ProfileNames, kProfileCount>;

KeyFunctionCode buttonCode(const image::ConfigurationImage& image, int profile, int button);
// Stores the code in the profile's working copy and its code text.
void storeButtonCode(image::ConfigurationImage& image, int profile, int button, const KeyFunctionCode& code);

// Image offset of a button's code and of a combination slot's.
std::size_t buttonCodeOffset(int profile, int button);
std::size_t combinationSlotOffset(int slot);
KeyFunctionCode combinationSlotCode(const image::ConfigurationImage& image, int slot);
void storeCombinationSlot(image::ConfigurationImage& image, int slot, const KeyFunctionCode& code);

// ButtonNames: what each button of a profile is called now.
ProfileNames ButtonNames(const image::ConfigurationImage& image, int profile, const KeyNamingInputs& naming);
ButtonNameTable ButtonNamesOfBothProfiles(const image::ConfigurationImage& image, const KeyNamingInputs& naming);

// WriteProfileTables: both tables with fresh checksums (98 bytes at 192),
// the User section read back, then its first byte written as 15 and again as
// read, so the mouse reloads the profile. When the read-back fails nothing
// is taken from it and the two byte writes are not sent: a byte the mouse
// never gave must not be written back to it. Skipped (success) while edits
// are suppressed.
device::LinkResult WriteProfileTables(device::Connection& connection);

// Only the 98 bytes of both tables, with fresh checksums.
device::LinkResult sendProfileSections(device::Connection& connection);

// The same, plus the 12 bytes at 290 after the tables (the fire-key settings use it).
device::LinkResult WriteProfileTablesAndIdentity(device::Connection& connection);

// The second half of WriteProfileTables: the User section read back, then
// its first byte written as 15 and again as read, so the mouse reloads the
// profile. For writes that send more blocks than the tables first.
device::LinkResult reloadProfile(device::Connection& connection);

// "Left Key" in the current language, and how many captions say it.
int CountLeftKeys(const ProfileNames& captions, std::string_view leftKeyName);

}  // namespace qmtr::keys
