#pragma once
// The lighting hardware a mouse carries. Section repair picks its bytes by it,
// so the image layer owns the names; the lighting settings decode and edit it.

#include <string_view>

namespace qmtr::image {

enum class LedType { RGB, Sync, MCULED, SPITLED };

constexpr std::string_view ledTypeName(LedType type) {
  switch (type) {
    case LedType::RGB: return "RGB";
    case LedType::Sync: return "Sync";
    case LedType::MCULED: return "MCULED";
    case LedType::SPITLED: return "SPITLED";
  }
  return "RGB";
}

// What section repair needs to know about the lighting: the type and the
// LED package choice (0 "A-Tech LED", 1 "Single LED", 2 "RGB LED").
struct LightingKind {
  LedType ledType = LedType::RGB;
  int packageIndex = 0;
};

}  // namespace qmtr::image
