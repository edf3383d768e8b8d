/*
 * Builds the simulated setup the tests run against. SimulatedLink joins a SimulatedMouse to a
 * backend and a transport and records every frame in a trace. ConnectedMouse adds a device
 * connection over it with a test config that never sleeps. validImage makes a 2048-byte image with
 * stored section checksums and a chosen identity. Tests call connect() first, and pollOnce
 * discards that poll's frames so later takeTrace calls show only the test's own writes.
 */
#include "tests/support/sim_fixture.h"

namespace qmtr::testing {

std::vector<std::uint8_t> blankImage(std::uint8_t fill) { return std::vector<std::uint8_t>(2048, fill); }

SimulatedLink::SimulatedLink(std::vector<std::uint8_t> image, device::SimulatedMouseOptions options)
    : mouse(std::make_shared<device::SimulatedMouse>(image, options)),
      backend(mouse),
      transport(backend) {
  // Frames are collected into the trace member, which takeTrace hands over and empties.
  transport.setTrace(device::FrameTrace::collecting(trace));
}

bool SimulatedLink::open() {
  const auto& options = mouse->options();
  return transport.OpenDevice(options.vendorId, options.productId);
}

std::vector<std::string> SimulatedLink::takeTrace() {
  // A moved-from vector is valid but unspecified, so clear() makes it surely empty for the next
  // frames.
  auto lines = std::move(trace);
  trace.clear();
  return lines;
}

}  // namespace qmtr::testing

#include "core/image/checksum.h"
#include "core/image/image_layout.h"

namespace qmtr::testing {

std::vector<std::uint8_t> validImage(std::uint8_t manufacturer, std::uint8_t product) {
  auto bytes = blankImage();
  // Each byte gets i * 7 truncated to 8 bits; offset 37, for example, holds 259 mod 256 = 3.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  for (const auto& section : {image::kVendorSection, image::kUserSection, image::kProfile1Section,
                              image::kProfile2Section}) {
    // Each section's checksum is stored over its own bytes, so the image passes its checks.
    image::storeChecksum(std::span(bytes).subspan(section.offset, section.size));
  }
  // The manufacturer and product go into both identity places, at each offset and the byte after
  // it.
  bytes[image::kIdentityI2C.offset] = manufacturer;
  bytes[image::kIdentityI2C.offset + 1] = product;
  bytes[image::kIdentityRV914.offset] = manufacturer;
  bytes[image::kIdentityRV914.offset + 1] = product;
  return bytes;
}

}  // namespace qmtr::testing

namespace qmtr::testing {

device::ConnectionConfig simulatedConfig() {
  device::ConnectionConfig config;
  config.deviceIdTable[0] = {0x1209, 0x0001};
  // sleep does nothing, so waits inside the connection cost no time in tests.
  config.sleep = [](std::chrono::milliseconds) {};
  return config;
}

ConnectedMouse::ConnectedMouse(std::vector<std::uint8_t> mouseImage, device::SimulatedMouseOptions options)
    : link(std::move(mouseImage), options), connection(link.transport, image, simulatedConfig()) {}

device::PollResult ConnectedMouse::pollOnce() {
  auto result = connection.poll();
  // The poll's frames are thrown away, so the next takeTrace starts clean.
  link.takeTrace();
  return result;
}

bool ConnectedMouse::connect() {
  const auto result = pollOnce();
  // connect succeeds only when the poll identified the mouse and the outcome was Accepted.
  return result.identification && result.identification->outcome == device::Identification::Accepted;
}

}  // namespace qmtr::testing
