/*
 * Tests the configuration image: the section checksum, the rebuilding of sections that fail it
 * from templates chosen by interface, LED type and package, the joining of working buffers back
 * into the flat dataBuf, and the key code strings shown on the pages. SplitImage copies dataBuf
 * into the vendor, user, profile1 and profile2 sections and repairs only those copies. DataBufToUI
 * then reads the copies and notifies pagesRefresh subscribers. JoinImage writes the working
 * buffers back into dataBuf.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/image/checksum.h"
#include "core/image/configuration_image.h"

namespace qmtr::image {
namespace {

// Defaults to I2C, RGB and package 0; the four bytes 12 09 00 01 become the first four bytes of a
// rebuilt vendor section.
RepairContext context(InterfaceType type = InterfaceType::I2C, LedType led = LedType::RGB,
                      int package = 0) {
  return {type, {led, package}, {0x12, 0x09, 0x00, 0x01}};
}

// A 164-byte section of all 0xFF fails its own checksum, so a blank image gets repaired; the
// 8-byte LED block shows a section that passes.
TEST(Checksum, RuleAndTheAllFFSection) {
  std::array<std::uint8_t, 164> section{};
  section.fill(0xFF);
  EXPECT_EQ(computeChecksum(section), 0x07);
  EXPECT_FALSE(checksumValid(section));
  const std::array<std::uint8_t, 8> led{0x03, 0x81, 0, 0, 0, 0, 0, 0xDE};
  EXPECT_TRUE(checksumValid(led));
}

TEST(SectionCheck, FailedSectionsAreRebuiltFromTheirTemplates) {
  ConfigurationImage image;
  // Every section fails its checksum, so all four repair flags come back set.
  image.dataBuf.fill(0xFF);
  const auto repairs = image.SplitImage(context());
  EXPECT_TRUE(repairs.vendor && repairs.user && repairs.profile1 && repairs.profile2);
  // The first four bytes are the context's id pair.
  EXPECT_EQ(hexString(std::span(image.vendor).first(8)), "12090001BFFF7F7F");
  EXPECT_EQ(hexString(std::span(image.vendor).subspan(111, 16)), hexString(std::vector<std::uint8_t>(
      {'H', 'I', 'D', ' ', 'G', 'a', 'm', 'i', 'n', 'g', ' ', 'm', 'o', 'u', 's', 'e'})));
  EXPECT_EQ(hexString(std::span(image.user).first(5)), "0005010100");
  image.DataBufToUI();
  // Key code strings come from the rebuilt copies, so they show the template's values, not the
  // 0xFF of dataBuf.
  EXPECT_EQ(image.keyCodeStrings()[0], "01010000");
  EXPECT_EQ(image.keyCodeStrings()[2], "06120010");
  EXPECT_EQ(image.keyCodeStrings()[12 + 8], "08000000");
  EXPECT_EQ(image.keyCodeStrings()[24 + 2], "08010000") << "slot 3 of the template";
  for (const auto section : {std::span<const std::uint8_t>(image.vendor), std::span<const std::uint8_t>(image.user),
                              std::span<const std::uint8_t>(image.profile1), std::span<const std::uint8_t>(image.profile2)}) {
    EXPECT_TRUE(checksumValid(section));
  }
  EXPECT_EQ(image.dataBuf[0], 0xFF) << "repairs change only the copies";
}

// Repair is decided by the checksum alone: odd user bytes at offset 164 with a stored valid
// checksum survive SplitImage untouched.
TEST(SectionCheck, ASectionWhoseChecksumHoldsIsKeptEvenIfOdd) {
  ConfigurationImage image;
  image.dataBuf.fill(0x00);
  std::span<std::uint8_t> user(image.dataBuf.data() + 164, 28);
  user[0] = 0x77;
  user[5] = 0x99;
  storeChecksum(user);
  image.SplitImage(context());
  EXPECT_EQ(image.user[0], 0x77);
  EXPECT_EQ(image.user[5], 0x99);
}

TEST(SectionCheck, TemplateVariationsByInterfaceLedTypeAndPackage) {
  struct Case {
    RepairContext context;
    std::map<std::size_t, std::uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {context(), {{4, 0xBF}, {5, 0xFF}, {7, 0x7F}, {8, 0xAF}, {40, 0x06}, {41, 0x87}, {42, 0x3F}}},
      {context(InterfaceType::RV914, LedType::RGB, 1), {{4, 0x3F}, {40, 0xF0}, {41, 0x0A}}},
      {context(InterfaceType::Flash), {{4, 0xFF}}},
      {context(InterfaceType::I2C, LedType::Sync),
       {{5, 0x3F}, {7, 0xBF}, {42, 0x05}, {48, 0x00}, {50, 0x00}, {51, 0xFF}, {54, 0x6D}, {55, 0x60}, {57, 0xAB}, {110, 0xAB}}},
      {context(InterfaceType::I2C, LedType::MCULED),
       {{5, 0x3F}, {7, 0xCF}, {42, 0x7F}, {48, 0x00}, {50, 0x00}, {51, 0xFF}, {57, 0xFF}}},
      {context(InterfaceType::I2C, LedType::SPITLED), {{7, 0xFF}, {8, 0xFF}, {42, 0x7F}, {51, 0xFF}}},
      {context(InterfaceType::I2C, LedType::RGB, 1), {{40, 0x00}, {41, 0x32}}},
      {context(InterfaceType::I2C, LedType::RGB, 2), {{40, 0xAB}, {41, 0xAB}}},
  };
  // Starting from all 0xAB shows which bytes each variant writes; an expected 0xAB means the
  // variant leaves that byte alone, e.g. offsets 40 and 41 for package 2.
  for (const auto& c : cases) {
    VendorSection section;
    section.fill(0xAB);
    ASSERT_TRUE(CheckVendorSection(section, c.context));
    for (const auto& [offset, value] : c.expected) {
      EXPECT_EQ(section[offset], value) << "offset " << offset << " for "
                                        << interfaceTypeName(c.context.interfaceType) << "/"
                                        << ledTypeName(c.context.lighting.ledType) << "/"
                                        << c.context.lighting.packageIndex;
    }
    // The checksum is recomputed after the variant bytes are written.
    EXPECT_TRUE(checksumValid(section));
  }
}

TEST(SectionCheck, UserLedModeByteAndProfilesKeptForOtherPackages) {
  const std::map<LedType, std::uint8_t> ledMode = {
      {LedType::RGB, 0x05}, {LedType::Sync, 0x42}, {LedType::MCULED, 0x81}, {LedType::SPITLED, 0x02}};
  // Byte 1 of a rebuilt user section depends only on the LED type here, e.g. 0x81 for MCULED.
  for (const auto& [led, mode] : ledMode) {
    UserSection user;
    user.fill(0x33);
    CheckUserSection(user, context(InterfaceType::I2C, led));
    EXPECT_EQ(user[1], mode);
  }
  ProfileSection profile;
  profile.fill(0x44);
  // Returns true, leaves byte 0 at 0x44 and still leaves a valid checksum.
  EXPECT_TRUE(CheckProfile1Section(profile, context(InterfaceType::I2C, LedType::RGB, 2)));
  EXPECT_EQ(profile[0], 0x44);
  EXPECT_TRUE(checksumValid(profile));
}

// The controller LED block covers dataBuf 1008 to 1023 and overrides the macro buffer there; the
// macro bytes on either side, 1007 and 1024, stay 0x11.
TEST(JoinImage, ControllerLedBlockWinsOverTheMacroBytesAndCopiesGoBack) {
  ConfigurationImage image;
  image.macroBuffer.fill(0x11);
  std::ranges::fill(image.controllerLedBlock(), 0x22);
  image.fireKeyBuffer.fill(0x33);
  image.identity.fill(0x44);
  image.JoinImage();
  EXPECT_EQ(image.dataBuf[1007], 0x11);
  EXPECT_EQ(image.dataBuf[1008], 0x22);
  EXPECT_EQ(image.dataBuf[1023], 0x22);
  EXPECT_EQ(image.dataBuf[1024], 0x11);
  EXPECT_EQ(image.dataBuf[340], 0x33) << "the fire-key buffer is joined after the identity";
  EXPECT_EQ(image.dataBuf[290], 0x44);
}

// Profile1 bytes 0 and 1 open key code 0, and vendor byte 131 opens key code 25; the token keeps
// the subscription alive, and one DataBufToUI call notifies once.
TEST(DataBufToUI, KeyCodeStringsFollowTheCopiesAndPagesAreTold) {
  ConfigurationImage image;
  image.profile1[0] = 0x01;
  image.profile1[1] = 0x02;
  image.vendor[127 + 4] = 0x0E;
  int refreshes = 0;
  const auto token = image.pagesRefresh().subscribe([&] { ++refreshes; });
  image.DataBufToUI();
  EXPECT_EQ(image.keyCodeStrings()[0], "01020000");
  EXPECT_EQ(image.keyCodeStrings()[25], "0E000000");
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
}  // namespace qmtr::image
