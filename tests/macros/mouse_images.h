#pragma once
// Mouse images with stored macros laid out as the mouse keeps them.

#include <string>
#include <vector>

#include "core/image/checksum.h"
#include "core/image/image_layout.h"
#include "core/macros/macro_name.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::macros::testing {

// Macro bytes measuring `length`: button presses and releases, then the end byte.
inline std::vector<std::uint8_t> macroOfLength(std::size_t length) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < length; ++i) bytes.push_back(i % 2 == 0 ? 0xA1 : 0x21);
  bytes.push_back(0x00);
  return bytes;
}

struct StoredRecord {
  std::string name;
  std::vector<std::uint8_t> bytes;  // the macro, end byte included
};

// Writes the records back to back into the macro area and zeroes the rest of it.
inline void storeMacros(std::vector<std::uint8_t>& image, const std::vector<StoredRecord>& records) {
  std::fill_n(image.begin() + image::kMacroArea.offset, image::kMacroArea.size, 0);
  auto position = image::kMacroArea.offset;
  for (const auto& record : records) {
    const auto name = *MacroNameStrToUnicode(record.name);
    std::ranges::copy(name, image.begin() + static_cast<std::ptrdiff_t>(position));
    std::ranges::copy(record.bytes, image.begin() + static_cast<std::ptrdiff_t>(position + name.size()));
    position += name.size() + record.bytes.size();
  }
}

// Button 1..12 of profile 1 or 2 gets `code`; the section's checksum follows.
inline void setButton(std::vector<std::uint8_t>& image, int profile, int button, std::array<std::uint8_t, 4> code) {
  const auto section = profile == 1 ? image::kProfile1Section : image::kProfile2Section;
  std::ranges::copy(code, image.begin() + static_cast<std::ptrdiff_t>(section.offset + 4 * (button - 1)));
  image::storeChecksum(std::span(image).subspan(section.offset, section.size));
}

}  // namespace qmtr::macros::testing
