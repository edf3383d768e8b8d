#pragma once
// The Linux HID backend over hidraw. Every open, ioctl and read of a HID
// device node in the program lives in hidraw_backend.cpp.
//
// Enumeration reads sysfs only (it opens no device node, so it is cheap
// enough to poll): each /sys/class/hidraw/hidrawN names its HID device,
// whose `uevent` gives the ids and whose `report_descriptor` gives the report
// lengths. Both roots are parameters so tests can point them at a fake tree.

#include <filesystem>
#include <memory>

#include "core/device/hid_device.h"

namespace qmtr::device {

class HidrawBackend final : public HidBackend {
public:
  explicit HidrawBackend(std::filesystem::path sysRoot = "/sys",
                         std::filesystem::path devDir = "/dev");

  // Every hidraw node with a readable HID_ID, in node-number order. A node
  // whose descriptor cannot be read or parsed is still listed (it counts as
  // a HID interface) but with zero report lengths, so it never passes for
  // the mouse.
  std::vector<HidInterfaceInfo> enumerate() override;

  // Opens the node for reading and writing and holds an exclusive flock on
  // it while it stays open. Refuses (nullptr) when another program holds the
  // node, when the node is not a hidraw device or no longer carries the
  // enumerated ids, as happens when a node number is reused by another
  // device between enumeration and open.
  std::shared_ptr<HidDevice> open(const HidInterfaceInfo& interface) override;
  OpenError lastOpenError() const override { return lastOpenError_; }

private:
  std::filesystem::path sysRoot_;
  std::filesystem::path devDir_;
  OpenError lastOpenError_;
};

// One opened hidraw node. The descriptor is closed on destruction.
//
// Threads: the status reader may sit in readInputReport while the window
// thread sends and fetches feature reports on the same descriptor. The
// kernel serialises hidraw reads and ioctls on its side, and this object
// holds nothing mutable, so that needs no lock here. Destruction must not
// race with a call in progress; owners share the device through shared_ptr,
// and readInputReport always returns within its timeout.
class HidrawDevice final : public HidDevice {
public:
  // Takes ownership of fd, which must be open for reading and writing.
  HidrawDevice(int fd, HidInterfaceInfo info);
  ~HidrawDevice() override;

  const HidInterfaceInfo& info() const override { return info_; }
  bool sendFeatureReport(std::span<const std::uint8_t> report) override;
  bool getFeatureReport(std::span<std::uint8_t> report) override;
  InputReadResult readInputReport(std::span<std::uint8_t> buffer,
                                  std::chrono::milliseconds timeout) override;

private:
  const int fd_;
  const HidInterfaceInfo info_;
};

// The backend for the machine the program runs on.
std::unique_ptr<HidBackend> makeSystemHidBackend();

}  // namespace qmtr::device
