/*
 * Rebuilds the image sections whose checksums fail from built-in templates adjusted to the build's
 * interface type and lighting. Each Check function returns false and leaves a passing section
 * untouched; otherwise it runs the matching apply function and returns true. The vendor, user and
 * profile templates each finish with storeChecksum, so a repaired section passes its check.
 * applyIdentityPattern stands apart and writes the identity block pattern with the interface code
 * last.
 */
#include "core/image/repair_templates.h"

#include <algorithm>

#include "core/image/checksum.h"

namespace qmtr::image {

namespace {

// Offsets 0..162 for an "I2C" controller, "RGB" lighting and package 0;
// bytes 0..3 are replaced by the build's USB ids.
constexpr std::array<std::uint8_t, kVendorSection.size - 1> kVendorBase = {
    0x00, 0x00, 0x00, 0x00, 0xbf, 0xff, 0x7f, 0x7f, 0xaf, 0x0f, 0xff, 0x04, 0x21, 0x10, 0x0a, 0x08,
    0x10, 0x45, 0x02, 0x98, 0x10, 0xff, 0x10, 0xef, 0x10, 0xff, 0x02, 0x60, 0x31, 0x01, 0x32, 0x48,
    0x96, 0xfa, 0x10, 0x1e, 0x02, 0x31, 0x20, 0x13, 0x06, 0x87, 0x3f, 0x03, 0x64, 0x98, 0x00, 0x00,
    0x01, 0x00, 0x80, 0x00, 0x00, 0x64, 0x00, 0x64, 0x08, 0xff, 0x00, 0x00, 0xff, 0x80, 0x00, 0xff,
    0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0x80, 0x00, 0xff, 0xff, 0x80, 0x00,
    0xff, 0xff, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0xff, 0x80, 0x00,
    0xff, 0x00, 0x00, 0xff, 0x00, 0x80, 0xff, 0x00, 0xff, 0x80, 0x00, 0xff, 0x00, 0x00, 0xff, 0x48,
    0x49, 0x44, 0x20, 0x47, 0x61, 0x6d, 0x69, 0x6e, 0x67, 0x20, 0x6d, 0x6f, 0x75, 0x73, 0x65, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00};

// The lighting colours and DPI colours that "Sync" lighting keeps as read.
constexpr std::size_t kColoursFirst = 57;
// Together with kColoursFirst this is an inclusive range: the 54 bytes from 57 through 110.
constexpr std::size_t kColoursLast = 110;
constexpr std::size_t kControllerType = 4;
constexpr std::size_t kLedPackageByte = 5;
constexpr std::size_t kLedControlByte = 7;
constexpr std::size_t kEftByte = 8;
constexpr std::size_t kLedInitial0 = 40;
constexpr std::size_t kLedInitial1 = 41;
constexpr std::size_t kEffectMask = 42;
constexpr std::size_t kBreathLowerHigh = 48;
constexpr std::size_t kBreathUpperHigh = 50;
constexpr std::size_t kBreathUpperLow = 51;
constexpr std::size_t kBreathUpperTimeHigh = 54;
constexpr std::size_t kBreathUpperTimeLow = 55;

struct ByteChange {
  std::size_t offset;
  std::uint8_t value;
};

// Writes the changes in order, so a later change to the same offset wins.
void apply(VendorSection& section, std::initializer_list<ByteChange> changes) {
  for (const auto& change : changes) section[change.offset] = change.value;
}

constexpr std::array<std::uint8_t, 48> kProfileBase = {
    0x01, 0x01, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x06, 0x12, 0x00, 0x10, 0x01, 0x02, 0x00, 0x00,
    0x01, 0x10, 0x00, 0x00, 0x02, 0x08, 0x07, 0x00, 0x01, 0x04, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

constexpr std::array<std::uint8_t, 11> kIdentityBase = {0xff, 0xff, 0x01, 0x00, 0x3c, 0x03,
                                                       0x00, 0x78, 0x07, 0x00, 0xc8};

// Only packages 0 and 1 have a profile template; any other package keeps the profile bytes as read
// and only gets a fresh checksum.
bool packageWritesProfiles(int packageIndex) { return packageIndex == 0 || packageIndex == 1; }

}  // namespace

void applyVendorTemplate(VendorSection& section, const RepairContext& context) {
  const auto led = context.lighting.ledType;
  // These are saved before the template overwrites bytes 40 and 41, so that other packages can put
  // the read values back below.
  const std::uint8_t readInitial0 = section[kLedInitial0];
  const std::uint8_t readInitial1 = section[kLedInitial1];
  // The template covers every byte but the section's last one. With "Sync" lighting, bytes 57..110
  // keep what was read.
  for (std::size_t i = 0; i < kVendorBase.size(); ++i) {
    const bool keptColour = led == LedType::Sync && i >= kColoursFirst && i <= kColoursLast;
    if (!keptColour) section[i] = kVendorBase[i];
  }
  // Copied after the template so the build's USB ids replace its leading bytes.
  std::ranges::copy(context.usbIds, section.begin());

  switch (context.interfaceType) {
    case InterfaceType::RV914:
      // RV914 sets its own LED initial values here, and the package step below skips RV914, so
      // these values stand whatever the package.
      apply(section, {{kControllerType, 0x3F}, {kLedInitial0, 0xF0}, {kLedInitial1, 0x0A}});
      break;
    case InterfaceType::Flash:
      apply(section, {{kControllerType, 0xFF}});
      break;
    case InterfaceType::I2C:
    case InterfaceType::None:
      break;
  }
  // None of these lighting changes touch byte 4 or bytes 40 and 41, so this step and the interface
  // step never overwrite each other.
  switch (led) {
    case LedType::Sync:
      apply(section, {{kLedPackageByte, 0x3F}, {kLedControlByte, 0xBF}, {kEffectMask, 0x05},
                      {kBreathLowerHigh, 0x00}, {kBreathUpperHigh, 0x00}, {kBreathUpperLow, 0xFF},
                      {kBreathUpperTimeHigh, 0x6D}, {kBreathUpperTimeLow, 0x60}});
      break;
    case LedType::MCULED:
      apply(section, {{kLedPackageByte, 0x3F}, {kLedControlByte, 0xCF}, {kEffectMask, 0x7F},
                      {kBreathLowerHigh, 0x00}, {kBreathUpperHigh, 0x00}, {kBreathUpperLow, 0xFF}});
      break;
    case LedType::SPITLED:
      apply(section, {{kLedControlByte, 0xFF}, {kEftByte, 0xFF}, {kEffectMask, 0x7F},
                      {kBreathLowerHigh, 0x00}, {kBreathUpperHigh, 0x00}, {kBreathUpperLow, 0xFF}});
      break;
    case LedType::RGB:
      break;
  }
  // For example, an "I2C" build with package 1 ends with bytes 40 and 41 at 0x00 and 0x32. Package
  // 0 keeps the template's values, and package 2 restores the bytes read from the mouse.
  if (context.interfaceType != InterfaceType::RV914) {
    const int package = context.lighting.packageIndex;
    if (package == 1) apply(section, {{kLedInitial0, 0x00}, {kLedInitial1, 0x32}});
    // Any other package than 0 and 1 leaves the LED initial values as they were read.
    if (package != 0 && package != 1) {
      apply(section, {{kLedInitial0, readInitial0}, {kLedInitial1, readInitial1}});
    }
  }
  // This comes last so the checksum covers every byte changed above.
  storeChecksum(section);
}

void applyUserTemplate(UserSection& section, const RepairContext& context) {
  // 0x05 is the "RGB" value; each other lighting type replaces it.
  std::uint8_t ledMode = 0x05;
  switch (context.lighting.ledType) {
    case LedType::Sync: ledMode = 0x42; break;
    case LedType::MCULED: ledMode = 0x81; break;
    case LedType::SPITLED: ledMode = 0x02; break;
    case LedType::RGB: break;
  }
  // Every byte that neither the three writes below nor storeChecksum set ends up zero.
  std::ranges::fill(section, 0x00);
  section[1] = ledMode;
  section[2] = 0x01;
  section[3] = 0x01;
  storeChecksum(section);
}

void applyProfileTemplate(ProfileSection& section, const RepairContext& context) {
  if (packageWritesProfiles(context.lighting.packageIndex)) {
    // The 48-byte template fills all but the 49th byte of a profile section.
    std::ranges::copy(kProfileBase, section.begin());
  }
  storeChecksum(section);
}

void applyIdentityPattern(IdentityBlock& block, InterfaceType interfaceType) {
  std::ranges::copy(kIdentityBase, block.begin());
  // For None there is no code, so the block's last byte is not written.
  if (const auto code = interfaceTypeCode(interfaceType)) block.back() = *code;
}

namespace {
template <typename Section, typename Apply>
bool checkSection(Section& section, const RepairContext& context, Apply applyTemplate) {
  if (checksumValid(section)) return false;
  applyTemplate(section, context);
  return true;
}
}  // namespace

bool CheckVendorSection(VendorSection& section, const RepairContext& context) {
  return checkSection(section, context, applyVendorTemplate);
}
bool CheckUserSection(UserSection& section, const RepairContext& context) {
  return checkSection(section, context, applyUserTemplate);
}
bool CheckProfile1Section(ProfileSection& section, const RepairContext& context) {
  return checkSection(section, context, applyProfileTemplate);
}
bool CheckProfile2Section(ProfileSection& section, const RepairContext& context) {
  return checkSection(section, context, applyProfileTemplate);
}

}  // namespace qmtr::image
