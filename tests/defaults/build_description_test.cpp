// The build description read from default image 1, loading the default
// buffers by build type, the interface type names and codes, and the empty
// macro library resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/image/default_images.h"
#include "core/image/interface_type.h"

namespace qmtr::image {
namespace {

// The values come from default image 1 of this build and must match the vendor and product ids the
// build was configured with.
TEST(BuildDescription, ThisBuildServesItsConfiguredMouse) {
  const auto description = ReadBuildDescription();
  ASSERT_TRUE(description.has_value());
  EXPECT_EQ(description->vendorId, QMTR_VENDOR_ID);
  EXPECT_EQ(description->productId, QMTR_PRODUCT_ID);
  EXPECT_EQ(description->buildInterfaceType, InterfaceType::I2C);
  EXPECT_EQ(description->expectedIdentity, (IdentityPair{0xFF, 0xFF}));
}

TEST(BuildDescription, TypeCodeDecidesTypeAndWhetherAnIdentityIsExpected) {
  struct Case {
    std::uint8_t code;
    InterfaceType type;
    bool identityExpected;
  };
  const Case cases[] = {
      {0xE0, InterfaceType::I2C, true},
      {0x58, InterfaceType::RV914, true},
      {0xF0, InterfaceType::Flash, false},
      {0x00, InterfaceType::None, false},
      {0xC0, InterfaceType::None, false},
  };
  // The image starts all zero, and only the bytes that DescribeBuild reads are set.
  ImageBytes image{};
  // Bytes 0 and 1 form the vendor id, high byte first (0x12 and 0x34 give 0x1234), and bytes 2 and
  // 3 form the product id.
  image[0] = 0x12;
  image[1] = 0x34;
  image[2] = 0x56;
  image[3] = 0x78;
  // Bytes 484 and 485 are the identity pair, which is reported only for types whose code calls for
  // an identity.
  image[484] = 0x21;
  image[485] = 0x43;
  for (const auto& c : cases) {
    // Byte 495 holds the type code; codes with no type, 0x00 and 0xC0 here, give None and no
    // identity.
    image[495] = c.code;
    const auto description = DescribeBuild(image);
    EXPECT_EQ(description.vendorId, 0x1234);
    EXPECT_EQ(description.productId, 0x5678);
    EXPECT_EQ(description.buildInterfaceType, c.type) << "code " << int{c.code};
    EXPECT_EQ(description.expectedIdentity,
              c.identityExpected ? std::optional(IdentityPair{0x21, 0x43}) : std::nullopt)
        << "code " << int{c.code};
  }
}

TEST(LoadDefaultImages, FillsTheBuffersOnlyForTypesWithAnImage) {
  const InterfaceType types[] = {InterfaceType::I2C, InterfaceType::RV914, InterfaceType::Flash,
                                 InterfaceType::None};
  // A type has default images exactly when hasImage says so, and each of the three buffers must
  // equal DefaultImage(n) whatever the type.
  for (const auto type : types) {
    const auto images = LoadDefaultImages(type);
    ASSERT_EQ(images.has_value(), hasImage(type)) << interfaceTypeName(type);
    if (!images) continue;
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ((*images)[static_cast<std::size_t>(n - 1)], DefaultImage(n)) << "buffer " << n;
    }
  }
  // Numbers outside 1 to 3 give no image.
  EXPECT_FALSE(DefaultImage(0));
  EXPECT_FALSE(DefaultImage(4));
}

TEST(InterfaceType, NamesAndCodesRoundTrip) {
  struct Case {
    InterfaceType type;
    const char* name;
    std::uint8_t code;
  };
  const Case cases[] = {
      {InterfaceType::I2C, "I2C", 0xE0},
      {InterfaceType::RV914, "RV914", 0x58},
      {InterfaceType::Flash, "Flash", 0xF0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interfaceTypeName(c.type), c.name);
    EXPECT_EQ(interfaceTypeFromName(c.name), c.type);
    EXPECT_EQ(interfaceTypeCode(c.type), c.code);
    EXPECT_EQ(interfaceTypeFromCode(c.code), c.type);
  }
  // None has no name and no code, and names match case-sensitively, so both "i2c" and "" give
  // None.
  EXPECT_EQ(interfaceTypeName(InterfaceType::None), "");
  EXPECT_EQ(interfaceTypeCode(InterfaceType::None), std::nullopt);
  EXPECT_EQ(interfaceTypeFromName("i2c"), InterfaceType::None);
  EXPECT_EQ(interfaceTypeFromName(""), InterfaceType::None);
}

// An empty library: every name zero (no record in use), every body just the
// end byte; the one FF behind record 98's end byte belongs to it.
TEST(DefaultMacroLibrary, IsTheEmptyLibrary) {
  const auto library = DefaultMacroLibrary();
  ASSERT_TRUE(library.has_value());
  // 100 records, each a 16-byte name and a 256-byte body, make 27200 bytes.
  ASSERT_EQ(library->size(), 100u * (16 + 256));
  std::vector<std::size_t> nonZero;
  for (std::size_t i = 0; i < library->size(); ++i) {
    if ((*library)[i] != 0) nonZero.push_back(i);
  }
  // 98 × 272 = 26656, plus the 16 name bytes and 241 into the body, gives 26913, the byte checked
  // on the next line; every other byte is zero.
  EXPECT_EQ(nonZero, std::vector<std::size_t>{98 * 272 + 16 + 241});
  EXPECT_EQ((*library)[26913], 0xFF);
}

}  // namespace
}  // namespace qmtr::image
