#pragma once
// How the mouse's controller is attached to its sensor; several settings sit
// at different offsets or take other values depending on it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qmtr::image {

enum class InterfaceType { None, I2C, RV914, Flash };

constexpr std::string_view interfaceTypeName(InterfaceType type) {
  switch (type) {
    case InterfaceType::I2C: return "I2C";
    case InterfaceType::RV914: return "RV914";
    case InterfaceType::Flash: return "Flash";
    case InterfaceType::None: break;
  }
  return "";
}

// The code kept in identity blocks and in the build description.
constexpr std::optional<std::uint8_t> interfaceTypeCode(InterfaceType type) {
  switch (type) {
    case InterfaceType::I2C: return 0xE0;
    case InterfaceType::RV914: return 0x58;
    case InterfaceType::Flash: return 0xF0;
    case InterfaceType::None: break;
  }
  return std::nullopt;
}

constexpr InterfaceType interfaceTypeFromCode(std::uint8_t code) {
  switch (code) {
    case 0xE0: return InterfaceType::I2C;
    case 0x58: return InterfaceType::RV914;
    case 0xF0: return InterfaceType::Flash;
    default: return InterfaceType::None;
  }
}

// Only these two carry an image the program can read and write.
constexpr bool hasImage(InterfaceType type) {
  return type == InterfaceType::I2C || type == InterfaceType::RV914;
}

}  // namespace qmtr::image
