#pragma once
// Every settings edit goes the same way: the changed bytes land in the working
// copy of their section (so a later whole-section write never sends an older
// value) and then travel to the mouse at once.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/device/connection.h"
#include "core/image/configuration_image.h"

namespace qmtr::settings {

// The three edits behind a colour swatch, in the order the image keeps them.
enum class ColourComponent { Red, Green, Blue };

// The byte at an offset of the first or second section, as the working copies hold it.
std::uint8_t sectionByte(const image::ConfigurationImage& image, std::size_t offset);

// Puts bytes into the working copy (and `dataBuf`) of the first or second section.
void storeSectionBytes(image::ConfigurationImage& image, std::size_t offset,
                       std::span<const std::uint8_t> bytes);

// Writes 1..3 bytes with `WriteImageByte`, and stores them once the mouse took them.
device::LinkResult writeSectionBytes(device::Connection& connection, std::size_t offset,
                                     std::span<const std::uint8_t> bytes);
device::LinkResult writeSectionByte(device::Connection& connection, std::size_t offset, std::uint8_t value);

// A value that must fit in 0..maximum: larger values become the maximum, as
// the edits show it; negative ones become 0.
constexpr int clampToMaximum(long long value, int maximum) {
  if (value < 0) return 0;
  return value > maximum ? maximum : static_cast<int>(value);
}

}  // namespace qmtr::settings
