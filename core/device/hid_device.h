#pragma once
// The one seam between protocol code and the operating system. Protocol code
// never calls ioctl or read; it talks to a HidDevice that a HidBackend opened.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/file_lock.h"

namespace qmtr::device {

// What enumeration tells about one HID interface, before it is opened.
struct HidInterfaceInfo {
  std::string path;                   // e.g. /dev/hidraw3, or "sim:0" for the simulated mouse
  std::string physicalId;             // stable id of the USB interface (sysfs device path), for hotplug
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::size_t featureReportLength = 0;  // largest feature report + 1 when report IDs are used
  std::size_t inputReportLength = 0;    // largest input report + 1 when report IDs are used
  bool openable = false;                // the user may open it (permissions)
};

enum class InputReadStatus {
  Report,    // a report arrived; size says how long it is
  Timeout,   // nothing within the timeout; try again
  Gone,      // the device went away or failed for good
};

struct InputReadResult {
  InputReadStatus status = InputReadStatus::Gone;
  std::size_t size = 0;
};

// An opened interface. Feature report buffers carry the report ID in byte 0,
// as on the wire. Implementations must allow readInputReport on one thread
// while feature reports go out on another.
class HidDevice {
public:
  virtual ~HidDevice() = default;
  HidDevice() = default;
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  virtual const HidInterfaceInfo& info() const = 0;
  virtual bool sendFeatureReport(std::span<const std::uint8_t> report) = 0;
  // report[0] holds the report ID on entry; on success the whole buffer is the report.
  virtual bool getFeatureReport(std::span<std::uint8_t> report) = 0;
  virtual InputReadResult readInputReport(std::span<std::uint8_t> buffer,
                                          std::chrono::milliseconds timeout) = 0;
};

// Why an open gave no device, for the user to act on.
struct OpenError {
  std::string message;                // complete sentence; empty when no reason is known
  std::optional<std::string> holder;  // "PID 1234 (qmtrctl)" when another program has the mouse
};

// Another program has the mouse open (or, for the simulated mouse, its state file).
inline OpenError mouseInUse(std::optional<long> holderPid) {
  auto holder = describeHolder(holderPid);
  return {"The mouse is in use by " + holder + ".", std::move(holder)};
}

// Finds and opens HID interfaces. One implementation per platform plus the
// simulated mouse; chosen by the program at start.
class HidBackend {
public:
  virtual ~HidBackend() = default;
  HidBackend() = default;
  HidBackend(const HidBackend&) = delete;
  HidBackend& operator=(const HidBackend&) = delete;

  virtual std::vector<HidInterfaceInfo> enumerate() = 0;
  // nullptr when the interface cannot be opened for reading and writing.
  virtual std::shared_ptr<HidDevice> open(const HidInterfaceInfo& interface) = 0;
  // Why the last open returned nullptr; empty after a success or when the
  // backend cannot tell.
  virtual OpenError lastOpenError() const { return {}; }
};

}  // namespace qmtr::device
