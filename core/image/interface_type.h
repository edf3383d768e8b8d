#pragma once
// How the mouse's controller is attached to its sensor; several settings sit
// at different offsets or take other values depending on it. A mouse reports
// its type; a build is made for one, named in its default image.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/image/image_layout.h"

namespace qmtr::image {

enum class InterfaceType { None, I2C, RV914, Flash };

// "I2C", "RV914", "Flash"; empty for None.
constexpr std::string_view interfaceTypeName(InterfaceType type) {
  switch (type) {
    case InterfaceType::I2C: return "I2C";
    case InterfaceType::RV914: return "RV914";
    case InterfaceType::Flash: return "Flash";
    case InterfaceType::None: break;
  }
  return {};
}

// Exact, case-sensitive; anything else is None.
constexpr InterfaceType interfaceTypeFromName(std::string_view name) {
  if (name == "I2C") return InterfaceType::I2C;
  if (name == "RV914") return InterfaceType::RV914;
  if (name == "Flash") return InterfaceType::Flash;
  return InterfaceType::None;
}

// The code kept in identity blocks and in the build description.
constexpr std::optional<std::uint8_t> interfaceTypeCode(InterfaceType type) {
  switch (type) {
    case InterfaceType::I2C: return kInterfaceCodeI2C;
    case InterfaceType::RV914: return kInterfaceCodeRV914;
    case InterfaceType::Flash: return kInterfaceCodeFlash;
    case InterfaceType::None: break;
  }
  return std::nullopt;
}

// An unknown code is None.
constexpr InterfaceType interfaceTypeFromCode(std::uint8_t code) {
  switch (code) {
    case kInterfaceCodeI2C: return InterfaceType::I2C;
    case kInterfaceCodeRV914: return InterfaceType::RV914;
    case kInterfaceCodeFlash: return InterfaceType::Flash;
    default: return InterfaceType::None;
  }
}

// Only these two carry an image the program can read and write.
constexpr bool hasImage(InterfaceType type) {
  return type == InterfaceType::I2C || type == InterfaceType::RV914;
}

}  // namespace qmtr::image
