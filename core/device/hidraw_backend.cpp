#include "core/device/hidraw_backend.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/device/report_descriptor.h"

namespace qmtr::device {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNodePrefix = "hidraw";
constexpr std::string_view kHidIdKey = "HID_ID=";

// The kernel caps descriptors at 4 KiB; the cap here only bounds what a
// strange sysfs tree can make us read.
constexpr std::size_t kMaxSysfsFileSize = 64 * 1024;

constexpr int kOwnHolderRetries = 10;
constexpr auto kOwnHolderWait = std::chrono::milliseconds(25);

// The length of a feature report travels in the ioctl request number.
constexpr std::size_t kMaxFeatureReportLength = (std::size_t{1} << _IOC_SIZEBITS) - 1;

template <typename Call>
auto retryOnInterrupt(Call call) {
  decltype(call()) rc;
  do {
    rc = call();
  } while (rc < 0 && errno == EINTR);
  return rc;
}

// "hidraw12" -> 12; nullopt for anything else in the class folder.
std::optional<unsigned> nodeNumber(std::string_view name) {
  if (!name.starts_with(kNodePrefix) || name.size() == kNodePrefix.size()) return std::nullopt;
  const std::string_view digits = name.substr(kNodePrefix.size());
  unsigned number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

std::optional<std::string> readSmallFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string content;
  content.resize(kMaxSysfsFileSize + 1);
  file.read(content.data(), static_cast<std::streamsize>(content.size()));
  if (file.bad()) return std::nullopt;
  const auto got = static_cast<std::size_t>(file.gcount());
  if (got > kMaxSysfsFileSize) return std::nullopt;
  content.resize(got);
  return content;
}

std::optional<std::uint32_t> parseHex(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct UsbIds {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
};

// The HID device's uevent carries "HID_ID=BBBB:VVVVVVVV:PPPPPPPP": bus,
// vendor and product in hex, the ids zero-padded to 32 bits.
std::optional<UsbIds> parseHidId(std::string_view uevent) {
  while (!uevent.empty()) {
    const std::size_t lineEnd = std::min(uevent.find('\n'), uevent.size());
    const std::string_view line = uevent.substr(0, lineEnd);
    uevent.remove_prefix(std::min(lineEnd + 1, uevent.size()));
    if (!line.starts_with(kHidIdKey)) continue;

    const std::string_view value = line.substr(kHidIdKey.size());
    const std::size_t first = value.find(':');
    const std::size_t second = value.find(':', first == std::string_view::npos ? 0 : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
    const auto bus = parseHex(value.substr(0, first));
    const auto vendor = parseHex(value.substr(first + 1, second - first - 1));
    const auto product = parseHex(value.substr(second + 1));
    if (!bus || !vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) return std::nullopt;
    return UsbIds{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
  }
  return std::nullopt;
}

}  // namespace

HidrawBackend::HidrawBackend(fs::path sysRoot, fs::path devDir)
    : sysRoot_(std::move(sysRoot)), devDir_(std::move(devDir)) {}

std::vector<HidInterfaceInfo> HidrawBackend::enumerate() {
  std::vector<std::pair<unsigned, HidInterfaceInfo>> found;
  std::error_code ec;
  for (fs::directory_iterator it(sysRoot_ / "class" / "hidraw", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto number = nodeNumber(name);
    if (!number) continue;

    // The node's `device` link leads to the HID device; its resolved path
    // names the plugged interface and stays put until it is unplugged.
    std::error_code linkError;
    const fs::path hidDevice = fs::canonical(it->path() / "device", linkError);
    if (linkError) continue;
    const auto uevent = readSmallFile(hidDevice / "uevent");
    const auto ids = uevent ? parseHidId(*uevent) : std::nullopt;
    if (!ids) continue;

    HidInterfaceInfo info;
    info.path = (devDir_ / name).string();
    info.physicalId = hidDevice.string();
    info.vendorId = ids->vendor;
    info.productId = ids->product;
    if (const auto descriptor = readSmallFile(hidDevice / "report_descriptor")) {
      const auto parsed = parseReportDescriptor(std::span(
          reinterpret_cast<const std::uint8_t*>(descriptor->data()), descriptor->size()));
      info.featureReportLength = parsed.lengths.feature;
      info.inputReportLength = parsed.lengths.input;
    }
    info.openable = ::access(info.path.c_str(), R_OK | W_OK) == 0;
    found.emplace_back(*number, std::move(info));
  }

  // Directory order is arbitrary; node order keeps enumeration repeatable.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<HidInterfaceInfo> interfaces;
  interfaces.reserve(found.size());
  for (auto& entry : found) interfaces.push_back(std::move(entry.second));
  return interfaces;
}

std::shared_ptr<HidDevice> HidrawBackend::open(const HidInterfaceInfo& interface) {
  lastOpenError_ = {};
  // Non-blocking so that a read after poll can never hang; the feature
  // report ioctls ignore the flag and always wait for the device.
  const int fd = retryOnInterrupt(
      [&] { return ::open(interface.path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK); });
  if (fd < 0) {
    lastOpenError_.message = "Cannot open " + interface.path + ": " + std::strerror(errno) + ".";
    return nullptr;
  }
  const auto refuse = [&](OpenError error) -> std::shared_ptr<HidDevice> {
    ::close(fd);
    lastOpenError_ = std::move(error);
    return nullptr;
  };

  // Two programs sending frames to one mouse interleave their exchanges and
  // corrupt each other's transfers, so the node belongs to one open at a time.
  auto locked = lockDescriptor(fd, interface.path);
  // A descriptor this program closed a moment ago may still be held by its
  // status reader, which lets go within one read timeout.
  for (int retry = 0; locked.busy && locked.holderPid == ::getpid() && retry < kOwnHolderRetries; ++retry) {
    std::this_thread::sleep_for(kOwnHolderWait);
    locked = lockDescriptor(fd, interface.path);
  }
  if (locked.busy) return refuse(mouseInUse(locked.holderPid));
  if (!locked.ok()) return refuse({locked.error + ".", std::nullopt});

  hidraw_devinfo raw{};
  const int rc = retryOnInterrupt([&] { return ::ioctl(fd, HIDIOCGRAWINFO, &raw); });
  if (rc < 0 || static_cast<std::uint16_t>(raw.vendor) != interface.vendorId ||
      static_cast<std::uint16_t>(raw.product) != interface.productId) {
    return refuse({interface.path + " is no longer the device that was found there.", std::nullopt});
  }
  return std::make_shared<HidrawDevice>(fd, interface);
}

HidrawDevice::HidrawDevice(int fd, HidInterfaceInfo info) : fd_(fd), info_(std::move(info)) {}

HidrawDevice::~HidrawDevice() {
  // Linux releases the descriptor even when close is interrupted, so no retry.
  ::close(fd_);
}

bool HidrawDevice::sendFeatureReport(std::span<const std::uint8_t> report) {
  if (report.empty() || report.size() > kMaxFeatureReportLength) return false;
  // Drivers differ in the count they return on success; failures are errors.
  const int rc = retryOnInterrupt(
      [&] { return ::ioctl(fd_, HIDIOCSFEATURE(report.size()), report.data()); });
  return rc >= 0;
}

bool HidrawDevice::getFeatureReport(std::span<std::uint8_t> report) {
  if (report.empty() || report.size() > kMaxFeatureReportLength) return false;
  const int rc = retryOnInterrupt(
      [&] { return ::ioctl(fd_, HIDIOCGFEATURE(report.size()), report.data()); });
  // A short answer would leave stale bytes at the end of the buffer.
  return rc >= 0 && static_cast<std::size_t>(rc) == report.size();
}

InputReadResult HidrawDevice::readInputReport(std::span<std::uint8_t> buffer,
                                              std::chrono::milliseconds timeout) {
  if (buffer.empty()) return {InputReadStatus::Gone, 0};

  pollfd waiting{fd_, POLLIN, 0};
  const auto timeoutMs =
      static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
  const int ready = ::poll(&waiting, 1, timeoutMs);
  if (ready < 0) {
    // A signal cut the wait short: the caller simply waits again.
    return {errno == EINTR ? InputReadStatus::Timeout : InputReadStatus::Gone, 0};
  }
  if (ready == 0) return {InputReadStatus::Timeout, 0};

  // Reports queued before an unplug are still delivered; once drained the
  // node reports the error.
  if ((waiting.revents & POLLIN) == 0) {
    const bool dead = (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    return {dead ? InputReadStatus::Gone : InputReadStatus::Timeout, 0};
  }
  const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
  if (got > 0) return {InputReadStatus::Report, static_cast<std::size_t>(got)};
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    return {InputReadStatus::Timeout, 0};
  }
  // EIO or ENODEV after an unplug, or end of file: the node is finished.
  return {InputReadStatus::Gone, 0};
}

std::unique_ptr<HidBackend> makeSystemHidBackend() { return std::make_unique<HidrawBackend>(); }

}  // namespace qmtr::device
