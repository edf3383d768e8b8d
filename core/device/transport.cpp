/*
 * Turns the program's device operations into HID feature reports on one open device: command
 * frames carrying a command and six parameter bytes, data frames carrying a payload, and answer
 * reads. Each exchanging operation first builds an Exchange, so operations from different threads
 * run one after another and a nested call on the same thread gets Busy, while linkMutex_
 * separately guards the device pointer, link state and trace. Writing operations also need
 * writesAllowed(). Multi-frame transfers stage bytes in pieceBuffer_, and every frame sent or
 * received goes to the trace.
 */
#include "core/device/transport.h"

#include <algorithm>

namespace qmtr::device {

namespace {

// Filler for bytes no answer supplied: answers, the piece buffer and read destinations start out
// holding it.
constexpr std::uint8_t kNoByte = 0xFF;

// Besides matching vendor and product id, an interface must report exactly kFeatureReportLength as
// its feature report length.
bool qualifies(const HidInterfaceInfo& info, std::uint16_t vendorId, std::uint16_t productId) {
  return info.featureReportLength == kFeatureReportLength && info.vendorId == vendorId &&
         info.productId == productId;
}

}  // namespace

// Serialises exchanges across threads. A second exchange started on the same
// thread (the window pumping events inside a transfer) is refused instead of
// deadlocking or slipping frames between another exchange's frames.
class Transport::Exchange {
public:
  // When this thread already owns the exchange, the constructor returns without locking, so
  // acquired() is false and the caller reports Busy instead of locking a mutex it already holds.
  explicit Exchange(Transport& transport) : transport_(transport) {
    if (transport_.exchangeOwner_.load() == std::this_thread::get_id()) return;
    lock_ = std::unique_lock(transport_.exchangeMutex_);
    transport_.exchangeOwner_.store(std::this_thread::get_id());
  }
  ~Exchange() {
    // Only the instance that took the lock clears the owner, so a refused nested Exchange leaves
    // the outer one's ownership in place.
    if (lock_.owns_lock()) transport_.exchangeOwner_.store(std::thread::id{});
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  bool acquired() const { return lock_.owns_lock(); }

private:
  Transport& transport_;
  std::unique_lock<std::mutex> lock_;
};

Transport::Transport(HidBackend& backend) : backend_(backend) { pieceBuffer_.fill(kNoByte); }

void Transport::setTrace(std::shared_ptr<FrameTrace> trace) {
  std::lock_guard lock(linkMutex_);
  trace_ = std::move(trace);
}

void Transport::setBusyIndicator(BusyIndicator* indicator) { busy_ = indicator; }

std::vector<HidInterfaceInfo> Transport::enumerateInterfaces() { return backend_.enumerate(); }

// Counts only interfaces marked openable, whatever their ids.
int Transport::CountHidInterfaces() {
  const auto interfaces = backend_.enumerate();
  return static_cast<int>(std::ranges::count_if(interfaces, &HidInterfaceInfo::openable));
}

bool Transport::OpenDevice(std::uint16_t vendorId, std::uint16_t productId) {
  Exchange exchange(*this);
  if (!exchange.acquired()) return false;
  // Cleared first, so when nothing qualifies no error remains; when interfaces qualify but none
  // opens, it holds the backend error of the last one tried, which is the earliest enumerated.
  openError_ = {};
  const auto interfaces = backend_.enumerate();
  // When two interfaces qualify, the one enumerated last wins.
  for (auto it = interfaces.rbegin(); it != interfaces.rend(); ++it) {
    const auto& info = *it;
    if (!qualifies(info, vendorId, productId)) continue;
    // A failed open leaves device_ and state_ untouched, so an existing link stays as it was; only
    // a successful open replaces it.
    auto opened = backend_.open(info);
    if (!opened) {
      openError_ = backend_.lastOpenError();
      continue;
    }
    openError_ = {};
    std::lock_guard lock(linkMutex_);
    device_ = std::move(opened);
    state_ = LinkState{true, info.vendorId, info.productId, info.featureReportLength,
                       info.inputReportLength, info.path, info.physicalId};
    return true;
  }
  return false;
}

void Transport::closeLink() {
  std::lock_guard lock(linkMutex_);
  // Exchanges that already copied the device pointer keep the old device alive through their
  // shared_ptr until they return.
  device_.reset();
  state_ = LinkState{};
}

bool Transport::isOpen() const {
  std::lock_guard lock(linkMutex_);
  return device_ != nullptr;
}

LinkState Transport::linkState() const {
  std::lock_guard lock(linkMutex_);
  return state_;
}

std::shared_ptr<HidDevice> Transport::device() const {
  std::lock_guard lock(linkMutex_);
  return device_;
}

void Transport::trace(TraceDirection direction, std::span<const std::uint8_t> bytes) {
  std::shared_ptr<FrameTrace> trace;
  {
    std::lock_guard lock(linkMutex_);
    // Copied under the lock and recorded outside it, so recording never holds linkMutex_ and
    // setTrace may swap the trace meanwhile.
    trace = trace_;
  }
  if (trace) trace->record(direction, bytes);
}

void Transport::showBusy() {
  if (busy_ != nullptr) busy_->showBusy();
}

void Transport::hideBusy() {
  if (busy_ != nullptr) busy_->hideBusy();
}

LinkResult Transport::sendFrame(HidDevice& device, const Frame& frame) {
  // Traced before sending, so a frame the device refused still appears in the trace.
  trace(TraceDirection::Sent, frame);
  return device.sendFeatureReport(frame) ? LinkResult::ok() : LinkError::SendFailed;
}

LinkResult Transport::sendCommandFrame(HidDevice& device, Command command, std::uint8_t p2,
                                       std::uint8_t p3, std::uint8_t p4, std::uint8_t p5,
                                       std::uint8_t p6, std::uint8_t p7) {
  const Frame frame{kCommandReportId, static_cast<std::uint8_t>(command), p2, p3, p4, p5, p6, p7};
  return sendFrame(device, frame);
}

Answer Transport::readAnswer(HidDevice& device) {
  Answer answer;
  // Each answer starts from filler; the report's first byte is the data report id and only the
  // bytes after it are payload. A failed read is not traced and leaves the answer all filler.
  pieceBuffer_.fill(kNoByte);
  Frame report{kDataReportId};
  if (device.getFeatureReport(report)) {
    trace(TraceDirection::Received, report);
    std::copy(report.begin() + 1, report.end(), pieceBuffer_.begin());
  } else {
    answer.result = LinkError::AnswerFailed;
  }
  answer.bytes = pieceBuffer_;
  return answer;
}

LinkResult Transport::SendCommand(Command command, std::uint8_t p2, std::uint8_t p3,
                                  std::uint8_t p4, std::uint8_t p5) {
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  // Raw write commands are held to the same gate as the dedicated write methods.
  const bool writes = command == Command::WriteXData || command == Command::WriteImageBytes ||
                      command == Command::WriteImageRange;
  if (writes && !writesAllowed()) return LinkError::NotAccepted;
  return sendCommandFrame(*dev, command, p2, p3, p4, p5);
}

LinkResult Transport::SendData(const Payload& data) {
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  if (!writesAllowed()) return LinkError::NotAccepted;
  Frame frame{kDataReportId};
  std::ranges::copy(data, frame.begin() + 1);
  return sendFrame(*dev, frame);
}

Answer Transport::ReadAnswer() {
  Exchange exchange(*this);
  Answer answer;
  // Filled before the early returns, so a Busy or NotOpen answer also holds only filler.
  answer.bytes.fill(kNoByte);
  if (!exchange.acquired()) {
    answer.result = LinkError::Busy;
    return answer;
  }
  const auto dev = device();
  if (!dev) {
    answer.result = LinkError::NotOpen;
    return answer;
  }
  return readAnswer(*dev);
}

LinkResult Transport::WriteImageByte(std::size_t offset, std::span<const std::uint8_t> bytes) {
  // Checked before taking the exchange; the byte count travels in the last parameter, so an empty
  // span is refused.
  if (bytes.empty() || bytes.size() > kSectionPieceLength) return LinkError::BadArgument;
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  if (!writesAllowed()) return LinkError::NotAccepted;
  // Unused data positions stay zero. Example: offset 300 with two bytes sends offset byte 44 (300
  // − 256), the two bytes, a zero, and count 2.
  std::array<std::uint8_t, kSectionPieceLength> data{};
  std::ranges::copy(bytes, data.begin());
  showBusy();
  // Command 5 carries one offset byte: offsets above 255 wrap.
  const auto result = sendCommandFrame(*dev, Command::WriteImageBytes, kWriteBytesSubCode,
                                       lowByte(static_cast<unsigned>(offset)), data[0], data[1],
                                       data[2], static_cast<std::uint8_t>(bytes.size()));
  hideBusy();
  return result;
}

// Sends exactly four bytes under its own sub-code with no count byte; its offset wraps at 256 the
// same way.
LinkResult Transport::WriteImageQuad(std::size_t offset, std::span<const std::uint8_t, 4> bytes) {
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  if (!writesAllowed()) return LinkError::NotAccepted;
  showBusy();
  const auto result = sendCommandFrame(*dev, Command::WriteImageBytes, kWriteQuadSubCode,
                                       lowByte(static_cast<unsigned>(offset)), bytes[0], bytes[1],
                                       bytes[2], bytes[3]);
  hideBusy();
  return result;
}

LinkResult Transport::WriteSectionBytes(std::size_t start, std::span<const std::uint8_t> source) {
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  // Refilled only here, before the loop, which is why a short last piece carries bytes of the
  // piece before.
  pieceBuffer_.fill(kNoByte);
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  if (!writesAllowed()) return LinkError::NotAccepted;
  const auto count = source.size();
  std::size_t written = 0;
  // Piece i goes to start + i * kSectionPieceLength and only the low byte of that sum is sent, so
  // a section crossing a 256 boundary wraps onto lower offsets. A failed send stops at once,
  // reporting the piece index and the bytes written before it.
  for (std::size_t i = 0; i < pieceCount(count, kSectionPieceLength); ++i) {
    showBusy();
    const auto length = pieceLength(count, kSectionPieceLength, i);
    // Bytes past a short last piece are left over from the piece before.
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(i * kSectionPieceLength), length,
                pieceBuffer_.begin());
    const auto sent = sendCommandFrame(
        *dev, Command::WriteImageBytes, kWriteBytesSubCode,
        lowByte(static_cast<unsigned>(start + kSectionPieceLength * i)), pieceBuffer_[0],
        pieceBuffer_[1], pieceBuffer_[2], static_cast<std::uint8_t>(length));
    if (!sent) return LinkResult::stoppedAfter(sent.error(), i, written);
    written += length;
  }
  return LinkResult::ok();
}

LinkResult Transport::WriteImageRange(std::size_t start, std::span<const std::uint8_t> source) {
  // Start and count each travel as a high and a low byte; for example 40 bytes at 0x0100 announce
  // 0x01, 0x00, 0x00, 0x28.
  if (start + source.size() > 0xFFFF) return LinkError::BadArgument;
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  pieceBuffer_.fill(kNoByte);
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  if (!writesAllowed()) return LinkError::NotAccepted;
  const auto count = static_cast<unsigned>(source.size());
  const auto first = static_cast<unsigned>(start);
  const auto announced = sendCommandFrame(*dev, Command::WriteImageRange, highByte(first),
                                          lowByte(first), highByte(count), lowByte(count));
  // A failed announcement ends the call before any data frame is sent.
  if (!announced) return announced;
  // The mouse places each data frame after the last one it took, so a frame
  // sent after a lost one would land seven bytes early: stop at the first.
  std::size_t written = 0;
  for (std::size_t i = 0; i < pieceCount(count, kPayloadLength); ++i) {
    showBusy();
    const auto length = pieceLength(count, kPayloadLength, i);
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(i * kPayloadLength), length,
                pieceBuffer_.begin());
    // Each data frame carries the whole buffer: past a short last piece it holds bytes of the
    // piece before, or filler when there was only one piece.
    Frame frame{kDataReportId};
    std::ranges::copy(pieceBuffer_, frame.begin() + 1);
    const auto sent = sendFrame(*dev, frame);
    if (!sent) return LinkResult::stoppedAfter(sent.error(), i + 1, written);
    written += length;
  }
  return LinkResult::ok();
}

