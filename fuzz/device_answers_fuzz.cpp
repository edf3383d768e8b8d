// A mouse that answers with whatever bytes the fuzzer chooses: identification
// and the whole-image read must cope without crashing or reading past buffers.
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/device/connection.h"
#include "core/image/default_images.h"

namespace {

using namespace qmtr;

// Each call takes the next fuzzer bytes in turn, wrapping round at the end, so a long exchange
// never runs out of input; a first byte of 0xEE makes that call fail.
class ScriptedDevice final : public device::HidDevice {
public:
  ScriptedDevice(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    info_.path = "fuzz";
    info_.physicalId = "fuzz";
    info_.vendorId = 0x1209;
    info_.productId = 0x0001;
    info_.featureReportLength = 8;
    info_.inputReportLength = 4;
    info_.openable = true;
  }
  const device::HidInterfaceInfo& info() const override { return info_; }
  bool sendFeatureReport(std::span<const std::uint8_t>) override { return next() != 0xEE; }
  bool getFeatureReport(std::span<std::uint8_t> report) override {
    if (next() == 0xEE) return false;
    // Index 0 is left as the caller set it; only the bytes after it are filled.
    for (std::size_t i = 1; i < report.size(); ++i) report[i] = next();
    return true;
  }
  // Input reads always time out, so only feature reports carry fuzzed answers.
  device::InputReadResult readInputReport(std::span<std::uint8_t>, std::chrono::milliseconds) override {
    return {device::InputReadStatus::Timeout, 0};
  }

private:
  // With no input every byte is 0, so 0xEE never comes and every call succeeds.
  std::uint8_t next() { return size_ == 0 ? 0 : data_[position_++ % size_]; }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  device::HidInterfaceInfo info_;
};

// Whatever interface is asked for, the one shared scripted device is listed and opened.
class ScriptedBackend final : public device::HidBackend {
public:
  ScriptedBackend(const std::uint8_t* data, std::size_t size)
      : device_(std::make_shared<ScriptedDevice>(data, size)) {}
  std::vector<device::HidInterfaceInfo> enumerate() override { return {device_->info()}; }
  std::shared_ptr<device::HidDevice> open(const device::HidInterfaceInfo&) override { return device_; }

private:
  std::shared_ptr<ScriptedDevice> device_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedBackend backend(data, size);
  device::Transport transport(backend);
  image::ConfigurationImage configuration;
  device::ConnectionConfig config;
  // This entry matches the scripted device's vendor and product ids, so the connection takes it as
  // the mouse.
  config.deviceIdTable[0] = {0x1209, 0x0001};
  config.offlineImage = image::DefaultImage(1);
  // Waits do nothing, so retries and delays cost no time per input.
  config.sleep = [](std::chrono::milliseconds) {};
  device::Connection connection(transport, configuration, config);
  connection.showOfflineImage();
  (void)connection.poll();
  (void)connection.poll();
  (void)connection.readCurrentDpiLevel();
  (void)connection.readActiveProfile();
  return 0;
}
