#pragma once
// The only code that talks to the mouse: feature-report frames and the image
// operations built on them. One exchange (a command frame and the frames it
// announces) never interleaves with another.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/device/busy_indicator.h"
#include "core/device/frame.h"
#include "core/device/frame_trace.h"
#include "core/device/hid_device.h"
#include "core/device/link_result.h"

namespace qmtr::device {

struct LinkState {
  bool open = false;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::size_t featureReportLength = 0;
  std::size_t inputReportLength = 0;
  std::string path;
  std::string physicalId;
};

struct Answer {
  LinkResult result;
  Payload bytes{};  // seven 0xFF when the read failed
};

struct XDataAnswer {
  LinkResult result;
  std::uint8_t value = 0xFF;
};

class Transport {
public:
  explicit Transport(HidBackend& backend);

  void setTrace(std::shared_ptr<FrameTrace> trace);
  void setBusyIndicator(BusyIndicator* indicator);  // nullptr: none

  // Link
  std::vector<HidInterfaceInfo> enumerateInterfaces();
  int CountHidInterfaces();
  bool OpenDevice(std::uint16_t vendorId, std::uint16_t productId);
  // Why the last OpenDevice found the mouse but could not open it (another
  // program holds it, permissions); empty when it opened or was not found.
  const OpenError& openError() const { return openError_; }
  void closeLink();
  bool isOpen() const;
  LinkState linkState() const;
  // Writes reach only a mouse that was accepted: a refused one (wrong type or
  // identity) is read, never changed, unless recovery opens it on purpose.
  void setWritesAllowed(bool allowed) { writesAllowed_.store(allowed); }
  bool writesAllowed() const { return writesAllowed_.load(); }

  // Frames
  LinkResult SendCommand(Command command, std::uint8_t p2, std::uint8_t p3, std::uint8_t p4,
                         std::uint8_t p5);
  LinkResult SendData(const Payload& data);
  Answer ReadAnswer();

  // Image and data-memory operations
  LinkResult WriteImageByte(std::size_t offset, std::span<const std::uint8_t> bytes);  // 1..3 bytes
  LinkResult WriteImageQuad(std::size_t offset, std::span<const std::uint8_t, 4> bytes);
  LinkResult WriteSectionBytes(std::size_t start, std::span<const std::uint8_t> source);
  LinkResult WriteImageRange(std::size_t start, std::span<const std::uint8_t> source);
  LinkResult ReadImageRange(std::size_t start, std::span<std::uint8_t> destination, bool showBusy);
  LinkResult ReadImageShort(std::size_t start, std::span<std::uint8_t> destination);
  LinkResult WriteXData(std::uint16_t address, std::uint8_t value);
  XDataAnswer ReadXData(std::uint16_t address);

  // For the status reader thread only; never blocks an exchange.
  InputReadResult ReadInputReport(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout);

private:
  class Exchange;  // holds the exchange lock for one operation

  std::shared_ptr<HidDevice> device() const;
  LinkResult sendFrame(HidDevice& device, const Frame& frame);
  LinkResult sendCommandFrame(HidDevice& device, Command command, std::uint8_t p2, std::uint8_t p3,
                              std::uint8_t p4, std::uint8_t p5, std::uint8_t p6 = 0,
                              std::uint8_t p7 = 0);
  Answer readAnswer(HidDevice& device);
  LinkResult readPieces(HidDevice& device, std::span<std::uint8_t> destination, bool showBusy);
  void showBusy();
  void hideBusy();
  void trace(TraceDirection direction, std::span<const std::uint8_t> bytes);

  HidBackend& backend_;
  OpenError openError_;  // written by OpenDevice under the exchange lock
  mutable std::mutex linkMutex_;  // guards device_ and state_
  std::shared_ptr<HidDevice> device_;
  LinkState state_;

  std::atomic<bool> writesAllowed_{true};
  std::mutex exchangeMutex_;
  std::atomic<std::thread::id> exchangeOwner_{};
  std::shared_ptr<FrameTrace> trace_;
  BusyIndicator* busy_ = nullptr;
  Payload pieceBuffer_{};  // the answer buffer, reused for outgoing pieces
};

}  // namespace qmtr::device
