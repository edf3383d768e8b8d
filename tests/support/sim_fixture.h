#pragma once
// A simulated mouse on a transport whose frames are traced into memory: the
// trace is the oracle for what the program sent.

#include <memory>
#include <string>
#include <vector>

#include "core/device/connection.h"
#include "core/device/simulated_mouse.h"
#include "core/device/transport.h"
#include "core/image/configuration_image.h"

namespace qmtr::testing {

std::vector<std::uint8_t> blankImage(std::uint8_t fill = 0x00);

struct SimulatedLink {
  explicit SimulatedLink(std::vector<std::uint8_t> image = blankImage(),
                         device::SimulatedMouseOptions options = {});

  std::shared_ptr<device::SimulatedMouse> mouse;
  device::SimulatedBackend backend;
  device::Transport transport;
  std::vector<std::string> trace;

  bool open();
  std::vector<std::string> takeTrace();
};

}  // namespace qmtr::testing

namespace qmtr::testing {

// An image whose four sections hold their checksums, with the given identity
// at the "I2C" and "RV914" identity offsets.
std::vector<std::uint8_t> validImage(std::uint8_t manufacturer = 0xFF, std::uint8_t product = 0xFF);

// Connection settings that find the simulated mouse (its ids in the first slot
// of the device table) and never wait.
device::ConnectionConfig simulatedConfig();

// A Connection to a simulated mouse, with the image copy it keeps in step.
// Nothing is polled until a test asks.
struct ConnectedMouse {
  explicit ConnectedMouse(std::vector<std::uint8_t> mouseImage = validImage(),
                          device::SimulatedMouseOptions options = {});

  // One poll of the device timer; the frames it sent are dropped from the trace.
  device::PollResult pollOnce();
  // pollOnce(), and whether the mouse was identified and accepted.
  bool connect();

  SimulatedLink link;
  image::ConfigurationImage image;
  device::Connection connection;
};

}  // namespace qmtr::testing
