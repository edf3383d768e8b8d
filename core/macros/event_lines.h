#pragma once
// The text form a macro takes while it is shown and edited: line 0 is the
// header (the delay mode), every further line one event, a type digit, a
// blank and a payload:
//   "0 125"                 a delay of 125 ms
//   "1 A CODE:8204"         a press: button "00"+byte, modifier "81"+bit, key "82"+usage
//   "2 LeftKey CODE:0021"   a release: "00"+byte, "01"+bit, "02"+usage
//   "3 04FB0A"              a pointer move, x and y as two's complement bytes
// Only the digits matter for the bytes; the name is for people.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmtr::macros {

// The lines of one macro, header first (the hidden memo `mmo_macro`).
using EventLines = std::vector<std::string>;

enum class LineType { Delay = 0, Press = 1, Release = 2, Move = 3, Other = 4 };

LineType lineType(std::string_view line);

std::string delayLine(std::uint16_t milliseconds);
// The fixed line of a mouse button byte (A1..B0 down, 21..30 up).
std::optional<std::string> buttonLine(std::uint8_t buttonByte);
// Nothing for a bit that is not one of the five modifiers.
std::optional<std::string> modifierLine(bool press, std::uint8_t bit);
std::string keyLine(bool press, std::string_view name, std::uint8_t usage);
std::string moveLine(std::int8_t x, std::int8_t y);

// Names of the five mouse buttons and five modifiers as the lines carry them.
std::string_view buttonName(std::uint8_t bit);
std::string_view modifierName(std::uint8_t bit);

// The name of a press or release line: the line without its first two and
// last ten characters (" CODE:" and four digits). Empty when too short.
std::string lineName(std::string_view line);

// The text of an event line: "125 ms", "LeftKey", "X: -5  Y: 10".
std::string MacroListItemText(std::string_view line);

// The bytes one line adds when encoded, read as leniently as the editor
// always has: a delay that is no number is 0 ms (and one above 65535 is
// 65535 ms, never wrapped); a line whose digits are not hexadecimal, or of
// another type, adds nothing.
std::vector<std::uint8_t> lineBytes(std::string_view line);

// Strict check for lines that come from outside (a file, the command line):
// nothing when the line is a well-formed event line whose bytes are the
// event its type says, else what is wrong with it.
std::optional<std::string> checkEventLine(std::string_view line);

// A header line: "10", "00" or "01" followed by a delay.
bool isHeaderLine(std::string_view line);

}  // namespace qmtr::macros
