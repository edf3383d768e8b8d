#include "tests/support/sim_fixture.h"

namespace qmtr::testing {

std::vector<std::uint8_t> blankImage(std::uint8_t fill) { return std::vector<std::uint8_t>(2048, fill); }

SimulatedLink::SimulatedLink(std::vector<std::uint8_t> image, device::SimulatedMouseOptions options)
    : mouse(std::make_shared<device::SimulatedMouse>(image, options)),
      backend(mouse),
      transport(backend) {
  transport.setTrace(device::FrameTrace::collecting(trace));
}

bool SimulatedLink::open() {
  const auto& options = mouse->options();
  return transport.OpenDevice(options.vendorId, options.productId);
}

std::vector<std::string> SimulatedLink::takeTrace() {
  auto lines = std::move(trace);
  trace.clear();
  return lines;
}

}  // namespace qmtr::testing
