#pragma once
// What every input source hands the macro recorder: one key or mouse-button
// event with the time it happened. Also the replay form of such events, a
// text file for tests, demos and bug reports:
//   key down|up|repeat NAME|VK t=MS      NAME as the key lists call it ("A", "Ctrl", "F5"), VK decimal or 0x..
//   button down|up left|right|middle|back|forward t=MS
// Blank lines and lines starting with '#' are skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/macros/macro_recorder.h"

namespace qmtr::macros {

struct KeyInput {
  std::uint16_t virtualKey = 0;
  KeyTransition transition = KeyTransition::Press;
  friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

struct ButtonInput {
  RecordedButton button = RecordedButton::Left;
  bool down = true;
  friend bool operator==(const ButtonInput&, const ButtonInput&) = default;
};

struct RecorderInput {
  std::variant<KeyInput, ButtonInput> event;
  std::uint64_t atMs = 0;
  friend bool operator==(const RecorderInput&, const RecorderInput&) = default;
};

void feed(MacroRecorder& recorder, const RecorderInput& input);

struct ReplayParse {
  std::vector<RecorderInput> events;
  std::string error;  // "line N: …"; empty when every line was read
};
ReplayParse parseReplay(std::string_view text);

// The virtual-key code of a key name the capture table uses, case-insensitive.
std::optional<std::uint16_t> virtualKeyNamed(std::string_view name);

}  // namespace qmtr::macros
