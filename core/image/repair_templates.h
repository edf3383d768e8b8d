#pragma once
// What a section is rebuilt from when its checksum fails. The templates vary
// with the controller's interface type and the lighting hardware.

#include <array>
#include <cstdint>
#include <span>

#include "core/image/image_layout.h"
#include "core/image/interface_type.h"
#include "core/image/led_type.h"

namespace qmtr::image {

struct RepairContext {
  InterfaceType interfaceType = InterfaceType::I2C;
  LightingKind lighting;
  std::array<std::uint8_t, 4> usbIds{};  // vendor and product id, high bytes first
};

using VendorSection = std::array<std::uint8_t, kVendorSection.size>;
using UserSection = std::array<std::uint8_t, kUserSection.size>;
using ProfileSection = std::array<std::uint8_t, kProfile1Section.size>;
using IdentityBlock = std::array<std::uint8_t, kIdentityI2C.size>;

// Each applies its template over the section (bytes the template leaves open
// keep their values) and recomputes the checksum.
void applyVendorTemplate(VendorSection& section, const RepairContext& context);
void applyUserTemplate(UserSection& section, const RepairContext& context);
void applyProfileTemplate(ProfileSection& section, const RepairContext& context);
void applyIdentityPattern(IdentityBlock& block, InterfaceType interfaceType);

// Verify one section; on a failed checksum apply its template. True when it was repaired.
bool CheckVendorSection(VendorSection& section, const RepairContext& context);
bool CheckUserSection(UserSection& section, const RepairContext& context);
bool CheckProfile1Section(ProfileSection& section, const RepairContext& context);
bool CheckProfile2Section(ProfileSection& section, const RepairContext& context);

}  // namespace qmtr::image
