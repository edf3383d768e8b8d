// The kernel's side of one hidraw node, for tests of the real backend. Every
// rule here is the hidraw driver's: the report ID travels in byte 0 of a
// feature report and its length in the ioctl request number; lengths below 2
// or above the HID buffer are refused; reads hand out one whole input report
// each and say EAGAIN on a non-blocking descriptor with nothing queued; once
// the device is gone, queued reports are still read, then reads fail with
// EIO, ioctls with ENODEV, poll reports POLLERR | POLLHUP, and the node and
// its sysfs entry disappear, as udev removes them.
#include "tests/hidraw/preload/hidraw_node_shim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/device/simulated_mouse.h"

namespace {

using qmtr::device::InputReadStatus;
using qmtr::device::SimulatedMouse;

// The hidraw driver's limits (HID_MAX_BUFFER_SIZE, HID_MAX_DESCRIPTOR_SIZE).
constexpr std::size_t kMaxBuffer = 16384;
constexpr std::size_t kMaxDescriptor = 4096;
constexpr auto kPollSlice = std::chrono::milliseconds(5);

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

struct OpenNode {
  std::uint64_t generation = 0;
  bool nonBlocking = false;
  std::deque<std::vector<std::uint8_t>> queued;  // reports poll saw before read took them
};

struct Node {
  std::string path;
  std::string sysfsLink;
  std::vector<std::uint8_t> descriptor;
  std::shared_ptr<SimulatedMouse> mouse;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  bool removed = false;
};

std::mutex stateMutex;
std::unique_ptr<Node> node;                        // guarded by stateMutex
std::map<int, std::shared_ptr<OpenNode>> opened;   // guarded by stateMutex

// The node as udev leaves it after an unplug: gone from /dev and from sysfs.
void removeIfUnplugged() {
  if (!node || node->removed || node->mouse->present()) return;
  node->removed = true;
  ::unlink(node->path.c_str());
  if (!node->sysfsLink.empty()) ::unlink(node->sysfsLink.c_str());
}

// After any call that reached the mouse: an unplug it caused takes the node away at once.
void settle() {
  std::lock_guard lock(stateMutex);
  removeIfUnplugged();
}

struct Target {
  std::shared_ptr<SimulatedMouse> mouse;
  std::shared_ptr<OpenNode> open;
  std::vector<std::uint8_t> descriptor;
  std::uint16_t vendor = 0, product = 0;
};

std::optional<Target> targetOf(int fd) {
  std::lock_guard lock(stateMutex);
  const auto it = opened.find(fd);
  if (it == opened.end() || !node) return std::nullopt;
  removeIfUnplugged();
  return Target{node->mouse, it->second, node->descriptor, node->vendor, node->product};
}

bool alive(const Target& target) {
  return target.mouse->present() && target.mouse->generation() == target.open->generation;
}

int fail(int error) {
  errno = error;
  return -1;
}

int openNode(const char* path, int flags, int fd) {
  if (fd < 0 || path == nullptr) return fd;
  std::lock_guard lock(stateMutex);
  if (!node || node->path != path) return fd;
  auto entry = std::make_shared<OpenNode>();
  entry->generation = node->mouse->generation();
  entry->nonBlocking = (flags & O_NONBLOCK) != 0;
  opened[fd] = std::move(entry);
  return fd;
}

bool refusedOpen(const char* path) {
  std::lock_guard lock(stateMutex);
  if (!node || path == nullptr || node->path != path) return false;
  removeIfUnplugged();
  return !node->mouse->present();
}

int featureIoctl(const Target& target, unsigned long request, std::uint8_t* buffer) {
  const std::size_t length = _IOC_SIZE(request);
  if (length > kMaxBuffer || length < 2) return fail(EINVAL);
  const std::span<std::uint8_t> report(buffer, length);
  if (_IOC_NR(request) == _IOC_NR(HIDIOCSFEATURE(0))) {
    // The bus either takes the whole report or stalls it.
    return target.mouse->handleReport(target.open->generation, report) ? static_cast<int>(length) : fail(EPIPE);
  }
  // The report number the caller put in byte 0 selects the report; the
  // answer comes back with it in byte 0.
  return target.mouse->answer(target.open->generation, report) ? static_cast<int>(length) : fail(EPIPE);
}

int hidrawIoctl(const Target& target, unsigned long request, void* argument) {
  if (_IOC_TYPE(request) != 'H') return fail(ENOTTY);
  if (!alive(target)) return fail(ENODEV);
  if (_IOC_DIR(request) == (_IOC_WRITE | _IOC_READ) &&
      (_IOC_NR(request) == _IOC_NR(HIDIOCSFEATURE(0)) || _IOC_NR(request) == _IOC_NR(HIDIOCGFEATURE(0)))) {
    return featureIoctl(target, request, static_cast<std::uint8_t*>(argument));
  }
  switch (request) {
    case HIDIOCGRDESCSIZE:
      *static_cast<int*>(argument) = static_cast<int>(target.descriptor.size());
      return 0;
    case HIDIOCGRDESC: {
      auto* descriptor = static_cast<hidraw_report_descriptor*>(argument);
      if (descriptor->size > kMaxDescriptor - 1) return fail(EINVAL);
      std::copy_n(target.descriptor.begin(), std::min<std::size_t>(descriptor->size, target.descriptor.size()),
                  descriptor->value);
      return 0;
    }
    case HIDIOCGRAWINFO: {
      auto* info = static_cast<hidraw_devinfo*>(argument);
      info->bustype = BUS_USB;
      info->vendor = static_cast<__s16>(target.vendor);
      info->product = static_cast<__s16>(target.product);
      return 0;
    }
    default:
      return fail(EINVAL);
  }
}

// One report from the open node's own queue or the mouse, waiting up to `timeout`.
InputReadStatus takeReport(const Target& target, std::vector<std::uint8_t>& report,
                           std::chrono::milliseconds timeout) {
  {
    std::lock_guard lock(stateMutex);
    if (!target.open->queued.empty()) {
      report = std::move(target.open->queued.front());
      target.open->queued.pop_front();
      return InputReadStatus::Report;
    }
  }
  std::array<std::uint8_t, 64> buffer{};
  const auto result = target.mouse->waitForInput(target.open->generation, buffer, timeout);
  if (result.status == InputReadStatus::Report) report.assign(buffer.begin(), buffer.begin() + result.size);
  return result.status;
}

ssize_t readNode(const Target& target, void* buffer, std::size_t count) {
  std::vector<std::uint8_t> report;
  auto status = takeReport(target, report, std::chrono::milliseconds(0));
  while (status == InputReadStatus::Timeout && !target.open->nonBlocking) {
    status = takeReport(target, report, std::chrono::milliseconds(100));
  }
  if (status == InputReadStatus::Timeout) return fail(EAGAIN);
  if (status == InputReadStatus::Gone) return fail(EIO);
  const std::size_t length = std::min(count, report.size());
  std::memcpy(buffer, report.data(), length);
  return static_cast<ssize_t>(length);
}

// What poll would say about the node now, or after waiting up to `timeout`.
short nodeEvents(const Target& target, short wanted, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> report;
  const auto status = takeReport(target, report, timeout);
  if (status == InputReadStatus::Gone) return POLLERR | POLLHUP;
  short events = static_cast<short>(wanted & (POLLOUT | POLLWRNORM));  // a hidraw node is always writable
  if (status == InputReadStatus::Report) {
    std::lock_guard lock(stateMutex);
    target.open->queued.push_front(std::move(report));
    events = static_cast<short>(events | (wanted & (POLLIN | POLLRDNORM)));
  }
  return events;
}

// open and open64 alike: the mode argument exists only when a file may be made.
int openIntercepted(const char* name, const char* path, int flags, va_list arguments) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(arguments, mode_t);
  if (refusedOpen(path)) return fail(ENOENT);
  using Open = int (*)(const char*, int, ...);
  const auto real = next<Open>(name);
  return openNode(path, flags, real(path, flags, mode));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int qmtr_shim_attach(const QmtrShimNode* config) {
  qmtr::device::SimulatedMouseOptions options;
  options.vendorId = config->vendor;
  options.productId = config->product;
  std::istringstream words(config->simOptions ? config->simOptions : "");
  for (std::string word; words >> word;) {
    if (qmtr::device::applySimulatedOption(options, word)) return -1;
  }
  auto fresh = std::make_unique<Node>();
  fresh->path = config->nodePath;
  fresh->sysfsLink = config->sysfsLink ? config->sysfsLink : "";
  fresh->descriptor.assign(config->descriptor, config->descriptor + config->descriptorSize);
  fresh->mouse = std::make_shared<SimulatedMouse>(std::span(config->image, config->imageSize), options);
  fresh->vendor = config->vendor;
  fresh->product = config->product;
  std::lock_guard lock(stateMutex);
  node = std::move(fresh);
  return 0;
}

__attribute__((visibility("default"))) void qmtr_shim_detach() {
  std::lock_guard lock(stateMutex);
  node.reset();
}

__attribute__((visibility("default"))) void qmtr_shim_status(uint8_t status) {
  std::lock_guard lock(stateMutex);
  if (node) node->mouse->sendStatus(status);
}

__attribute__((visibility("default"))) void qmtr_shim_unplug() {
  std::lock_guard lock(stateMutex);
  if (!node) return;
  node->mouse->unplug();
  removeIfUnplugged();
}

__attribute__((visibility("default"))) size_t qmtr_shim_image(uint8_t* out, size_t size) {
  std::lock_guard lock(stateMutex);
  if (!node) return 0;
  const auto image = node->mouse->image();
  std::copy_n(image.begin(), std::min(size, image.size()), out);
  return image.size();
}

__attribute__((visibility("default"))) size_t qmtr_shim_open_count() {
  std::lock_guard lock(stateMutex);
  return opened.size();
}

// The calls a hidraw node answers, in place of the C library's.

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = openIntercepted("open", path, flags, arguments);
  va_end(arguments);
  return fd;
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = openIntercepted("open64", path, flags, arguments);
  va_end(arguments);
  return fd;
}

