/*
 * Judges a whole 2048-byte image against what the connected mouse expects and words each failure.
 * imageProblems runs three independent checks (the four section checksums, the id pair in bytes
 * 0..3 and the two identity bytes) and collects one phrase per failure; describeProblems joins
 * them into a message.
 */
#include "core/image/image_check.h"

#include <cstdio>
#include <span>

#include "core/image/checksum.h"

namespace qmtr::image {

namespace {

struct NamedSection {
  Region region;
  const char* name;
};

constexpr std::array kSections{NamedSection{kVendorSection, "the vendor section"},
                               NamedSection{kUserSection, "the user section"},
                               NamedSection{kProfile1Section, "profile 1"},
                               NamedSection{kProfile2Section, "profile 2"}};

// Prints two lowercase hex pairs split by a colon, so 0x12 0x34 0x56 0x78 reads "1234:5678".
std::string idPairText(std::span<const std::uint8_t> bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x:%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

std::string byteText(std::uint8_t a, std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X %02X", a, b);
  return text;
}

}  // namespace

std::vector<std::string> imageProblems(const ImageBytes& image, const ImageExpectations& expected) {
  std::vector<std::string> problems;
  for (const auto& section : kSections) {
    if (!checksumValid(std::span(image).subspan(section.region.offset, section.region.size))) {
      problems.push_back(std::string(section.name) + " fails its check");
    }
  }
  const auto idPair = std::span(image).first<4>();
  if (!std::ranges::equal(idPair, expected.idPair)) {
    problems.push_back("it is made for id " + idPairText(idPair) + ", not this mouse's " +
                       idPairText(expected.idPair));
  }
  // Only an RV914 expectation reads the block at 340; I2C, Flash and None all read the one at 290.
  const auto at = expected.interfaceType == InterfaceType::RV914 ? kIdentityRV914.offset : kIdentityI2C.offset;
  const std::uint8_t manufacturer = image[at];
  const std::uint8_t product = image[at + 1];
  const bool expectedIdentity = manufacturer == expected.identity[0] && product == expected.identity[1];
  const bool reserve = manufacturer == expected.reserveIdentity[0] && product == expected.reserveIdentity[1];
  // Either the expected or the reserve pair passes; only a match with neither adds a problem.
  if (!expectedIdentity && !reserve) {
    problems.push_back("its identity block (" + byteText(manufacturer, product) +
                       ") would make the mouse refuse itself at its next start");
  }
  return problems;
}

std::string describeProblems(const std::vector<std::string>& problems) {
  std::string text;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    // Puts " and " before the last phrase and ", " elsewhere: three give "a, b and c", one gives
    // itself, none an empty string.
    if (i > 0) text += i + 1 == problems.size() ? " and " : ", ";
    text += problems[i];
  }
  return text;
}

}  // namespace qmtr::image
