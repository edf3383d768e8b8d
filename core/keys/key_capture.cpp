/*
 * Translates Windows virtual-key codes into capture keys and gives each key a name and a keyboard
 * usage, all from two constant tables. KeyCaptureIndex walks the run table to find the key for a
 * code. KeyCaptureName and KeyCaptureToUsage then index the key table by that key's ordinal. Both
 * tables depend on the order of HookKey: row n of the key table describes ordinal n, and each run
 * counts forward from its first key. Reordering the enum would therefore misname keys without any
 * compile error.
 */
#include "core/keys/key_capture.h"

#include <array>

namespace qmtr::keys {

namespace {

// One row of the key table: the name the dialogs show, and the keyboard usage that is written into
// codes, 0 where the key has none.
struct KeyRow {
  std::string_view name;
  std::uint8_t usage;
};

// One row per key, in key-index order.
constexpr std::array<KeyRow, kHookKeyCount> kKeys{{
    {"None", 0}, {"Demo", 0}, {"255", 0}, {"Backspace", 0x2A}, {"Tab", 0x2B}, {"Clear", 0x9C}, {"Enter", 0x28},
    {"Shift", 0xE1}, {"Ctrl", 0xE0}, {"Alt", 0xE2}, {"Pause", 0x48}, {"Caps Lock", 0x39}, {"Esc", 0x29},
    {"Space bar", 0x2C}, {"Page Up", 0x4B}, {"Page Down", 0x4E}, {"End", 0x4D}, {"Home", 0x4A},
    {"Left Arrow", 0x50}, {"Up Arrow", 0x52}, {"Right Arrow", 0x4F}, {"Down Arrow", 0x51}, {"Select", 0x77},
    {"Print Screen", 0x46}, {"Insert", 0x49}, {"Delete", 0x4C}, {"Help", 0x75}, {"Left Windows", 0xE3},
    {"Right Windows", 0xE7}, {"Applications", 0x65},
    {"0 (numeric pad)", 0x62}, {"1 (numeric pad)", 0x59}, {"2 (numeric pad)", 0x5A}, {"3 (numeric pad)", 0x5B},
    {"4 (numeric pad)", 0x5C}, {"5 (numeric pad)", 0x5D}, {"6 (numeric pad)", 0x5E}, {"7 (numeric pad)", 0x5F},
    {"8 (numeric pad)", 0x60}, {"9 (numeric pad)", 0x61},
    {"Multiply (numeric pad)", 0x55}, {"Add (numeric pad)", 0x57}, {"Separator (numeric pad)", 0x58},
    {"Subtract (numeric pad)", 0x56}, {"Decimal (numeric pad)", 0x63}, {"Divide (numeric pad)", 0x54},
    {"F1", 0x3A}, {"F2", 0x3B}, {"F3", 0x3C}, {"F4", 0x3D}, {"F5", 0x3E}, {"F6", 0x3F}, {"F7", 0x40}, {"F8", 0x41},
    {"F9", 0x42}, {"F10", 0x43}, {"F11", 0x44}, {"F12", 0x45}, {"F13", 0x68}, {"F14", 0x69}, {"F15", 0x6A},
    {"F16", 0x6B}, {"F17", 0x6C}, {"F18", 0x6D}, {"F19", 0x6E}, {"F20", 0x6F}, {"F21", 0x70}, {"F22", 0x71},
    {"F23", 0x72}, {"F24", 0x73},
    {"Num Lock", 0x53}, {"Scroll Lock", 0x47}, {"Left Shift", 0xE1}, {"Right Shift", 0xE5}, {"Left Ctrl", 0xE0},
    {"Right Ctrl", 0xE4}, {"Left Alt", 0xE2}, {"Right Alt", 0xE6},
    {"A", 0x04}, {"B", 0x05}, {"C", 0x06}, {"D", 0x07}, {"E", 0x08}, {"F", 0x09}, {"G", 0x0A}, {"H", 0x0B},
    {"I", 0x0C}, {"J", 0x0D}, {"K", 0x0E}, {"L", 0x0F}, {"M", 0x10}, {"N", 0x11}, {"O", 0x12}, {"P", 0x13},
    {"Q", 0x14}, {"R", 0x15}, {"S", 0x16}, {"T", 0x17}, {"U", 0x18}, {"V", 0x19}, {"W", 0x1A}, {"X", 0x1B},
    {"Y", 0x1C}, {"Z", 0x1D},
    {"0", 0x27}, {"1", 0x1E}, {"2", 0x1F}, {"3", 0x20}, {"4", 0x21}, {"5", 0x22}, {"6", 0x23}, {"7", 0x24},
    {"8", 0x25}, {"9", 0x26},
    {"OEM_1", 0x33}, {"OEM_2", 0x38}, {"OEM_3", 0x35}, {"OEM_4", 0x2F}, {"OEM_5", 0x31}, {"OEM_6", 0x30},
    {"OEM_7", 0x34}, {"OEM_8", 0}, {"OEM_Plus", 0x2E}, {"OEM_Comma", 0x36}, {"OEM_Minus", 0x2D},
    {"OEM_Period", 0x37},
    {"Browser_Back", 0xCA}, {"Browser_Forward", 0xCB}, {"Browser_Refresh", 0xCD}, {"Browser_Stop", 0xCC},
    {"Browser_Search", 0xC8}, {"Browser_Favorites", 0xCE}, {"Browser_Home", 0xC9},
    {"Volume_Mute", 0xC4}, {"Volume_Down", 0xC6}, {"Volume_Up", 0xC5}, {"Media_Next_Track", 0xC0},
    {"Media_Prev_Track", 0xC1}, {"Media_Stop", 0xC2}, {"Media_Play_Pause", 0xC3}, {"Launch_Mail", 0xC7},
    {"Launch_Media_Select", 0xD1}, {"Launch_App1", 0}, {"Launch_App2", 0}, {"Return_KP", 0},
}};

// A span of consecutive virtual-key codes, firstCode to lastCode inclusive, that lands on
// consecutive HookKey values starting at firstKey; for example 0x21..0x28 covers the eight keys
// Prior through Down.
struct CodeRun {
  std::uint16_t firstCode;
  std::uint16_t lastCode;
  HookKey firstKey;  // the run maps onto consecutive keys
};

// The runs are searched in order and do not overlap; codes between them, such as 0x0A or
// 0x88..0x8F, belong to no run and come back as HookKey::None.
constexpr std::array kRuns{
    CodeRun{0x08, 0x09, HookKey::Back},       CodeRun{0x0C, 0x0D, HookKey::Clear},
    CodeRun{0x10, 0x14, HookKey::Shift},      CodeRun{0x1B, 0x1B, HookKey::Escape},
    CodeRun{0x20, 0x20, HookKey::Space},      CodeRun{0x21, 0x28, HookKey::Prior},
    CodeRun{0x29, 0x29, HookKey::Select},     CodeRun{0x2C, 0x2F, HookKey::Snapshot},
    CodeRun{0x30, 0x39, HookKey::Digit0},     CodeRun{0x41, 0x5A, HookKey::A},
    CodeRun{0x5B, 0x5D, HookKey::LWin},       CodeRun{0x60, 0x69, HookKey::Numpad0},
    CodeRun{0x6A, 0x6A, HookKey::Multiply},   CodeRun{0x6B, 0x6B, HookKey::Add},
    CodeRun{0x6C, 0x6C, HookKey::Separator},  CodeRun{0x6D, 0x6D, HookKey::Subtract},
    CodeRun{0x6E, 0x6E, HookKey::Decimal},    CodeRun{0x6F, 0x6F, HookKey::Divide},
    CodeRun{0x70, 0x87, HookKey::F1},         CodeRun{0x90, 0x91, HookKey::Numlock},
    CodeRun{0xA0, 0xA5, HookKey::LShift},     CodeRun{0xA6, 0xAC, HookKey::BrowserBack},
    CodeRun{0xAD, 0xB7, HookKey::VolumeMute}, CodeRun{0xBA, 0xBA, HookKey::Oem1},
    CodeRun{0xBB, 0xBB, HookKey::OemPlus},    CodeRun{0xBC, 0xBC, HookKey::OemComma},
    CodeRun{0xBD, 0xBD, HookKey::OemMinus},   CodeRun{0xBE, 0xBE, HookKey::OemPeriod},
    CodeRun{0xBF, 0xBF, HookKey::Oem2},       CodeRun{0xC0, 0xC0, HookKey::Oem3},
    CodeRun{0xDB, 0xDF, HookKey::Oem4},       CodeRun{0xFF, 0xFF, HookKey::K255},
};

}  // namespace

HookKey KeyCaptureIndex(std::uint16_t virtualKey) {
  for (const auto& run : kRuns) {
    if (virtualKey >= run.firstCode && virtualKey <= run.lastCode) {
      // The code's offset inside its run is added to the run's first key: 0x43 falls in
      // 0x41..0x5A, so it becomes A + 2, which is C.
      return static_cast<HookKey>(static_cast<int>(run.firstKey) + (virtualKey - run.firstCode));
    }
  }
  // Also reached for every code above 0xFF, since the last run ends there.
  return HookKey::None;
}

std::string_view KeyCaptureName(HookKey key) {
  const auto index = static_cast<std::size_t>(key);
  // An ordinal outside the table, which can only come from a cast, falls back to row 0 instead of
  // reading past the array.
  return index < kKeys.size() ? kKeys[index].name : kKeys[0].name;
}

std::uint8_t KeyCaptureToUsage(int keyIndex) {
  // The bounds check returns the same 0 that keys without a usage carry, so a caller cannot tell a
  // bad index from such a key.
  if (keyIndex < 0 || keyIndex >= kHookKeyCount) return 0;
  return kKeys[static_cast<std::size_t>(keyIndex)].usage;
}

}  // namespace qmtr::keys
