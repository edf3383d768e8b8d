// Host time per exchange through the simulated mouse. A real full-speed USB
// link takes about 1 ms per report, so the host's share should stay far below.
#include <benchmark/benchmark.h>

#include "core/device/connection.h"
#include "core/device/simulated_mouse.h"
#include "core/device/transport.h"
#include "core/image/default_images.h"

namespace {

using namespace qmtr;

// Members are initialized in declaration order, and each constructor takes the member declared
// before it: the backend wraps the mouse and the transport wraps the backend, so reordering the
// fields would hand one of them a member not yet built. The result of the open is discarded.
struct Bench {
  Bench()
      : mouse(std::make_shared<device::SimulatedMouse>(*image::DefaultImage(1))),
        backend(mouse),
        transport(backend) {
    (void)transport.OpenDevice(0x1209, 0x0001);
  }
  std::shared_ptr<device::SimulatedMouse> mouse;
  device::SimulatedBackend backend;
  device::Transport transport;
};

void BM_SingleFrameWrite(benchmark::State& state) {
  // Built before the timed loop, so creating the simulated mouse and opening it stay out of the
  // measurement.
  Bench bench;
  const std::vector<std::uint8_t> bytes{0x01};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.transport.WriteImageByte(166, bytes));
  }
  state.SetItemsProcessed(state.iterations());  // reports
}
BENCHMARK(BM_SingleFrameWrite);

void BM_WholeImageRead(benchmark::State& state) {
  Bench bench;
  image::ImageBytes buffer{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.transport.ReadImageRange(0, buffer, true));
  }
  // Each iteration is counted as 294 reports, so the items rate can be set against the per-report
  // time of a real link.
  state.SetItemsProcessed(state.iterations() * 294);  // reports
}
BENCHMARK(BM_WholeImageRead);

void BM_WholeImageReadTraced(benchmark::State& state) {
  Bench bench;
  std::size_t lines = 0;
  // The sink only counts lines, so the difference from BM_WholeImageRead is the cost of producing
  // trace lines, not of writing them anywhere.
  bench.transport.setTrace(std::make_shared<device::FrameTrace>([&](const std::string&) { ++lines; }));
  image::ImageBytes buffer{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.transport.ReadImageRange(0, buffer, true));
  }
  state.SetItemsProcessed(state.iterations() * 294);
}
BENCHMARK(BM_WholeImageReadTraced);

void BM_IdentifyAndReadWhole(benchmark::State& state) {
  Bench bench;
  image::ConfigurationImage configuration;
  device::ConnectionConfig config;
  // Entry 0 of the id table names the same vendor and product that the Bench opened.
  config.deviceIdTable[0] = {0x1209, 0x0001};
  device::Connection connection(bench.transport, configuration, config);
  for (auto _ : state) {
    const auto result = connection.identifyAndRead();
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * (2 + 3 + 294));
}
BENCHMARK(BM_IdentifyAndReadWhole);

}  // namespace
