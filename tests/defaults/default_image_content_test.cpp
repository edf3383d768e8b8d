// What the three built-in default images hold, byte for byte where the
// values are fixed, and the rules that tie their fields together.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/image/checksum.h"
#include "core/image/default_images.h"
#include "core/image/image_layout.h"

namespace qmtr::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stream extraction skips all whitespace, including the wider gaps that group fields in the
// tables. Reading stops at the first character that is not hex, so a malformed table gives a
// shorter vector and fails the comparison instead of crashing.
Bytes hex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  // The value is unsigned, not std::uint8_t, because extracting into a char-sized type would read
  // characters instead of hex numbers; each value is narrowed to one byte when stored.
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

Bytes repeated(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

// One row of a byte table: the bytes expected from offset onward, and a label printed on mismatch.
struct Expected {
  std::size_t offset;
  Bytes bytes;
  const char* what;
};

void expectBytes(const ImageBytes& image, const std::vector<Expected>& table, int imageNumber) {
  for (const auto& row : table) {
    // A failed ASSERT returns from this helper only, so the remaining rows of this table are
    // skipped but the other images still run. The check also keeps the slice below from reaching
    // past the end.
    ASSERT_LE(row.offset + row.bytes.size(), image.size()) << row.what;
    const Bytes actual(image.begin() + static_cast<std::ptrdiff_t>(row.offset),
                       image.begin() + static_cast<std::ptrdiff_t>(row.offset + row.bytes.size()));
    // Whole vectors are compared, so a mismatch prints both byte sequences, not just a first
    // differing index.
    EXPECT_EQ(actual, row.bytes) << "image " << imageNumber << ", " << row.what << " at " << row.offset;
  }
}

// A missing image is recorded as a non-fatal failure and a value-initialised ImageBytes is
// returned, so the caller's later checks still run and report.
ImageBytes image(int n) {
  const auto bytes = DefaultImage(n);
  if (!bytes) ADD_FAILURE() << "default image " << n << " is not embedded";
  return bytes.value_or(ImageBytes{});
}

// The USB ids come from build macros, so the first four bytes are checked against whatever ids the
// build was configured with.
constexpr std::uint16_t kVendorId = QMTR_VENDOR_ID;
constexpr std::uint16_t kProductId = QMTR_PRODUCT_ID;

// Rows that hold in all three images. The id pair is split high byte first, so an id of 0x1209
// would appear as 12 09. The seven gun blocks are 24 bytes each from 304, so gun k starts at 304 +
// 24·(k−1) and gun 7 ends at 471. The zero macro name fills 496–511, up to where the per-image
// macro area starts.
std::vector<Expected> inAllImages() {
  return {
      {0,
       {static_cast<std::uint8_t>(kVendorId >> 8), static_cast<std::uint8_t>(kVendorId & 0xFF),
        static_cast<std::uint8_t>(kProductId >> 8), static_cast<std::uint8_t>(kProductId & 0xFF)},
       "USB id pair of the build, high bytes first"},
      {5, hex("0F"), "option byte 5: A-Tech LED, CPI set 800-2400, CPI level 2nd"},
      {7, hex("7F AF"), "option bytes 7 and 8"},
      {43, hex("05 63 A8 EB 00"), "six DPI levels: 800 1600 2400 4800 6400 12000 200 200"},
      {127, hex("00 00 00 00  0E 00 00 00"), "combination slots 1 and 2 (LED mode switch)"},
      {139, repeated(24, 0x00), "combination slots 4-9 empty"},
      {166, hex("01 00"), "current DPI level 2, button effect off"},
      {290, hex("FF FF"), "identity of the mouse, the expected identity"},
      {301, hex("E0"), "interface type I2C"},
      {304, hex("A1 FE 00 06 FD 00 04 00 07 FE 00 14 FC 21 FE 00 06 00 00 00 00 00 00 00"), "gun 1"},
      {328, hex("FD 00 A1 FE 00 18 04 00 0C FE 00 01 21 FE 00 18 FC 00 00 00 00 00 00 00"), "gun 2"},
      {352, hex("A1 FE 00 06 FD 00 04 00 05 FE 00 10 FC 21 FE 00 06 00 00 00 00 00 00 00"), "gun 3"},
      {376, hex("A1 FE 00 06 FD 00 04 00 05 FE 00 14 FC 21 FE 00 06 00 00 00 00 00 00 00"), "gun 4"},
      {400, hex("A1 FE 00 06 FD 00 04 00 06 FE 00 14 FC 21 FE 00 06 00 00 00 00 00 00 00"), "gun 5"},
      {424, hex("A1 FE 00 06 FD 00 04 00 0A FE 00 10 FC 21 FE 00 06 00 00 00 00 00 00 00"), "gun 6"},
      {448, hex("A1 FE 00 06 FD 00 04 00 10 FE 00 14 FC 21 FE 00 06 00 00 00 00 00 00 00"), "gun 7"},
      {484, hex("FF FF"), "expected identity"},
      {495, hex("E0"), "build interface type I2C"},
      {496, repeated(16, 0x00), "first macro name zero: no macros stored"},
  };
}

// In image 1 the two button tables are 48 bytes each, at 192 and at 241. They differ only in the
// third code's last byte, 00 in profile 1 and 08 in profile 2. Here the macro area from 512 to
// 1007 is all zero.
std::vector<Expected> inImage1() {
  return {
      {4, hex("EF"), "option byte 4: 7263, 500 Hz, enhance on"},
      {6, hex("3F"), "option byte 6: 270 degrees"},
      {87, hex("00 FF 00  FF 00 FF  00 00 FF  FF 00 00  00 FF FF  FF FF 00  FF 7F 00  7F 7F 7F"),
       "DPI colours"},
      {135, hex("07 81 F0 18"), "combination slot 3"},
      {192, hex("01 01 00 00  01 10 00 00  09 02 00 00  01 02 00 00  01 08 00 02  09 01 00 00 "
                "01 04 00 00  02 00 1F 00  06 92 00 1E  02 00 1E 00  02 00 20 00  02 00 21 00"),
       "profile 1 buttons"},
      {241, hex("01 01 00 00  01 10 00 00  09 02 00 08  01 02 00 00  01 08 00 02  09 01 00 00 "
                "01 04 00 00  02 00 1F 00  06 92 00 1E  02 00 1E 00  02 00 20 00  02 00 21 00"),
       "profile 2 buttons"},
      {512, repeated(496, 0x00), "rest of the macro area"},
  };
}

std::vector<Expected> inImages2And3() {
  // Images 2 and 3 use the same 48-byte table for both profiles, and they fill the macro area with
  // FF instead of zero.
  const auto buttons = hex(
      "01 01 00 00  01 08 00 02  06 92 00 1E  01 02 00 00  01 10 00 00  09 01 00 00 "
      "01 04 00 00  09 00 00 00  09 02 00 00  00 00 00 00  00 00 00 00  00 00 00 00");
  return {
      {4, hex("FF"), "option byte 4: 7263, 1000 Hz, enhance on"},
      {6, hex("7F"), "option byte 6: 180 degrees"},
      {87, hex("FF 00 00  00 FF 00  00 00 FF  FF FF 00  00 FF FF  FF 00 FF  FF 7F 00  7F 7F 7F"),
       "DPI colours"},
      {135, hex("07 80 00 18"), "combination slot 3"},
      {192, buttons, "profile 1 buttons"},
      {241, buttons, "profile 2 buttons"},
      {512, repeated(496, 0xFF), "rest of the macro area"},
  };
}

TEST(DefaultImageContent, HoldsEveryFixedValue) {
  for (int n = 1; n <= 3; ++n) {
    const auto bytes = image(n);
    expectBytes(bytes, inAllImages(), n);
    // Image 1 is checked against its own table, while images 2 and 3 share one table.
    expectBytes(bytes, n == 1 ? inImage1() : inImages2And3(), n);
  }
}

TEST(DefaultImageContent, EveryChecksumHolds) {
  const std::vector<std::pair<Region, const char*>> checked{
      {kVendorSection, "Vendor section"},
      {kUserSection, "User section"},
      {kProfile1Section, "Profile1 section"},
      {kProfile2Section, "Profile2 section"},
      {kControllerLedSettings, "controller-LED settings"},
  };
  for (int n = 1; n <= 3; ++n) {
    const auto bytes = image(n);
    // Each region's offset and size come from the layout constants, so a change to the layout is
    // checked against the embedded bytes of every image.
    for (const auto& [region, name] : checked) {
      EXPECT_TRUE(checksumValid(std::span(bytes).subspan(region.offset, region.size)))
          << "image " << n << ", " << name;
    }
  }
}

TEST(DefaultImageContent, ImagesTwoAndThreeAreIdentical) { EXPECT_EQ(image(2), image(3)); }

// Image 1 differs from the others only in settings bytes, the button tables
// and the macro area; the shared regions must not drift apart.
TEST(DefaultImageContent, ImageOneDiffersOnlyWhereIntended) {
  // These are the only ranges where image 1 may differ: bytes 4 and 6, the DPI colours 87–110,
  // combination slot 3 at 135–138, byte 163, both button tables and the macro area 512–1007.
  // r.end() is exclusive, as the comparison below shows.
  const std::vector<Region> mayDiffer{
      {4, 1}, {6, 1}, {87, 24}, {135, 4}, {163, 1}, kBothProfiles, {512, 496}};
  const auto first = image(1);
  const auto second = image(2);
  // Every differing offset is reported on its own, so a single run lists all stray bytes.
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (first[i] == second[i]) continue;
    const bool allowed = std::any_of(mayDiffer.begin(), mayDiffer.end(), [i](const Region& r) {
      return i >= r.offset && i < r.end();
    });
    EXPECT_TRUE(allowed) << "images 1 and 2 differ at offset " << i;
  }
}

