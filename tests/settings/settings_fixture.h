/*
 * Builds what the settings tests share. imageWith patches bytes into a valid image and stores its
 * checksums again, and configFor and mouseOf match the connection and the simulated mouse to one
 * interface type. SettingsHarness opens, identifies and reads the mouse before any test step.
 * byteWrite and hexLine format expected frames in the trace's text form.
 */
#pragma once
// A mouse on the simulated link, identified and read, with the settings
// decoded from its image; tests drive the settings and compare frames.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/device/connection.h"
#include "core/image/checksum.h"
#include "core/settings/settings_session.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::settings::testing {

struct ImageByte {
  std::size_t offset;
  std::uint8_t value;
};

// A valid image with these bytes set; the section checksums still hold, so nothing is repaired.
inline std::vector<std::uint8_t> imageWith(std::initializer_list<ImageByte> bytes) {
  auto image = qmtr::testing::validImage();
  for (const auto& byte : bytes) image[byte.offset] = byte.value;
  // Checksums are stored only after every byte is patched, so they cover the changed values.
  for (const auto region : {image::kVendorSection, image::kUserSection}) {
    image::storeChecksum(std::span(image).subspan(region.offset, region.size));
  }
  image::storeChecksum(std::span(image).subspan(image::kControllerLedSettings.offset, image::kControllerLedSettings.size));
  return image;
}

inline device::ConnectionConfig configFor(image::InterfaceType build) {
  device::ConnectionConfig config;
  config.deviceIdTable[0] = {0x1209, 0x0001};
  config.buildInterfaceType = build;
  config.expectedIdentity = {0xFF, 0xFF};
  // The sleep hook does nothing, so connection waits take no time in tests.
  config.sleep = [](std::chrono::milliseconds) {};
  return config;
}

inline device::SimulatedMouseOptions mouseOf(image::InterfaceType type) {
  device::SimulatedMouseOptions options;
  // Only RV914 sets an interface answer; every other type keeps the simulated mouse's default.
  if (type == image::InterfaceType::RV914) options.interfaceCode = device::kInterfaceAnswerRV914;
  return options;
}

struct SettingsHarness {
  explicit SettingsHarness(std::vector<std::uint8_t> mouseImage = imageWith({}),
                           image::InterfaceType type = image::InterfaceType::I2C,
                           shell::GeneralSettings general = {})
      : link(std::move(mouseImage), mouseOf(type)),
        connection(link.transport, image, configFor(type)),
        session(connection, values, general) {
    EXPECT_TRUE(connection.openMouse());
    EXPECT_EQ(connection.identify().outcome, device::Identification::Accepted);
    EXPECT_TRUE(connection.readImage().link);
    // Taking the trace here drops the frames of opening and reading, so frames() returns only what
    // the test itself caused.
    link.takeTrace();
  }

  // Takes the trace, so a call whose result is ignored simply discards the frames so far, as the
  // report-rate test does.
  std::vector<std::string> frames() { return link.takeTrace(); }

  qmtr::testing::SimulatedLink link;
  image::ConfigurationImage image;
  device::Connection connection;
  DpiValueTable values;
  SettingsSession session;
};

inline std::string hexLine(std::initializer_list<int> bytes) {
  std::string line = ">";
  for (const int byte : bytes) {
    char text[4];
    // snprintf writes a space and two uppercase hex digits plus the terminator, which is why the
    // buffer holds four chars; byte 14 becomes " 0E".
    std::snprintf(text, sizeof text, " %02X", byte);
    line += text;
  }
  return line;
}

// The frame of `WriteImageByte` with 1..3 bytes.
inline std::string byteWrite(int offset, std::initializer_list<int> bytes) {
  std::vector<int> data(bytes);
  const int count = static_cast<int>(data.size());
  // Data is padded with zeros to three bytes and the real count goes last, so byteWrite(5, {0x8F})
  // gives "> 40 05 00 05 8F 00 00 01".
  data.resize(3, 0);
  return hexLine({0x40, 0x05, 0x00, offset, data[0], data[1], data[2], count});
}

}  // namespace qmtr::settings::testing
