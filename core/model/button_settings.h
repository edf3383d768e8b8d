#pragma once
// What each button does: the four bytes the mouse keeps for it, and those
// bytes read back as a function a person recognises. The bytes are the
// truth; the function is only ever derived from them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/image/configuration_image.h"
#include "core/keys/key_function_code.h"
#include "core/keys/profile_tables.h"

namespace qmtr::model {

enum class FunctionKind {
  Off,
  MouseButton,
  Keyboard,
  Consumer,
  Power,
  Aim,
  FireKey,
  ProfileSwitch,
  LedSwitch,
  Dpi,
  AdjustXY,
  FireMacro,
  ReportRate,
  LedMode,
  Macro,
  Unknown,
};

std::string_view functionKindName(FunctionKind kind);  // "mouse-button", "dpi", ...

struct ButtonFunction {
  FunctionKind kind = FunctionKind::Off;
  std::string detail;  // "middle", "Ctrl+Shift+A", "up", "profile 2", "step 3", "macro at 512"
  // The bit that ties the button into a mode-switch combination, for the
  // functions that carry one (middle, backward, forward and the DPI keys).
  std::optional<std::uint8_t> combination;

  std::string words() const;  // "dpi up, combination 0x08"
  friend bool operator==(const ButtonFunction&, const ButtonFunction&) = default;
};

ButtonFunction describeCode(const keys::KeyFunctionCode& code);

using ProfileButtons = std::array<keys::KeyFunctionCode, keys::kButtonsPerProfile>;
using CombinationSlots = std::array<keys::KeyFunctionCode, keys::kCombinationSlotCount>;

struct ButtonSettings {
  std::array<ProfileButtons, keys::kProfileCount> profiles{};
  CombinationSlots combinationSlots{};

  friend bool operator==(const ButtonSettings&, const ButtonSettings&) = default;
};

ButtonSettings decodeButtons(const image::ImageBytes& image);
void encodeButtons(const ButtonSettings& buttons, image::ImageBytes& image);

}  // namespace qmtr::model