LinkResult Transport::readPieces(HidDevice& device, std::span<std::uint8_t> destination,
                                 bool showBusyPerPiece) {
  // Answer i lands at destination offset i * kPayloadLength and only pieceLength bytes of it are
  // kept, so the tail of a short last answer is dropped. Pieces read before a failure stay in the
  // destination.
  const auto count = destination.size();
  // A failed answer ends the read: what follows could no longer be placed
  // with certainty, and the caller takes nothing from a failed read anyway.
  // The next command frame ends the exchange on the mouse's side.
  for (std::size_t i = 0; i < pieceCount(count, kPayloadLength); ++i) {
    if (showBusyPerPiece) showBusy();
    const auto answer = readAnswer(device);
    if (!answer.result) return answer.result;
    const auto length = pieceLength(count, kPayloadLength, i);
    std::copy_n(answer.bytes.begin(), length,
                destination.begin() + static_cast<std::ptrdiff_t>(i * kPayloadLength));
  }
  return LinkResult::ok();
}

LinkResult Transport::ReadImageRange(std::size_t start, std::span<std::uint8_t> destination,
                                     bool showBusyPerPiece) {
  if (start + destination.size() > 0xFFFF) return LinkError::BadArgument;
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  // With per-piece busy display the destination is not prefilled, so after a failure bytes past
  // what was read keep their earlier contents; otherwise they read as filler.
  if (!showBusyPerPiece) std::ranges::fill(destination, kNoByte);
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  const auto count = static_cast<unsigned>(destination.size());
  const auto first = static_cast<unsigned>(start);
  const auto result = sendCommandFrame(*dev, Command::ReadImageRange, highByte(first),
                                       lowByte(first), highByte(count), lowByte(count));
  if (!result) return result;
  return readPieces(*dev, destination, showBusyPerPiece);
}

