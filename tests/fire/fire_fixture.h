#pragma once
// The shipped image on a simulated mouse, read as the program reads it, in
// English; tests change fire keys and gun presets and compare what reached
// the mouse and which commands went there.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/image/checksum.h"
#include "core/image/default_images.h"
#include "core/keys/key_function_name.h"
#include "core/keys/profile_tables.h"
#include "core/shell/language_table.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::fire::testing {

inline const shell::LanguageTable& english() {
  static const auto load = shell::Languages::loadBuiltIn();
  return load.languages->table(1);
}

struct Patch {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Default image 1 with these bytes, every section checksum still holding.
inline std::vector<std::uint8_t> shippedImage(std::initializer_list<Patch> patches = {}) {
  const auto bytes = image::DefaultImage(1);
  std::vector<std::uint8_t> out(bytes->begin(), bytes->end());
  for (const auto& patch : patches) std::ranges::copy(patch.bytes, out.begin() + static_cast<std::ptrdiff_t>(patch.offset));
  for (const auto section : {image::kVendorSection, image::kUserSection, image::kProfile1Section, image::kProfile2Section}) {
    image::storeChecksum(std::span(out).subspan(section.offset, section.size));
  }
  return out;
}

struct FireHarness : qmtr::testing::ConnectedMouse {
  explicit FireHarness(std::vector<std::uint8_t> mouseImage = shippedImage(), device::SimulatedMouseOptions options = {})
      : ConnectedMouse(std::move(mouseImage), options) {
    EXPECT_TRUE(connect());
  }
  keys::KeyNamingInputs naming() const {
    keys::KeyNamingInputs in;
    in.language = &english();
    in.interfaceType = connection.deviceInterfaceType();
    in.fireKeys = keys::fireKeysInIdentity(image.identity);
    return in;
  }
  std::string name(int profile, int button) const {
    return keys::ButtonNames(image, profile, naming())[static_cast<std::size_t>(button - 1)];
  }
  std::string mouseBytes(std::size_t offset, std::size_t count) const {
    const auto bytes = link.mouse->image();
    return image::hexString(std::span(bytes).subspan(offset, count));
  }
  // The command frames sent since the last look, without their data and answers.
  std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (auto& line : link.takeTrace()) {
      if (line.starts_with("> 40")) out.push_back(std::move(line));
    }
    return out;
  }
};

// The command that opens a range write, and the one for a byte write of `count` bytes.
inline const std::string kTablesWrite = "> 40 07 00 C0 00 62 00 00";
inline const std::string kIdentityWrite = "> 40 07 01 22 00 0C 00 00";
inline const std::string kPresetsWrite = "> 40 07 01 30 00 A8 00 00";
inline const std::string kUserRead = "> 40 06 00 A4 00 1C 00 00";

}  // namespace qmtr::fire::testing
