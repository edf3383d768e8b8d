#pragma once
// The keyboard capture's event rules: every key-down counts, any key-up
// resets the count, and the count says whether a key-down is the first
// (on), a further one (repeat) or a release (off). The window feeds it key
// events; the dialogs and the macro recorder read what it delivers.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/keys/key_capture.h"

namespace qmtr::keys {

enum class KeyState { On = 0, Off = 1, Repeat = 2 };

struct KeyboardHookEvent {
  std::uint16_t virtualKey = 0;
  KeyState state = KeyState::Off;
  int repeatCount = 0;  // key-downs since the last key-up of any key
};

class KeyboardHook {
 public:
  // While disabled the counts still follow the keyboard, but nothing is delivered.
  bool enabled = false;

  // A key-down (or system key-down) of `virtualKey`.
  std::optional<KeyboardHookEvent> keyDown(std::uint16_t virtualKey);
  // A key-up (or system key-up).
  std::optional<KeyboardHookEvent> keyUp(std::uint16_t virtualKey);

  int repeatCount() const { return repeatCount_; }
  // Keys seen going down and not yet released, in the order first pressed.
  std::vector<HookKey> pressedKeys() const;

 private:
  struct Seen {
    HookKey key;
    bool down;
  };
  std::optional<KeyboardHookEvent> deliver(std::uint16_t virtualKey) const;

  int repeatCount_ = 0;
  std::vector<Seen> seen_;
};

KeyState stateForRepeatCount(int repeatCount);

}  // namespace qmtr::keys
