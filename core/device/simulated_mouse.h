#pragma once
// A faithful stand-in for the mouse's side of the protocol: it keeps a
// 2048-byte image and the controller's data memory, answers every command the
// program sends, sends status reports when its buttons are pressed, and can be
// told to misbehave so tests can see how the program copes.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/device/frame.h"
#include "core/device/hid_device.h"

namespace qmtr::device {

inline constexpr std::size_t kSimulatedImageSize = 2048;
inline constexpr std::size_t kSimulatedDataMemorySize = 0x10000;
inline constexpr std::uint8_t kInterfaceAnswerI2C = 0xC0;
inline constexpr std::uint8_t kInterfaceAnswerRV914 = 0x40;
inline constexpr std::uint8_t kDeviceInfoSignature = 0x5A;

struct SimulatedMouseOptions {
  std::uint16_t vendorId = 0x1209;
  std::uint16_t productId = 0x0001;
  std::uint8_t state = 0x00;                          // device information byte 0
  std::uint8_t signature = kDeviceInfoSignature;      // byte 1
  std::uint8_t interfaceCode = kInterfaceAnswerI2C;   // byte 2
  std::size_t unplugAfterReports = 0;                 // 0: never
  std::size_t failSend = 0;                           // the n-th sent report fails; 0: none
  std::size_t failAnswer = 0;                         // the n-th answer read fails; 0: none
  std::chrono::microseconds latency{0};               // per report, like a real bus
};

// Applies one "KEY=VALUE" of qmtrctl's --sim option; an error text when it is not understood.
std::optional<std::string> applySimulatedOption(SimulatedMouseOptions& options, std::string_view keyValue);

struct SimulatedMouseCounters {
  std::size_t sent = 0;
  std::size_t answersRead = 0;
  std::size_t unexpectedAnswers = 0;     // answer reads nothing was announced for
  std::size_t unexpectedDataFrames = 0;  // data frames nothing was announced for
  std::size_t reconnects = 0;
};

class SimulatedMouse {
public:
  SimulatedMouse(std::span<const std::uint8_t> image, SimulatedMouseOptions options = {});

  // Bus side
  bool present() const;
  std::uint64_t generation() const;  // changes at every reconnect; older handles go dead
  bool handleReport(std::uint64_t generation, std::span<const std::uint8_t> report);
  bool answer(std::uint64_t generation, std::span<std::uint8_t> report);
  InputReadResult waitForInput(std::uint64_t generation, std::span<std::uint8_t> buffer,
                               std::chrono::milliseconds timeout);

  // The user's side of the mouse
  void pressDpiButton(std::uint8_t status = 1);  // status 1, 2 or 4
  void pressProfileButton();
  void releaseButton();
  void sendStatus(std::uint8_t status);
  void unplug();
  void plugIn();

  // Told the whole image after every frame or button press that changed it:
  // what a real mouse would hold if the host stopped right there. Called
  // under the mouse's lock, so images arrive in order; the sink must not
  // call back into the mouse.
  using ImageSink = std::function<void(std::span<const std::uint8_t>)>;
  void setImageSink(ImageSink sink);

  // Inspection
  std::vector<std::uint8_t> image() const;
  void setImage(std::span<const std::uint8_t> image);
  std::uint8_t dataMemory(std::uint16_t address) const;
  SimulatedMouseCounters counters() const;
  const SimulatedMouseOptions& options() const { return options_; }

private:
  using ImageBytes = std::array<std::uint8_t, kSimulatedImageSize>;
  // Runs `change` under the lock and tells the sink when the image moved.
  template <typename Change>
  auto changeImage(Change change);
  bool alive(std::uint64_t generation) const;
  bool acceptReport(std::uint64_t generation, std::span<const std::uint8_t> report);
  bool countReport();  // false once the mouse is unplugged by the unplug-after fault
  void runCommand(const Frame& frame);
  void queueRead(std::size_t offset, std::size_t count);
  std::uint8_t imageByte(std::size_t offset) const;
  void writeImageByte(std::size_t offset, std::uint8_t value);

  mutable std::mutex mutex_;
  std::condition_variable inputArrived_;
  SimulatedMouseOptions options_;
  ImageBytes image_{};
  ImageSink imageSink_;
  std::vector<std::uint8_t> dataMemory_;
  std::deque<Payload> answers_;
  std::size_t writeOffset_ = 0;
  std::size_t writeRemaining_ = 0;
  std::deque<std::array<std::uint8_t, 4>> inputReports_;
  std::uint8_t pressedStatus_ = 0;
  bool present_ = true;
  std::uint64_t generation_ = 1;
  std::size_t reportsSeen_ = 0;
  SimulatedMouseCounters counters_;
};

// Enumerates the simulated mouse (while it is plugged in) beside any number of
// other, unrelated interfaces that tests can add and remove.
class SimulatedBackend final : public HidBackend {
public:
  explicit SimulatedBackend(std::shared_ptr<SimulatedMouse> mouse);

  std::vector<HidInterfaceInfo> enumerate() override;
  std::shared_ptr<HidDevice> open(const HidInterfaceInfo& interface) override;

  void addOtherInterface(HidInterfaceInfo info);
  void removeOtherInterface(const std::string& path);
  SimulatedMouse& mouse() { return *mouse_; }

private:
  std::shared_ptr<SimulatedMouse> mouse_;
  std::mutex mutex_;
  std::vector<HidInterfaceInfo> others_;
};

inline constexpr std::string_view kSimulatedMousePath = "sim:mouse";

}  // namespace qmtr::device
