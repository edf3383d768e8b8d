#pragma once
// Whether a whole image is one this mouse can take: its four sections pass
// their checks, it names the mouse's id pair, and its identity block names
// a controller the program accepts. A file that fails here would leave the
// mouse refused at its next start, so it is never written without the user
// insisting.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/image/configuration_image.h"
#include "core/image/interface_type.h"

namespace qmtr::image {

struct ImageExpectations {
  InterfaceType interfaceType = InterfaceType::I2C;  // where the identity block sits
  std::array<std::uint8_t, 4> idPair{};               // vendor id, product id, big-endian
  std::array<std::uint8_t, 2> identity{0xFF, 0xFF};
  std::array<int, 2> reserveIdentity{0, 0};
};

// Every reason the image is not one to write, in words; empty when it is.
std::vector<std::string> imageProblems(const ImageBytes& image, const ImageExpectations& expected);

// The problems joined into one sentence.
std::string describeProblems(const std::vector<std::string>& problems);

}  // namespace qmtr::image
