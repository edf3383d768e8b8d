/*
 * Tracks keyboard presses for key capture. One repeat counter is shared by all keys: each key-down
 * raises it and each key-up resets it to zero. Each key's down state is kept in first-seen order,
 * and events reach the caller only while the hook is enabled.
 */
#include "core/keys/keyboard_hook.h"

#include <algorithm>

namespace qmtr::keys {

// A count of 0 or less is Off, exactly 1 is On, and anything higher is Repeat.
KeyState stateForRepeatCount(int repeatCount) {
  if (repeatCount <= 0) return KeyState::Off;
  return repeatCount == 1 ? KeyState::On : KeyState::Repeat;
}

std::optional<KeyboardHookEvent> KeyboardHook::deliver(std::uint16_t virtualKey) const {
  if (!enabled) return std::nullopt;
  return KeyboardHookEvent{virtualKey, stateForRepeatCount(repeatCount_), repeatCount_};
}

std::optional<KeyboardHookEvent> KeyboardHook::keyDown(std::uint16_t virtualKey) {
  // The counter is not per key, so pressing a second key while one is held still reads as a
  // repeat.
  ++repeatCount_;
  const auto key = KeyCaptureIndex(virtualKey);
  const auto found = std::ranges::find(seen_, key, &Seen::key);
  if (found == seen_.end()) {
    seen_.push_back({key, true});
  } else {
    found->down = true;
  }
  return deliver(virtualKey);
}

std::optional<KeyboardHookEvent> KeyboardHook::keyUp(std::uint16_t virtualKey) {
  const auto key = KeyCaptureIndex(virtualKey);
  if (const auto found = std::ranges::find(seen_, key, &Seen::key); found != seen_.end()) found->down = false;
  // Reset before delivering, so every key-up event reports Off with a count of 0.
  repeatCount_ = 0;
  return deliver(virtualKey);
}

std::vector<HookKey> KeyboardHook::pressedKeys() const {
  std::vector<HookKey> keys;
  for (const auto& entry : seen_) {
    // Keys come out in the order first seen, not the order pressed.
    if (entry.down) keys.push_back(entry.key);
  }
  return keys;
}

}  // namespace qmtr::keys
