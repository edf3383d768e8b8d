/*
 * Simulates the mouse's HID side in memory. SimulatedMouse keeps an image, a data memory, a queue
 * of answer payloads and a queue of input reports, all guarded by one mutex. handleReport runs
 * command frames and streams data frames into the image. answer hands out queued payloads through
 * feature-report reads, and waitForInput blocks for the status reports the button methods push. A
 * generation number, raised by Reconnect and plugIn, ties each SimulatedDevice to the connection
 * it was opened on, so an older device gets failures or Gone. SimulatedBackend lists the mouse
 * beside added interfaces and opens it by path.
 */
#include "core/device/simulated_mouse.h"

#include <algorithm>
#include <charconv>
#include <thread>

#include "core/image/checksum.h"
#include "core/image/image_layout.h"

namespace qmtr::device {

namespace {

// After a field write, each of these sections that the write touches gets its checksum recomputed.
constexpr std::array kChecksummedSections{image::kVendorSection, image::kUserSection,
                                          image::kProfile1Section, image::kProfile2Section};

// Accepts decimal or 0x/0X hex. Empty text, a bare "0x", a sign or trailing characters give
// nothing. Example: "0x1A" gives 26, while "26 " gives nothing.
std::optional<unsigned long> parseNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// Returns an error text, or nothing on success, and changes the options only for a valid setting.
// interface takes the words i2c and rv914 or a byte. state, signature and a numeric interface
// reject values above 255, while the fault and latency settings take any unsigned long. A value of
// 0 turns unplug-after, fail-send and fail-answer off, since the counters they are compared with
// start at 1.
std::optional<std::string> applySimulatedOption(SimulatedMouseOptions& options,
                                                std::string_view keyValue) {
  const auto equals = keyValue.find('=');
  if (equals == std::string_view::npos) return "expected KEY=VALUE, got \"" + std::string(keyValue) + "\"";
  const auto key = keyValue.substr(0, equals);
  const auto value = keyValue.substr(equals + 1);
  if (key == "interface" && value == "i2c") {
    options.interfaceCode = kInterfaceAnswerI2C;
    return std::nullopt;
  }
  if (key == "interface" && value == "rv914") {
    options.interfaceCode = kInterfaceAnswerRV914;
    return std::nullopt;
  }
  const auto number = parseNumber(value);
  if (!number) return "\"" + std::string(value) + "\" is not a number for " + std::string(key);
  const auto asByte = [&](std::uint8_t& field) -> std::optional<std::string> {
    if (*number > 0xFF) return std::string(key) + " takes a byte (0-255)";
    field = static_cast<std::uint8_t>(*number);
    return std::nullopt;
  };
  if (key == "interface") return asByte(options.interfaceCode);
  if (key == "state") return asByte(options.state);
  if (key == "signature") return asByte(options.signature);
  if (key == "unplug-after") options.unplugAfterReports = *number;
  else if (key == "fail-send") options.failSend = *number;
  else if (key == "fail-answer") options.failAnswer = *number;
  else if (key == "latency-us") options.latency = std::chrono::microseconds(*number);
  else return "unknown simulated-mouse setting \"" + std::string(key) + "\"";
  return std::nullopt;
}

SimulatedMouse::SimulatedMouse(std::span<const std::uint8_t> image, SimulatedMouseOptions options)
    : options_(options), dataMemory_(kSimulatedDataMemorySize, 0) {
  // A shorter image fills only its own length of image_, and a longer one is cut to image_'s size.
  std::copy_n(image.begin(), std::min(image.size(), image_.size()), image_.begin());
}

bool SimulatedMouse::present() const {
  std::lock_guard lock(mutex_);
  return present_;
}

std::uint64_t SimulatedMouse::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

// Reads shared state without locking, so the caller must already hold mutex_.
bool SimulatedMouse::alive(std::uint64_t generation) const {
  return present_ && generation == generation_;
}

// Every report sent or read counts. With unplug-after N, the first N succeed and report N+1
// unplugs the mouse, waking any input waiter so it sees Gone. The caller must hold mutex_.
bool SimulatedMouse::countReport() {
  ++reportsSeen_;
  if (options_.unplugAfterReports != 0 && reportsSeen_ > options_.unplugAfterReports) {
    present_ = false;
    inputArrived_.notify_all();
    return false;
  }
  return true;
}

// Reads beyond the image give zero, so a read running off the end is padded rather than refused.
std::uint8_t SimulatedMouse::imageByte(std::size_t offset) const {
  return offset < image_.size() ? image_[offset] : 0x00;
}

void SimulatedMouse::writeImageByte(std::size_t offset, std::uint8_t value) {
  if (offset < image_.size()) image_[offset] = value;
}

// Queues one payload per piece. Each piece is filled from consecutive image bytes starting at
// offset, and bytes beyond the image read as zero.
void SimulatedMouse::queueRead(std::size_t offset, std::size_t count) {
  for (std::size_t i = 0; i < pieceCount(count, kPayloadLength); ++i) {
    Payload piece{};
    for (std::size_t b = 0; b < kPayloadLength; ++b) {
      piece[b] = imageByte(offset + i * kPayloadLength + b);
    }
    answers_.push_back(piece);
  }
}

void SimulatedMouse::runCommand(const Frame& frame) {
  // A new command ends whatever the previous one announced.
  answers_.clear();
  writeRemaining_ = 0;
  // Bytes 2 and 3 form a big-endian address: 0x01 then 0x20 give 288.
  const auto address = static_cast<std::size_t>(frame[2] << 8 | frame[3]);
  switch (static_cast<Command>(frame[1])) {
    case Command::WriteXData:
      dataMemory_[address] = frame[4];
      break;
    case Command::ReadXData:
      answers_.push_back(Payload{dataMemory_[address]});
      break;
    case Command::WriteImageBytes: {
      // The sub-code kWriteQuadSubCode writes four bytes. A lower sub-code writes frame[7] bytes,
      // at most kSectionPieceLength. A higher sub-code, or a count of zero, is ignored. The offset
      // is the single byte frame[3].
      const bool quad = frame[2] == kWriteQuadSubCode;
      const std::size_t count = quad ? 4 : frame[7];
      if (frame[2] > kWriteQuadSubCode || count == 0 || (!quad && count > kSectionPieceLength)) break;
      const std::size_t offset = frame[3];
      for (std::size_t i = 0; i < count; ++i) writeImageByte(offset + i, frame[4 + i]);
      // The controller keeps its sections valid after a field write, unless
      // the host wrote the checksum byte itself.
      for (const auto& section : kChecksummedSections) {
        // A write touches a section when it overlaps offset up to end(). The checksum is
        // recomputed unless the write also covers the section's last() byte, which is then left as
        // written.
        const bool touches = offset < section.end() && offset + count > section.offset;
        const bool wroteChecksum = offset <= section.last() && offset + count > section.last();
        if (touches && !wroteChecksum) {
          image::storeChecksum(std::span(image_).subspan(section.offset, section.size));
        }
      }
      break;
    }
    case Command::ReadImageShort:
      queueRead(address, frame[5]);
      break;
    case Command::WriteImageRange:
      // This only announces the range. Its bytes arrive in later data frames that acceptReport
      // writes. The length is big-endian in bytes 4 and 5.
      writeOffset_ = address;
      writeRemaining_ = static_cast<std::size_t>(frame[4] << 8 | frame[5]);
      break;
    case Command::ReadImageRange:
      queueRead(address, static_cast<std::size_t>(frame[4] << 8 | frame[5]));
      break;
    case Command::DeviceInfo: {
      const bool rv914 = options_.interfaceCode == kInterfaceAnswerRV914;
      answers_.push_back(Payload{options_.state, options_.signature, options_.interfaceCode, 0x00,
                                 0x00, static_cast<std::uint8_t>(rv914 ? 0x1A : 0x00), 0x00});
      break;
    }
    case Command::Reconnect:
      // Raising the generation makes every device opened before now fail, including the one that
      // sent this command. Pending input reports are dropped, and waiters are woken so they return
      // Gone.
      ++generation_;
      ++counters_.reconnects;
      inputReports_.clear();
      inputArrived_.notify_all();
      break;
  }
}

template <typename Change>
auto SimulatedMouse::changeImage(Change change) {
  std::lock_guard lock(mutex_);
  if (!imageSink_) return change();
  const ImageBytes before = image_;
  const auto result = change();
  if (image_ != before) imageSink_(image_);
  return result;
}

void SimulatedMouse::setImageSink(ImageSink sink) {
  std::lock_guard lock(mutex_);
  imageSink_ = std::move(sink);
}

bool SimulatedMouse::handleReport(std::uint64_t generation, std::span<const std::uint8_t> report) {
  // The latency is slept before the lock is taken, so other callers are not held up by it.
  if (options_.latency.count() > 0) std::this_thread::sleep_for(options_.latency);
  return changeImage([&] { return acceptReport(generation, report); });
}

// Called with mutex_ held through changeImage. The generation and unplug-after checks come before
// the send counter, so fail-send counts only reports that reached a live mouse. The failing send
// is counted but dropped. Data frames with no pending write are counted yet still accepted, while
// an unknown report ID is refused.
bool SimulatedMouse::acceptReport(std::uint64_t generation, std::span<const std::uint8_t> report) {
  if (!alive(generation) || !countReport()) return false;
  ++counters_.sent;
  if (counters_.sent == options_.failSend) return false;
  if (report.size() != kFeatureReportLength) return false;
  Frame frame{};
  std::ranges::copy(report, frame.begin());
  if (frame[0] == kCommandReportId) {
    runCommand(frame);
  } else if (frame[0] == kDataReportId) {
    if (writeRemaining_ == 0) {
      ++counters_.unexpectedDataFrames;
      return true;
    }
    // The last frame of a range uses only what remains: with 3 bytes remaining, only frame[1] to
    // frame[3] are written and the range ends.
    const auto length = std::min(writeRemaining_, kPayloadLength);
    for (std::size_t i = 0; i < length; ++i) writeImageByte(writeOffset_ + i, frame[1 + i]);
    writeOffset_ += length;
    writeRemaining_ -= length;
  } else {
    return false;
  }
  return true;
}

// The caller must pass a full-length report whose first byte is the data report ID, and the
// payload is copied in after it. fail-answer drops the piece it would have returned, so the next
// read gets the following piece. With nothing queued, a zero payload is returned and counted as
// unexpected.
bool SimulatedMouse::answer(std::uint64_t generation, std::span<std::uint8_t> report) {
  if (options_.latency.count() > 0) std::this_thread::sleep_for(options_.latency);
  std::lock_guard lock(mutex_);
  if (!alive(generation) || !countReport()) return false;
  ++counters_.answersRead;
  if (counters_.answersRead == options_.failAnswer) {
    if (!answers_.empty()) answers_.pop_front();
    return false;
  }
  if (report.size() != kFeatureReportLength || report[0] != kDataReportId) return false;
  Payload piece{};
  if (answers_.empty()) {
    ++counters_.unexpectedAnswers;
  } else {
    piece = answers_.front();
    answers_.pop_front();
  }
  std::ranges::copy(piece, report.begin() + 1);
  return true;
}

InputReadResult SimulatedMouse::waitForInput(std::uint64_t generation, std::span<std::uint8_t> buffer,
                                             std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Wakes on a queued report, an unplug, a reconnect or the timeout. A dead generation wins over a
  // queued report, and a report longer than buffer is cut to fit.
  inputArrived_.wait_for(lock, timeout,
                         [&] { return !alive(generation) || !inputReports_.empty(); });
  if (!alive(generation)) return {InputReadStatus::Gone, 0};
  if (inputReports_.empty()) return {InputReadStatus::Timeout, 0};
  const auto report = inputReports_.front();
  inputReports_.pop_front();
  const auto length = std::min(buffer.size(), report.size());
  std::copy_n(report.begin(), length, buffer.begin());
  return {InputReadStatus::Report, length};
}

void SimulatedMouse::sendStatus(std::uint8_t status) {
  std::lock_guard lock(mutex_);
  inputReports_.push_back({kStatusReportId, 0x00, 0x00, status});
  inputArrived_.notify_all();
}

void SimulatedMouse::pressDpiButton(std::uint8_t status) {
  changeImage([&] {
    // Levels are (image byte 43 & 7) + 1. Status 2 steps down and any other status steps up,
    // wrapping around. Example: low bits 3 give 4 levels, so from level 0 status 2 goes to 3 and
    // any other status goes to 1. The status report is queued after the image lock is released.
    const unsigned levels = (image_[43] & 0x07u) + 1;
    const unsigned current = image_[image::offset::kCurrentDpiLevel] % levels;
    const unsigned next = status == 2 ? (current + levels - 1) % levels : (current + 1) % levels;
    image_[image::offset::kCurrentDpiLevel] = static_cast<std::uint8_t>(next);
    image::storeChecksum(std::span(image_).subspan(image::kUserSection.offset, image::kUserSection.size));
    pressedStatus_ = status;
    return true;
  });
  sendStatus(status);
}

void SimulatedMouse::pressProfileButton() {
  changeImage([&] {
    auto& mode = image_[image::offset::kModeAndProfile];
    // Keeps the high nibble and sets the low nibble to 1 when it was 0, or to 0 otherwise: 0x20
    // becomes 0x21, and 0x23 becomes 0x20.
    mode = static_cast<std::uint8_t>((mode & 0xF0u) | ((mode & 0x0Fu) == 0 ? 1u : 0u));
    image::storeChecksum(std::span(image_).subspan(image::kUserSection.offset, image::kUserSection.size));
    pressedStatus_ = 8;
    return true;
  });
  sendStatus(8);
}

void SimulatedMouse::releaseButton() { sendStatus(0); }

void SimulatedMouse::unplug() {
  std::lock_guard lock(mutex_);
  // The generation is not raised here. Open devices fail because present_ is false, and plugIn
  // raises the generation afterwards so they stay dead.
  present_ = false;
  inputArrived_.notify_all();
}

void SimulatedMouse::plugIn() {
  std::lock_guard lock(mutex_);
  present_ = true;
  ++generation_;
  // Clearing the count and turning unplug-after off keeps a mouse unplugged by that fault from
  // dropping out again at once.
  reportsSeen_ = 0;
  options_.unplugAfterReports = 0;
}

std::vector<std::uint8_t> SimulatedMouse::image() const {
  std::lock_guard lock(mutex_);
  return {image_.begin(), image_.end()};
}

void SimulatedMouse::setImage(std::span<const std::uint8_t> image) {
  // Going through changeImage lets the sink see an image set from outside.
  changeImage([&] { return std::copy_n(image.begin(), std::min(image.size(), image_.size()), image_.begin()); });
}

std::uint8_t SimulatedMouse::dataMemory(std::uint16_t address) const {
  std::lock_guard lock(mutex_);
  return dataMemory_[address];
}

SimulatedMouseCounters SimulatedMouse::counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

namespace {

// Captures the mouse's generation when it is opened and passes it on every call. After a reconnect
// or replug the device fails, and a fresh open is needed.
class SimulatedDevice final : public HidDevice {
public:
  SimulatedDevice(std::shared_ptr<SimulatedMouse> mouse, HidInterfaceInfo info)
      : mouse_(std::move(mouse)), info_(std::move(info)), generation_(mouse_->generation()) {}

