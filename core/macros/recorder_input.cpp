/*
 * Parses the replay text form into RecorderInput events and passes events to a MacroRecorder.
 * parseReplay splits the text into lines, skips blank and comment lines, and hands each remaining
 * line to parseLine. The first bad line stops the parse and discards every event read so far. feed
 * sends each event on to the recorder's key or button method along with its time.
 */
#include "core/macros/recorder_input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <sstream>

#include "core/keys/key_capture.h"

namespace qmtr::macros {

namespace {

struct ButtonName {
  std::string_view name;
  RecordedButton button;
};
constexpr std::array<ButtonName, 5> kButtonNames{
    ButtonName{"left", RecordedButton::Left}, ButtonName{"right", RecordedButton::Right},
    ButtonName{"middle", RecordedButton::Middle}, ButtonName{"back", RecordedButton::Backward},
    ButtonName{"forward", RecordedButton::Forward}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The comparison is done per byte after converting both to lowercase as unsigned char, so "ctrl"
  // matches "Ctrl".
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<std::uint64_t> parseUnsigned(std::string_view text, int base = 10) {
  // A "0x" or "0X" prefix switches the base to 16, so "0x1B" gives 27. A bare "0x" keeps base 10,
  // parses only the "0" and then fails the end check.
  if (base == 10 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be consumed, so "12ms" or an empty string gives nothing.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint16_t> parseKey(std::string_view text) {
  // A key name is tried before a number, and a number is accepted only from 1 through 255.
  if (const auto named = virtualKeyNamed(text)) return named;
  const auto number = parseUnsigned(text);
  if (!number || *number == 0 || *number > 0xFF) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

std::optional<std::string> parseLine(std::string_view line, RecorderInput& input) {
  std::istringstream words{std::string(line)};
  std::string kind, direction, what, time;
  std::string extra;
  // Exactly four words are required; a fifth word fails the line just as a missing one does.
  if (!(words >> kind >> direction >> what >> time) || (words >> extra)) {
    return "expected \"key down|up|repeat NAME t=MS\" or \"button down|up BUTTON t=MS\"";
  }
  if (!time.starts_with("t=")) return "the time is written t=MS";
  const auto at = parseUnsigned(std::string_view(time).substr(2));
  if (!at) return "\"" + time + "\" is not a time in milliseconds";
  input.atMs = *at;
  if (kind == "key") {
    KeyInput key;
    if (direction == "down") key.transition = KeyTransition::Press;
    else if (direction == "up") key.transition = KeyTransition::Release;
    else if (direction == "repeat") key.transition = KeyTransition::Repeat;
    else return "a key goes down, up or repeat, not \"" + direction + "\"";
    const auto virtualKey = parseKey(what);
    if (!virtualKey) return "no key is called \"" + what + "\" (a key name or a virtual-key code 1-255)";
    key.virtualKey = *virtualKey;
    input.event = key;
    return std::nullopt;
  }
  if (kind == "button") {
    ButtonInput button;
    if (direction != "down" && direction != "up") return "a button goes down or up, not \"" + direction + "\"";
    button.down = direction == "down";
    // Button names must match exactly, unlike key names, which ignore case.
    const auto named = std::ranges::find_if(kButtonNames, [&](const ButtonName& b) { return b.name == what; });
    if (named == kButtonNames.end()) return "the buttons are left, right, middle, back and forward, not \"" + what + "\"";
    button.button = named->button;
    input.event = button;
    return std::nullopt;
  }
  return "a line starts with key or button, not \"" + kind + "\"";
}

}  // namespace

void feed(MacroRecorder& recorder, const RecorderInput& input) {
  if (const auto* key = std::get_if<KeyInput>(&input.event)) {
    recorder.key(key->virtualKey, key->transition, input.atMs);
  } else if (const auto* button = std::get_if<ButtonInput>(&input.event)) {
    recorder.button(button->button, button->down, input.atMs);
  }
}

std::optional<std::uint16_t> virtualKeyNamed(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Scans codes 1 through 254 and returns the first one whose capture name matches.
  for (std::uint16_t code = 1; code < 0xFF; ++code) {
    const auto key = keys::KeyCaptureIndex(code);
    if (key == keys::HookKey::None) continue;
    if (equalsIgnoringCase(keys::KeyCaptureName(key), name)) return code;
  }
  return std::nullopt;
}

ReplayParse parseReplay(std::string_view text) {
  ReplayParse parse;
  std::size_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    // When the last line has no newline, the rest of the text is taken as that line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The count includes skipped lines, so error numbers match the lines of the file.
    ++number;
    // A trailing carriage return is removed so CRLF files parse the same as LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    RecorderInput input;
    if (auto error = parseLine(line, input)) {
      parse.error = "line " + std::to_string(number) + ": " + *error;
      // Events are cleared on error, so a parse gives either every event or none.
      parse.events.clear();
      return parse;
    }
    parse.events.push_back(input);
  }
  return parse;
}

}  // namespace qmtr::macros
