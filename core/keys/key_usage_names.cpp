/*
 * Maps each one-byte keyboard usage to a fixed English name, and maps a name back to its usage. A
 * 256-entry table is built on first use from generated runs for letters, digits and function keys,
 * then overlaid with a listed table for the rest. Usages in neither source have empty names. The
 * reverse lookup scans the same table, so both directions always agree.
 */
#include "core/keys/key_usage_names.h"

#include <array>
#include <string>

namespace qmtr::keys {

namespace {

// One listed usage and its fixed name.
struct NamedUsage {
  std::uint8_t usage;
  std::string_view name;
};

// Usages whose names are not a run of letters, digits or function keys.
constexpr std::array kNamedUsages{
    NamedUsage{0x28, "Enter"},
    NamedUsage{0x29, "Esc"},
    NamedUsage{0x2A, "Backspace"},
    NamedUsage{0x2B, "Tab"},
    NamedUsage{0x2C, "Space bar"},
    NamedUsage{0x2D, "OEM_Minus"},
    NamedUsage{0x2E, "OEM_Plus"},
    NamedUsage{0x2F, "OEM_4"},
    NamedUsage{0x30, "OEM_6"},
    NamedUsage{0x31, "OEM_5"},
    NamedUsage{0x33, "OEM_1"},
    NamedUsage{0x34, "OEM_7"},
    NamedUsage{0x35, "OEM_3"},
    NamedUsage{0x36, "OEM_Comma"},
    NamedUsage{0x37, "OEM_Period"},
    NamedUsage{0x38, "OEM_2"},
    NamedUsage{0x39, "Caps Lock"},
    NamedUsage{0x46, "Print Screen"},
    NamedUsage{0x47, "Scroll Lock"},
    NamedUsage{0x48, "Pause"},
    NamedUsage{0x49, "Insert"},
    NamedUsage{0x4A, "Home"},
    NamedUsage{0x4B, "Page Up"},
    NamedUsage{0x4C, "Delete"},
    NamedUsage{0x4D, "End"},
    NamedUsage{0x4E, "Page Down"},
    NamedUsage{0x4F, "Right Arrow"},
    NamedUsage{0x50, "Left Arrow"},
    NamedUsage{0x51, "Down Arrow"},
    NamedUsage{0x52, "Up Arrow"},
    NamedUsage{0x53, "Num Lock"},
    NamedUsage{0x54, "Divide (numeric pad)"},
    NamedUsage{0x55, "Multiply (numeric pad)"},
    NamedUsage{0x56, "Subtract (numeric pad)"},
    NamedUsage{0x57, "Add (numeric pad)"},
    NamedUsage{0x58, "Separator (numeric pad)"},
    NamedUsage{0x59, "1 (numeric pad)"},
    NamedUsage{0x5A, "2 (numeric pad)"},
    NamedUsage{0x5B, "3 (numeric pad)"},
    NamedUsage{0x5C, "4 (numeric pad)"},
    NamedUsage{0x5D, "5 (numeric pad)"},
    NamedUsage{0x5E, "6 (numeric pad)"},
    NamedUsage{0x5F, "7 (numeric pad)"},
    NamedUsage{0x60, "8 (numeric pad)"},
    NamedUsage{0x61, "9 (numeric pad)"},
    NamedUsage{0x62, "0 (numeric pad)"},
    NamedUsage{0x63, "Decimal (numeric pad)"},
    NamedUsage{0x65, "Applications"},
    NamedUsage{0x75, "Help"},
    NamedUsage{0x77, "Select"},
    NamedUsage{0x9C, "Clear"},
    NamedUsage{0xC0, "Media_Next_Track"},
    NamedUsage{0xC1, "Media_Prev_Track"},
    NamedUsage{0xC2, "Media_Stop"},
    NamedUsage{0xC3, "Media_Play_Pause"},
    NamedUsage{0xC4, "Volume_Mute"},
    NamedUsage{0xC5, "Volume_Up"},
    NamedUsage{0xC6, "Volume_Down"},
    NamedUsage{0xC7, "Launch_Mail"},
    NamedUsage{0xC8, "Browser_Search"},
    NamedUsage{0xC9, "Browser_Home"},
    NamedUsage{0xCA, "Browser_Back"},
    NamedUsage{0xCB, "Browser_Forward"},
    NamedUsage{0xCC, "Browser_Stop"},
    NamedUsage{0xCD, "Browser_Refresh"},
    NamedUsage{0xCE, "Browser_Favorites"},
    NamedUsage{0xD1, "Launch_Media_Select"},
    NamedUsage{0xE0, "Left Ctrl"},
    NamedUsage{0xE1, "Left Shift"},
    NamedUsage{0xE2, "Left Alt"},
    NamedUsage{0xE3, "Win"},
    NamedUsage{0xE4, "Right Ctrl"},
    NamedUsage{0xE5, "Right Shift"},
    NamedUsage{0xE6, "Right Alt"},
    NamedUsage{0xE7, "Win"},
};

// The usage runs are contiguous: A..Z, then 1..9 followed by 0, then F1..F12, with F13..F24 in a
// separate run.
constexpr std::uint8_t kUsageA = 0x04;
constexpr std::uint8_t kUsageZ = 0x1D;
constexpr std::uint8_t kUsage1 = 0x1E;
constexpr std::uint8_t kUsage9 = 0x26;
constexpr std::uint8_t kUsage0 = 0x27;
constexpr std::uint8_t kUsageF1 = 0x3A;
constexpr std::uint8_t kUsageF12 = 0x45;
constexpr std::uint8_t kUsageF13 = 0x68;
constexpr std::uint8_t kUsageF24 = 0x73;

// Every usage's name, built once: the runs are generated, the rest listed.
const std::array<std::string, 256>& nameTable() {
  // A static local is initialised once on first call, and the language makes that initialisation
  // thread-safe.
  static const auto table = [] {
    std::array<std::string, 256> names;
    // Offsets from the first usage give the letter, so 0x06 gives 'A'+2, which is "C".
    for (int u = kUsageA; u <= kUsageZ; ++u) names[static_cast<std::size_t>(u)] = std::string(1, static_cast<char>('A' + u - kUsageA));
    for (int u = kUsage1; u <= kUsage9; ++u) names[static_cast<std::size_t>(u)] = std::string(1, static_cast<char>('1' + u - kUsage1));
    names[kUsage0] = "0";
    // 0x3C gives F3; the second run starts its count at 13, so 0x68 gives F13.
    for (int u = kUsageF1; u <= kUsageF12; ++u) names[static_cast<std::size_t>(u)] = "F" + std::to_string(u - kUsageF1 + 1);
    for (int u = kUsageF13; u <= kUsageF24; ++u) names[static_cast<std::size_t>(u)] = "F" + std::to_string(u - kUsageF13 + 13);
    // Listed names are written after the runs, so a listed usage would replace a generated name.
    for (const auto& entry : kNamedUsages) names[entry.usage] = std::string(entry.name);
    return names;
  }();
  return table;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded; every other byte must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// A one-byte usage can never index past the 256 entries.
std::string_view KeyUsageName(std::uint8_t usage) { return nameTable()[usage]; }

std::optional<std::uint8_t> usageForKeyName(std::string_view name) {
  // Rejected up front because most table entries are empty and would match an empty name.
  if (name.empty()) return std::nullopt;
  const auto& names = nameTable();
  // The first usage with the name: "Win" is the left one.
  for (std::size_t usage = 0; usage < names.size(); ++usage) {
    // Scanning upward and ignoring case, "f1" finds F1 at 0x3A.
    if (equalsIgnoringCase(names[usage], name)) return static_cast<std::uint8_t>(usage);
  }
  return std::nullopt;
}

}  // namespace qmtr::keys
