#include "core/keys/linux_virtual_keys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qmtr::keys {

namespace {

using Pair = std::pair<std::uint32_t, std::uint16_t>;

// Keysyms that name their key whatever the layout and the shift state:
// editing and cursor keys, the keypad, function keys, the left and right
// modifiers, media and browser keys.
constexpr std::array kKeysymKeys{
    Pair{0xFF08, 0x08}, Pair{0xFF09, 0x09}, Pair{0xFE20, 0x09},  // BackSpace, Tab, ISO_Left_Tab
    Pair{0xFF0B, 0x0C}, Pair{0xFF0D, 0x0D}, Pair{0xFF13, 0x13},  // Clear, Return, Pause
    Pair{0xFF14, 0x91}, Pair{0xFF15, 0x2C}, Pair{0xFF1B, 0x1B},  // Scroll_Lock, Sys_Req, Escape
    Pair{0xFF50, 0x24}, Pair{0xFF51, 0x25}, Pair{0xFF52, 0x26},  // Home, Left, Up
    Pair{0xFF53, 0x27}, Pair{0xFF54, 0x28}, Pair{0xFF55, 0x21},  // Right, Down, Prior
    Pair{0xFF56, 0x22}, Pair{0xFF57, 0x23}, Pair{0xFF60, 0x29},  // Next, End, Select
    Pair{0xFF61, 0x2C}, Pair{0xFF63, 0x2D}, Pair{0xFF67, 0x5D},  // Print, Insert, Menu
    Pair{0xFF6A, 0x2F}, Pair{0xFF6B, 0x13}, Pair{0xFF7F, 0x90},  // Help, Break, Num_Lock
    Pair{0xFF8D, 0x0D},                                          // KP_Enter
    // The keypad with Num Lock off gives the cursor keys, as on Windows.
    Pair{0xFF95, 0x24}, Pair{0xFF96, 0x25}, Pair{0xFF97, 0x26}, Pair{0xFF98, 0x27}, Pair{0xFF99, 0x28},
    Pair{0xFF9A, 0x21}, Pair{0xFF9B, 0x22}, Pair{0xFF9C, 0x23}, Pair{0xFF9D, 0x0C}, Pair{0xFF9E, 0x2D},
    Pair{0xFF9F, 0x2E},
    Pair{0xFFAA, 0x6A}, Pair{0xFFAB, 0x6B}, Pair{0xFFAC, 0x6C},  // KP_Multiply, KP_Add, KP_Separator
    Pair{0xFFAD, 0x6D}, Pair{0xFFAE, 0x6E}, Pair{0xFFAF, 0x6F},  // KP_Subtract, KP_Decimal, KP_Divide
    Pair{0xFFE1, 0xA0}, Pair{0xFFE2, 0xA1}, Pair{0xFFE3, 0xA2},  // Shift_L, Shift_R, Control_L
    Pair{0xFFE4, 0xA3}, Pair{0xFFE5, 0x14}, Pair{0xFFE9, 0xA4},  // Control_R, Caps_Lock, Alt_L
    Pair{0xFFEA, 0xA5}, Pair{0xFFEB, 0x5B}, Pair{0xFFEC, 0x5C},  // Alt_R, Super_L, Super_R
    Pair{0xFFFF, 0x2E}, Pair{0x0020, 0x20},                      // Delete, space
    Pair{0x1008FF11, 0xAE}, Pair{0x1008FF12, 0xAD}, Pair{0x1008FF13, 0xAF},  // volume down, mute, up
    Pair{0x1008FF14, 0xB3}, Pair{0x1008FF15, 0xB2}, Pair{0x1008FF16, 0xB1},  // play, stop, previous
    Pair{0x1008FF17, 0xB0}, Pair{0x1008FF18, 0xAC}, Pair{0x1008FF19, 0xB4},  // next, home page, mail
    Pair{0x1008FF1B, 0xAA}, Pair{0x1008FF1D, 0xB7}, Pair{0x1008FF26, 0xA6},  // search, calculator, back
    Pair{0x1008FF27, 0xA7}, Pair{0x1008FF28, 0xA9}, Pair{0x1008FF29, 0xA8},  // forward, stop, refresh
    Pair{0x1008FF30, 0xAB}, Pair{0x1008FF31, 0xB3}, Pair{0x1008FF32, 0xB5},  // favorites, pause, media
    Pair{0x1008FF33, 0xB6},                                                  // my computer
};

constexpr std::uint32_t kKeysymKeypad0 = 0xFFB0;
constexpr std::uint32_t kKeysymKeypad9 = 0xFFB9;
constexpr std::uint32_t kKeysymF1 = 0xFFBE;
constexpr std::uint32_t kKeysymF24 = 0xFFD5;
constexpr std::uint16_t kVkNumpad0 = 0x60;
constexpr std::uint16_t kVkF1 = 0x70;

// Physical keys by evdev code, as they sit on a US keyboard.
constexpr std::array kEvdevKeys{
    Pair{1, 0x1B},   Pair{2, 0x31},   Pair{3, 0x32},   Pair{4, 0x33},   Pair{5, 0x34},   Pair{6, 0x35},
    Pair{7, 0x36},   Pair{8, 0x37},   Pair{9, 0x38},   Pair{10, 0x39},  Pair{11, 0x30},  Pair{12, 0xBD},
    Pair{13, 0xBB},  Pair{14, 0x08},  Pair{15, 0x09},  Pair{16, 0x51},  Pair{17, 0x57},  Pair{18, 0x45},
    Pair{19, 0x52},  Pair{20, 0x54},  Pair{21, 0x59},  Pair{22, 0x55},  Pair{23, 0x49},  Pair{24, 0x4F},
    Pair{25, 0x50},  Pair{26, 0xDB},  Pair{27, 0xDD},  Pair{28, 0x0D},  Pair{29, 0xA2},  Pair{30, 0x41},
    Pair{31, 0x53},  Pair{32, 0x44},  Pair{33, 0x46},  Pair{34, 0x47},  Pair{35, 0x48},  Pair{36, 0x4A},
    Pair{37, 0x4B},  Pair{38, 0x4C},  Pair{39, 0xBA},  Pair{40, 0xDE},  Pair{41, 0xC0},  Pair{42, 0xA0},
    Pair{43, 0xDC},  Pair{44, 0x5A},  Pair{45, 0x58},  Pair{46, 0x43},  Pair{47, 0x56},  Pair{48, 0x42},
    Pair{49, 0x4E},  Pair{50, 0x4D},  Pair{51, 0xBC},  Pair{52, 0xBE},  Pair{53, 0xBF},  Pair{54, 0xA1},
    Pair{55, 0x6A},  Pair{56, 0xA4},  Pair{57, 0x20},  Pair{58, 0x14},  Pair{59, 0x70},  Pair{60, 0x71},
    Pair{61, 0x72},  Pair{62, 0x73},  Pair{63, 0x74},  Pair{64, 0x75},  Pair{65, 0x76},  Pair{66, 0x77},
    Pair{67, 0x78},  Pair{68, 0x79},  Pair{69, 0x90},  Pair{70, 0x91},  Pair{71, 0x67},  Pair{72, 0x68},
    Pair{73, 0x69},  Pair{74, 0x6D},  Pair{75, 0x64},  Pair{76, 0x65},  Pair{77, 0x66},  Pair{78, 0x6B},
    Pair{79, 0x61},  Pair{80, 0x62},  Pair{81, 0x63},  Pair{82, 0x60},  Pair{83, 0x6E},  Pair{87, 0x7A},
    Pair{88, 0x7B},  Pair{96, 0x0D},  Pair{97, 0xA3},  Pair{98, 0x6F},  Pair{99, 0x2C},  Pair{100, 0xA5},
    Pair{102, 0x24}, Pair{103, 0x26}, Pair{104, 0x21}, Pair{105, 0x25}, Pair{106, 0x27}, Pair{107, 0x23},
    Pair{108, 0x28}, Pair{109, 0x22}, Pair{110, 0x2D}, Pair{111, 0x2E}, Pair{113, 0xAD}, Pair{114, 0xAE},
    Pair{115, 0xAF}, Pair{119, 0x13}, Pair{121, 0x6C}, Pair{125, 0x5B}, Pair{126, 0x5C}, Pair{127, 0x5D},
    Pair{128, 0xA9}, Pair{138, 0x2F}, Pair{140, 0xB7}, Pair{155, 0xB4}, Pair{156, 0xAB}, Pair{157, 0xB6},
    Pair{158, 0xA6}, Pair{159, 0xA7}, Pair{163, 0xB0}, Pair{164, 0xB3}, Pair{165, 0xB1}, Pair{166, 0xB2},
    Pair{172, 0xAC}, Pair{173, 0xA8}, Pair{217, 0xAA}, Pair{226, 0xB5}, Pair{0x161, 0x29}, Pair{0x163, 0x0C},
};

constexpr std::uint32_t kEvdevF13 = 183;
constexpr std::uint32_t kEvdevF24 = 194;
constexpr std::uint16_t kVkF13 = 0x7C;

// Printable keysyms of a US keyboard, for events that carry no scan code.
constexpr std::array kUsSymbols{
    Pair{'0', 0x30}, Pair{')', 0x30}, Pair{'1', 0x31}, Pair{'!', 0x31}, Pair{'2', 0x32}, Pair{'@', 0x32},
    Pair{'3', 0x33}, Pair{'#', 0x33}, Pair{'4', 0x34}, Pair{'$', 0x34}, Pair{'5', 0x35}, Pair{'%', 0x35},
    Pair{'6', 0x36}, Pair{'^', 0x36}, Pair{'7', 0x37}, Pair{'&', 0x37}, Pair{'8', 0x38}, Pair{'*', 0x38},
    Pair{'9', 0x39}, Pair{'(', 0x39}, Pair{';', 0xBA}, Pair{':', 0xBA}, Pair{'=', 0xBB}, Pair{'+', 0xBB},
    Pair{',', 0xBC}, Pair{'<', 0xBC}, Pair{'-', 0xBD}, Pair{'_', 0xBD}, Pair{'.', 0xBE}, Pair{'>', 0xBE},
    Pair{'/', 0xBF}, Pair{'?', 0xBF}, Pair{'`', 0xC0}, Pair{'~', 0xC0}, Pair{'[', 0xDB}, Pair{'{', 0xDB},
    Pair{'\\', 0xDC}, Pair{'|', 0xDC}, Pair{']', 0xDD}, Pair{'}', 0xDD}, Pair{'\'', 0xDE}, Pair{'"', 0xDE},
};

template <std::size_t N>
std::uint16_t lookUp(const std::array<Pair, N>& table, std::uint32_t key) {
  const auto found = std::ranges::find(table, key, &Pair::first);
  return found == table.end() ? 0 : found->second;
}

}  // namespace