  const HidInterfaceInfo& info() const override { return info_; }
  bool sendFeatureReport(std::span<const std::uint8_t> report) override {
    return mouse_->handleReport(generation_, report);
  }
  bool getFeatureReport(std::span<std::uint8_t> report) override {
    return mouse_->answer(generation_, report);
  }
  InputReadResult readInputReport(std::span<std::uint8_t> buffer,
                                  std::chrono::milliseconds timeout) override {
    return mouse_->waitForInput(generation_, buffer, timeout);
  }

private:
  std::shared_ptr<SimulatedMouse> mouse_;
  HidInterfaceInfo info_;
  std::uint64_t generation_;
};

}  // namespace

SimulatedBackend::SimulatedBackend(std::shared_ptr<SimulatedMouse> mouse) : mouse_(std::move(mouse)) {}

std::vector<HidInterfaceInfo> SimulatedBackend::enumerate() {
  std::vector<HidInterfaceInfo> result;
  {
    std::lock_guard lock(mutex_);
    result = others_;
  }
  if (mouse_->present()) {
    const auto& options = mouse_->options();
    // The identifier includes the generation, so the listed entry changes after each reconnect or
    // replug.
    result.push_back({std::string(kSimulatedMousePath),
                      "sim:mouse#" + std::to_string(mouse_->generation()), options.vendorId,
                      options.productId, kFeatureReportLength, 4, true});
  }
  return result;
}

std::shared_ptr<HidDevice> SimulatedBackend::open(const HidInterfaceInfo& interface) {
  // Only the simulated path opens, and only while the mouse is present. Every other listed
  // interface gives null.
  if (interface.path != kSimulatedMousePath || !mouse_->present()) return nullptr;
  return std::make_shared<SimulatedDevice>(mouse_, interface);
}

void SimulatedBackend::addOtherInterface(HidInterfaceInfo info) {
  std::lock_guard lock(mutex_);
  others_.push_back(std::move(info));
}

void SimulatedBackend::removeOtherInterface(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Removes every interface with that path; an unknown path changes nothing.
  std::erase_if(others_, [&](const HidInterfaceInfo& info) { return info.path == path; });
}

}  // namespace qmtr::device
