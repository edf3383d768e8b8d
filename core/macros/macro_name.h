#pragma once
// Macro names as the library and the mouse store them: up to eight UTF-16
// code units, high byte first, zero-padded to 16 bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qmtr::macros {

inline constexpr std::size_t kMacroNameSize = 16;
inline constexpr std::size_t kMacroNameUnits = kMacroNameSize / 2;

using MacroName = std::array<std::uint8_t, kMacroNameSize>;

// `DecodeMacroName`: the code units before the first zero unit, as UTF-8. A
// unit that is half of a broken surrogate pair reads as U+FFFD.
std::string DecodeMacroName(std::span<const std::uint8_t, kMacroNameSize> bytes);

// `MacroNameStrToUnicode`: the stored form of a UTF-8 name. Nothing when the
// name is empty, not valid UTF-8, holds a control character (NUL, a line
// break, a tab...), or needs more than eight code units (it would not fit the
// 16 bytes).
std::optional<MacroName> MacroNameStrToUnicode(std::string_view name);

// Why a name cannot be stored; nothing when it can.
std::optional<std::string> checkMacroName(std::string_view name);

// A record or entry is in use when the first two bytes of its name are not both zero.
bool nameInUse(std::span<const std::uint8_t, kMacroNameSize> bytes);

}  // namespace qmtr::macros