std::uint16_t virtualKeyForKeysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<std::uint16_t>(keysym - 'a' + 'A');
  if (keysym >= 'A' && keysym <= 'Z') return static_cast<std::uint16_t>(keysym);
  if (keysym >= kKeysymKeypad0 && keysym <= kKeysymKeypad9) {
    return static_cast<std::uint16_t>(kVkNumpad0 + (keysym - kKeysymKeypad0));
  }
  if (keysym >= kKeysymF1 && keysym <= kKeysymF24) return static_cast<std::uint16_t>(kVkF1 + (keysym - kKeysymF1));
  return lookUp(kKeysymKeys, keysym);
}

std::uint16_t virtualKeyForEvdevCode(std::uint32_t evdevCode) {
  if (evdevCode >= kEvdevF13 && evdevCode <= kEvdevF24) {
    return static_cast<std::uint16_t>(kVkF13 + (evdevCode - kEvdevF13));
  }
  return lookUp(kEvdevKeys, evdevCode);
}

std::uint16_t virtualKeyForKey(std::uint32_t keysym, std::uint32_t nativeScanCode) {
  // Letters follow the layout, as Windows' codes do; so do the keys whose
  // keysym says which key it was.
  if (const auto fromKeysym = virtualKeyForKeysym(keysym); fromKeysym != 0) return fromKeysym;
  // Shifted symbols, AltGr, Meta and the like: the physical key decides.
  if (nativeScanCode > kXKeycodeOffset) {
    if (const auto fromScanCode = virtualKeyForEvdevCode(nativeScanCode - kXKeycodeOffset); fromScanCode != 0) {
      return fromScanCode;
    }
  }
  return lookUp(kUsSymbols, keysym);
}

}  // namespace qmtr::keys
