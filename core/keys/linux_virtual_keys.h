#pragma once
// Windows virtual-key codes for keys pressed on Linux, from what a toolkit's
// key event carries: the X11 keysym (X11 and Wayland alike) and the native
// scan code (an X keycode: the evdev key code + 8). The keysym decides where
// it names the key itself; the scan code where the keysym cannot tell which
// physical key it was (a shifted symbol, AltGr, a generic modifier).

#include <cstdint>

namespace qmtr::keys {

inline constexpr std::uint32_t kXKeycodeOffset = 8;  // X keycode = evdev code + 8

// 0 when neither the keysym nor the scan code is known (the capture then
// calls it "None").
std::uint16_t virtualKeyForKey(std::uint32_t keysym, std::uint32_t nativeScanCode);

// The two lookups on their own, for tests and for callers with only one of them.
std::uint16_t virtualKeyForKeysym(std::uint32_t keysym);
std::uint16_t virtualKeyForEvdevCode(std::uint32_t evdevCode);

}  // namespace qmtr::keys