// A fire-key button is named after the fire key whose repeat and interval it
// carries; the default buttons must therefore match fire key 1's settings.
TEST(DefaultImageContent, FireKeyButtonsMatchFireKeyOne) {
  for (int n = 1; n <= 3; ++n) {
    const auto bytes = image(n);
    // Fire key 1's settings are three bytes starting two past the identity block's start: the
    // repeat count, then the interval's high and low bytes.
    const std::size_t fireKey1 = kIdentityI2C.offset + 2;
    int fireButtons = 0;
    for (const auto& table : {kProfile1Section, kProfile2Section}) {
      for (std::size_t button = 0; button < kProfileButtons; ++button) {
        const auto code = std::span(bytes).subspan(table.offset + 4 * button, 4);
        // A code whose first byte is 0x06 is a fire-key button here. Only the low nibble of its
        // second byte carries the repeat count, so 06 92 00 1E gives repeat 2 and interval 00 1E.
        if (code[0] != 0x06) continue;
        ++fireButtons;
        EXPECT_EQ(code[1] & 0x0F, bytes[fireKey1]) << "image " << n << " repeat";
        EXPECT_EQ(code[2], bytes[fireKey1 + 1]) << "image " << n << " interval high";
        EXPECT_EQ(code[3], bytes[fireKey1 + 2]) << "image " << n << " interval low";
      }
    }
    // Each image holds exactly one fire-key code per profile table, so both tables together give
    // two.
    EXPECT_EQ(fireButtons, 2) << "image " << n;
  }
}

TEST(DefaultImageContent, PatchCodeAreaMatchesTheDeclaration) {
  // The zero check below is only meaningful while the images declare no patch code. The restored
  // range must end exactly where the controller-LED block begins.
  ASSERT_FALSE(kDefaultImagesCarryPatchCode);
  EXPECT_EQ(kRestoredFromDefaultImage.end(), kControllerLedBlock.offset);
  for (int n = 1; n <= 3; ++n) {
    const auto bytes = image(n);
    // Every byte from offset 1024 to the end of each image must be zero.
    EXPECT_TRUE(std::all_of(bytes.begin() + 1024, bytes.end(), [](std::uint8_t b) { return b == 0; }))
        << "image " << n << " holds bytes in the patch-code area";
  }
}

}  // namespace
}  // namespace qmtr::image