__attribute__((visibility("default"))) int close(int fd) {
  {
    std::lock_guard lock(stateMutex);
    opened.erase(fd);
  }
  static const auto real = next<int (*)(int)>("close");
  return real(fd);
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (const auto target = targetOf(fd)) {
    const int result = hidrawIoctl(*target, request, argument);
    const int error = errno;
    settle();
    errno = error;
    return result;
  }
  static const auto real = next<int (*)(int, unsigned long, ...)>("ioctl");
  return real(fd, request, argument);
}

__attribute__((visibility("default"))) ssize_t read(int fd, void* buffer, size_t count) {
  if (const auto target = targetOf(fd)) {
    const ssize_t result = readNode(*target, buffer, count);
    const int error = errno;
    settle();
    errno = error;
    return result;
  }
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  return real(fd, buffer, count);
}

__attribute__((visibility("default"))) int poll(pollfd* fds, nfds_t count, int timeoutMs) {
  static const auto real = next<int (*)(pollfd*, nfds_t, int)>("poll");
  std::vector<std::optional<Target>> targets(count);
  bool any = false;
  for (nfds_t i = 0; i < count; ++i) {
    targets[i] = fds[i].fd >= 0 ? targetOf(fds[i].fd) : std::nullopt;
    any = any || targets[i].has_value();
  }
  if (!any) return real(fds, count, timeoutMs);

  // A single node waits on the mouse itself; a mixed set looks at each in turn.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      if (targets[i]) {
        const auto wait = count == 1 && timeoutMs != 0
                              ? std::chrono::milliseconds(timeoutMs < 0 ? 100 : timeoutMs)
                              : std::chrono::milliseconds(0);
        fds[i].revents = nodeEvents(*targets[i], fds[i].events, wait);
      } else {
        pollfd other = fds[i];
        other.revents = 0;
        if (other.fd >= 0 && real(&other, 1, 0) < 0) return -1;
        fds[i].revents = other.revents;
      }
      if (fds[i].revents != 0) ++ready;
    }
    const bool expired = timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline;
    if (ready > 0 || timeoutMs == 0 || expired) return ready;
    if (count > 1) std::this_thread::sleep_for(kPollSlice);
  }
}

}  // extern "C"
