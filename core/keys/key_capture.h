#pragma once
// The keys the keyboard capture knows: a Windows virtual-key code becomes
// one of them, each has a fixed name and a keyboard usage. The key-entry
// dialogs and the macro recorder share these lookups.

#include <cstdint>
#include <string_view>

namespace qmtr::keys {

// `TKeyboardHookKey`, in its order: the ordinal is the key index.
enum class HookKey : std::uint8_t {
  None, Demo, K255, Back, Tab, Clear, Return, Shift, Control, Alt, Pause, Capital, Escape, Space,
  Prior, Next, End, Home, Left, Up, Right, Down, Select, Snapshot, Insert, Delete, Help, LWin, RWin, Apps,
  Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
  Multiply, Add, Separator, Subtract, Decimal, Divide,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
  Numlock, Scroll, LShift, RShift, LControl, RControl, LAlt, RAlt,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Oem1, Oem2, Oem3, Oem4, Oem5, Oem6, Oem7, Oem8, OemPlus, OemComma, OemMinus, OemPeriod,
  BrowserBack, BrowserForward, BrowserRefresh, BrowserStop, BrowserSearch, BrowserFavorites, BrowserHome,
  VolumeMute, VolumeDown, VolumeUp, MediaNextTrack, MediaPrevTrack, MediaStop, MediaPlayPause,
  LaunchMail, LaunchMediaSelect, LaunchApp1, LaunchApp2, ReturnKeypad,
};
inline constexpr int kHookKeyCount = 145;
static_assert(static_cast<int>(HookKey::ReturnKeypad) == kHookKeyCount - 1);

// Windows virtual-key codes the dialogs look at by value.
namespace vk {
inline constexpr std::uint16_t kShift = 0x10;
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kLeftWin = 0x5B;
inline constexpr std::uint16_t kRightWin = 0x5C;
}  // namespace vk

// KeyCaptureIndex: kh_None for a code the table does not know.
HookKey KeyCaptureIndex(std::uint16_t virtualKey);
// KeyCaptureName: "None" for kh_None.
std::string_view KeyCaptureName(HookKey key);
// KeyCaptureToUsage: 0 for keys without a usage and for indexes outside the table.
std::uint8_t KeyCaptureToUsage(int keyIndex);
inline std::uint8_t KeyCaptureToUsage(HookKey key) { return KeyCaptureToUsage(static_cast<int>(key)); }

}  // namespace qmtr::keys