LinkResult Transport::ReadImageShort(std::size_t start, std::span<std::uint8_t> destination) {
  // The length goes in a single parameter byte and the start in two, hence these limits; unlike
  // ReadImageRange, start plus length past 0xFFFF is not refused.
  if (destination.empty() || destination.size() > 0xFF || start > 0xFFFF) {
    return LinkError::BadArgument;
  }
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  std::ranges::fill(destination, kNoByte);
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  const auto first = static_cast<unsigned>(start);
  const auto result = sendCommandFrame(*dev, Command::ReadImageShort, highByte(first),
                                       lowByte(first), 0x00,
                                       static_cast<std::uint8_t>(destination.size()));
  if (!result) return result;
  return readPieces(*dev, destination, false);
}

LinkResult Transport::WriteXData(std::uint16_t address, std::uint8_t value) {
  Exchange exchange(*this);
  if (!exchange.acquired()) return LinkError::Busy;
  const auto dev = device();
  if (!dev) return LinkError::NotOpen;
  if (!writesAllowed()) return LinkError::NotAccepted;
  // The address goes high byte first, then the value; the last parameter is zero.
  return sendCommandFrame(*dev, Command::WriteXData, highByte(address), lowByte(address), value,
                          0x00);
}

XDataAnswer Transport::ReadXData(std::uint16_t address) {
  Exchange exchange(*this);
  if (!exchange.acquired()) return {LinkError::Busy};
  const auto dev = device();
  if (!dev) return {LinkError::NotOpen};
  XDataAnswer answer;
  // Announces a one-byte read; the value is the first payload byte of the answer, which is filler
  // when that read fails.
  answer.result = sendCommandFrame(*dev, Command::ReadXData, highByte(address), lowByte(address),
                                   0x00, 0x01);
  if (!answer.result) return answer;
  const auto reply = readAnswer(*dev);
  answer.result = reply.result;
  answer.value = reply.bytes[0];
  return answer;
}

InputReadResult Transport::ReadInputReport(std::span<std::uint8_t> buffer,
                                           std::chrono::milliseconds timeout) {
  // Takes no Exchange, so the status reader's polling neither waits for nor is refused by an
  // exchange in progress; the copied shared_ptr keeps the device alive if closeLink runs during
  // the read.
  const auto dev = device();
  if (!dev) return {InputReadStatus::Gone, 0};
  const auto result = dev->readInputReport(buffer, timeout);
  if (result.status == InputReadStatus::Report) {
    // The traced span is clamped to the buffer in case the reported size exceeds it.
    trace(TraceDirection::Input, buffer.first(std::min(result.size, buffer.size())));
  }
  return result;
}

}  // namespace qmtr::device
