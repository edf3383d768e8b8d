#pragma once
// The four bytes that say what a button does, and their text form: eight
// upper-case hexadecimal digits, B0 first. The image, the key code strings,
// the menu and the names all meet here.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qmtr::keys {

// B0: the function family.
namespace type {
inline constexpr std::uint8_t kKeyOff = 0x00;
inline constexpr std::uint8_t kMouseButton = 0x01;
inline constexpr std::uint8_t kKeyboard = 0x02;
inline constexpr std::uint8_t kConsumer = 0x03;
inline constexpr std::uint8_t kPower = 0x04;
inline constexpr std::uint8_t kAim = 0x05;
inline constexpr std::uint8_t kFireKey = 0x06;
inline constexpr std::uint8_t kProfileSwitch = 0x07;
inline constexpr std::uint8_t kLedSwitch = 0x08;
inline constexpr std::uint8_t kDpi = 0x09;
inline constexpr std::uint8_t kAdjustXY = 0x0A;
inline constexpr std::uint8_t kFireMacro = 0x0B;
inline constexpr std::uint8_t kReportRate = 0x0C;
inline constexpr std::uint8_t kLedMode = 0x0E;
inline constexpr std::uint8_t kMacro = 0x10;
}  // namespace type

// B1 of a mouse-button code.
namespace mouse_button {
inline constexpr std::uint8_t kLeft = 0x01;
inline constexpr std::uint8_t kRight = 0x02;
inline constexpr std::uint8_t kMiddle = 0x04;
inline constexpr std::uint8_t kBackward = 0x08;
inline constexpr std::uint8_t kForward = 0x10;
}  // namespace mouse_button

// B1 of a DPI code.
namespace dpi_key {
inline constexpr std::uint8_t kLoop = 0x00;
inline constexpr std::uint8_t kUp = 0x01;
inline constexpr std::uint8_t kDown = 0x02;
}  // namespace dpi_key

// B1 of a keyboard code.
namespace modifier {
inline constexpr std::uint8_t kCtrl = 0x01;
inline constexpr std::uint8_t kShift = 0x02;
inline constexpr std::uint8_t kAlt = 0x04;
inline constexpr std::uint8_t kWin = 0x08;
}  // namespace modifier

// B1 of a profile-switch code.
namespace profile_switch {
inline constexpr std::uint8_t kCycle = 0x00;
inline constexpr std::uint8_t kProfileBase = 0x80;  // + profile index 0..2
inline constexpr std::uint8_t kReturnToZero = 0x40;
inline constexpr std::uint8_t kAdjustXY = 0x20;
inline constexpr std::uint8_t kChangeColour = 0x10;
inline constexpr std::uint8_t kFlagBits = kReturnToZero | kAdjustXY | kChangeColour;
inline constexpr std::uint8_t kProfileMask = 0x87;  // what names the profile; flag bits aside
inline constexpr std::uint8_t kGunDisplayBase = 0xD0;  // + profile index 0..1
inline constexpr std::uint8_t kFixedColourNibble = 0x0F;
}  // namespace profile_switch

// B1 of a fire-key code: 0x10 + (repeat - 1), plus 0x80 when it continues.
namespace fire_key {
inline constexpr std::uint8_t kRepeatBase = 0x10;
inline constexpr std::uint8_t kContinue = 0x80;
inline constexpr std::uint8_t kRepeatMask = 0x0F;
inline constexpr int kMaximumRepeat = 16;
}  // namespace fire_key

// B1 of a fire-macro code.
namespace fire_macro {
inline constexpr std::uint8_t kKeepLeft = 0x10;
inline constexpr std::uint8_t kGunMask = 0x0F;
inline constexpr std::uint8_t kOff = 0x8F;
}  // namespace fire_macro

inline constexpr std::uint8_t kMacroBaseMarker = 0x00;  // B3 of a base macro
inline constexpr std::uint8_t kMacroFireMarker = 0xFF;  // B3 of the fire macro key

struct KeyFunctionCode {
  std::array<std::uint8_t, 4> bytes{};

  constexpr std::uint8_t b0() const { return bytes[0]; }
  constexpr std::uint8_t b1() const { return bytes[1]; }
  constexpr std::uint8_t b2() const { return bytes[2]; }
  constexpr std::uint8_t b3() const { return bytes[3]; }

  // Eight upper-case hexadecimal digits, B0 first.
  std::string text() const;

  // Exactly eight hexadecimal digits (either case); nothing else is a code.
  static std::optional<KeyFunctionCode> fromText(std::string_view text);
  static KeyFunctionCode fromBytes(std::span<const std::uint8_t> fourBytes);

  friend constexpr bool operator==(const KeyFunctionCode&, const KeyFunctionCode&) = default;
};

constexpr KeyFunctionCode makeCode(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return KeyFunctionCode{{b0, b1, b2, b3}};
}

inline constexpr KeyFunctionCode kKeyOffCode{};
inline constexpr KeyFunctionCode kLeftKeyCode = makeCode(type::kMouseButton, mouse_button::kLeft, 0, 0);

// Two upper-case hexadecimal digits.
std::string hexByte(std::uint8_t value);

}  // namespace qmtr::keys
