/*
 * Maps image offsets to the two section copies and writes bytes to the mouse while keeping those
 * copies in step. Offsets below the vendor section's end index vendor directly; offsets below the
 * user section's end index user, shifted by its start; offsets beyond both read as 0 and are never
 * stored.
 */
#include "core/settings/settings_write.h"

#include <algorithm>

namespace qmtr::settings {

namespace {

// Null for offsets outside both sections, so storeSectionBytes skips those bytes.
std::uint8_t* copyByte(image::ConfigurationImage& image, std::size_t offset) {
  if (offset < image::kVendorSection.end()) return &image.vendor[offset];
  if (offset < image::kUserSection.end()) return &image.user[offset - image::kUserSection.offset];
  return nullptr;
}

}  // namespace

std::uint8_t sectionByte(const image::ConfigurationImage& image, std::size_t offset) {
  if (offset < image::kVendorSection.end()) return image.vendor[offset];
  if (offset < image::kUserSection.end()) return image.user[offset - image::kUserSection.offset];
  return 0;
}

void storeSectionBytes(image::ConfigurationImage& image, std::size_t offset,
                       std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (auto* byte = copyByte(image, offset + i)) {
      *byte = bytes[i];
      // dataBuf is updated at the same absolute offset.
      image.dataBuf[offset + i] = bytes[i];
    }
  }
}

device::LinkResult writeSectionBytes(device::Connection& connection, std::size_t offset,
                                     std::span<const std::uint8_t> bytes) {
  // Stored only once the mouse took them, so the copy keeps what the mouse holds.
  const auto result = connection.transport().WriteImageByte(offset, bytes);
  // A failed write leaves both copies unchanged.
  if (result) storeSectionBytes(connection.image(), offset, bytes);
  return result;
}

device::LinkResult writeSectionByte(device::Connection& connection, std::size_t offset, std::uint8_t value) {
  const std::array<std::uint8_t, 1> bytes{value};
  return writeSectionBytes(connection, offset, bytes);
}

}  // namespace qmtr::settings
