#pragma once
// How the lighting lives in the image: the type-and-mode byte, the mode
// enable mask, the effect step in its three encodings, the step pictures and
// the controller-LED block. Pure functions of bytes, shared by the lighting
// page, the engineer page, qmtrctl and the tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/image/interface_type.h"
#include "core/image/led_type.h"
#include "core/shell/layout_config.h"

namespace qmtr::settings {

namespace lighting_offset {
inline constexpr std::size_t kModeMask = 42;
inline constexpr std::size_t kBreathLower = 48;      // two bytes each, high byte first
inline constexpr std::size_t kBreathUpper = 50;
inline constexpr std::size_t kBreathLowerTime = 52;
inline constexpr std::size_t kBreathUpperTime = 54;
inline constexpr std::size_t kStepTime = 56;
inline constexpr std::size_t kFirstColour = 57;      // colour n at 57 + 3(n-1): red, green, blue
inline constexpr std::size_t kVendorChecksum = 163;
inline constexpr std::size_t kTypeAndMode = 165;
// Inside the controller-LED block (image 1008..1023).
inline constexpr std::size_t kControllerStep = 1016;
inline constexpr std::size_t kControllerControl = 1017;
inline constexpr std::size_t kSpitBreathStep = 1018;
inline constexpr std::size_t kControllerChecksum = 1023;
}  // namespace lighting_offset

// Controller data-memory addresses the flowing-light chain is driven through.
namespace controller_address {
inline constexpr std::uint16_t kLedStep = 0x07C4;
inline constexpr std::uint16_t kLedControl = 0x07C5;
inline constexpr std::uint16_t kLedReload = 0x07B4;
inline constexpr std::uint8_t kLedReloadValue = 0x30;
}  // namespace controller_address

inline constexpr int kMaximumModes = 7;
inline constexpr int kLightingColours = 10;
inline constexpr int kStepPictures = 10;
inline constexpr int kControllerSteps = 8;  // step index 0..7

constexpr std::size_t lightingColourOffset(int n) {
  return lighting_offset::kFirstColour + 3 * static_cast<std::size_t>(n - 1);
}

// The type after a read: an "RV914" mouse drives SPIT LEDs; otherwise byte 165
// says, and a byte of no known type keeps the previous type.
image::LedType decodeLedType(std::uint8_t typeAndMode, image::InterfaceType interfaceType, image::LedType previous);
// "RGB", "Sync", "MCULED", "SPITLED" (any case) or the qmtrctl words rgb, sync, mculed, spitled.
std::optional<image::LedType> ledTypeFromName(std::string_view name);

int modeCount(image::LedType type);  // 6, 3, 7, 7
// The mode 1..n a byte 165 selects, 0 for none.
int decodeSelectedMode(image::LedType type, std::uint8_t typeAndMode);
// A mode click on the lighting page: the byte's high nibble kept, the low nibble the mode.
std::uint8_t userModeByte(image::LedType type, std::uint8_t typeAndMode, int mode);
// The engineer mode combo's item 0..n-1.
std::uint8_t engineerModeByte(image::LedType type, int item);

// After the engineer page changes the type: the mode item chosen, and the package item shown.
int typeChangeModeItem(image::LedType type);
int typeChangePackageItem(image::LedType type);

// Which modes are offered (entry k is mode k+1) <-> the enable mask.
using ModeTicks = std::array<bool, kMaximumModes>;
std::uint8_t encodeModeMask(image::LedType type, const ModeTicks& ticks);
ModeTicks decodeModeMask(image::LedType type, std::uint8_t mask);

// RGB keeps its step in byte 56: step index 0..7 <-> 10, 40, ..., 220.
std::uint8_t rgbStepTime(int index);
// The ruler stop an RGB step time shows: 1..7 for 40..220, else 0.
int rgbStepStop(std::uint8_t stepTime);
// SPIT LEDs take the step one-hot: 0, 1, 2, 4, ..., 64.
std::uint8_t spitStepByte(int index);
std::optional<int> spitStepIndex(std::uint8_t stepByte);

// Step pictures: picture k sets step time 5k; a step time shows picture 1..10.
std::uint8_t stepTimeOfPicture(int picture);
int stepPictureOfStepTime(std::uint8_t stepTime);
// Which step pictures are lit: only the chosen one in the ruler style, 1..k as a bar.
std::array<bool, kStepPictures> litStepPictures(int picture, shell::DpiLedStyle style);

// The controller's step index of ruler stop 0..7 (the other way round for
// MCULED); the same arithmetic turns a step index back into its stop.
int controllerStepOfStop(image::LedType type, int stop);
// Ruler label captions by place 1..8; nullopt when the labels are hidden.
std::optional<std::array<int, kControllerSteps>> stepRulerCaptions(shell::StepRulerNumbering numbering);

// MCULED chain length 4..13 kept as 13 - count in the control byte's low nibble.
inline constexpr int kMaximumChainLeds = 13;
inline constexpr int kMinimumChainLeds = 4;
inline constexpr std::uint8_t kFullBrightnessBit = 0x80;
inline constexpr int kSpitNoCpiLed = 15;  // "No Num"

// (sum of bytes 1016..1022 modulo 256) XOR 0x5A, over the 16-byte block at 1008.
std::uint8_t controllerLedChecksum(std::span<const std::uint8_t, 16> block);

}  // namespace qmtr::settings
