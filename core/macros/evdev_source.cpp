#include "core/macros/evdev_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "core/keys/linux_virtual_keys.h"

#ifdef QMTR_HAVE_EVDEV
#include <libevdev/libevdev.h>
#endif

namespace qmtr::macros {

namespace {

// Kernel event types and codes (linux/input-event-codes.h), the few used here.
constexpr std::uint16_t kEventKey = 0x01;
constexpr std::uint16_t kButtonLeft = 0x110;
constexpr std::uint16_t kButtonRight = 0x111;
constexpr std::uint16_t kButtonMiddle = 0x112;
constexpr std::uint16_t kButtonSide = 0x113;
constexpr std::uint16_t kButtonExtra = 0x114;
constexpr std::int32_t kReleased = 0;
constexpr std::int32_t kPressed = 1;
constexpr std::int32_t kRepeated = 2;

std::optional<RecordedButton> buttonFor(std::uint16_t code) {
  switch (code) {
    case kButtonLeft: return RecordedButton::Left;
    case kButtonRight: return RecordedButton::Right;
    case kButtonMiddle: return RecordedButton::Middle;
    case kButtonSide: return RecordedButton::Backward;
    case kButtonExtra: return RecordedButton::Forward;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<RecorderInput> translateEvdevEvent(std::uint16_t type, std::uint16_t code, std::int32_t value,
                                                 std::uint64_t atMs) {
  if (type != kEventKey || value < kReleased || value > kRepeated) return std::nullopt;
  if (const auto button = buttonFor(code)) {
    if (value == kRepeated) return std::nullopt;
    return RecorderInput{ButtonInput{*button, value == kPressed}, atMs};
  }
  const auto virtualKey = keys::virtualKeyForEvdevCode(code);
  if (virtualKey == 0) return std::nullopt;
  const auto transition = value == kPressed    ? KeyTransition::Press
                          : value == kReleased ? KeyTransition::Release
                                               : KeyTransition::Repeat;
  return RecorderInput{KeyInput{virtualKey, transition}, atMs};
}

#ifdef QMTR_HAVE_EVDEV

struct EvdevSource::Device {
  int fd = -1;
  libevdev* evdev = nullptr;
  ~Device() {
    if (evdev != nullptr) libevdev_free(evdev);
    if (fd >= 0) ::close(fd);
  }
};

namespace {

bool recordsFrom(const libevdev* device) {
  const bool keyboard = libevdev_has_event_code(device, EV_KEY, KEY_A) != 0;
  const bool mouse = libevdev_has_event_code(device, EV_KEY, BTN_LEFT) != 0;
  return keyboard || mouse;
}

}  // namespace

EvdevSource::EvdevSource(std::filesystem::path inputFolder) : folder_(std::move(inputFolder)) {}

EvdevSource::~EvdevSource() {
  stop();
  if (stopSignal_ >= 0) ::close(stopSignal_);
}

EvdevSource::Opened EvdevSource::open() {
  Opened opened;
  std::error_code error;
  std::size_t denied = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (!entry.path().filename().string().starts_with("event")) continue;
    auto device = std::make_unique<Device>();
    device->fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (device->fd < 0) {
      if (errno == EACCES || errno == EPERM) ++denied;
      continue;
    }
    if (libevdev_new_from_fd(device->fd, &device->evdev) < 0 || !recordsFrom(device->evdev)) continue;
    devices_.push_back(std::move(device));
  }
  opened.devices = devices_.size();
  if (opened.devices > 0) return opened;
  if (error) {
    opened.problem = "no input devices can be listed (" + error.message() + ")";
  } else if (denied > 0) {
    opened.problem = "this user may not read the keyboards and mice (join the \"input\" group for system-wide recording)";
  } else {
    opened.problem = "no keyboard or mouse was found";
  }
  return opened;
}

void EvdevSource::start(Deliver deliver) {
  stop();
  if (stopSignal_ < 0) stopSignal_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  reader_ = std::thread([this, deliver = std::move(deliver)] { run(deliver); });
}

void EvdevSource::stop() {
  if (!reader_.joinable()) return;
  const std::uint64_t one = 1;
  // An eventfd write fails only when its counter would overflow and the read
  // only when it is zero; neither changes what stop does. Kept in variables
  // because fortified builds warn on a discarded result even through a cast.
  [[maybe_unused]] const auto signalled = ::write(stopSignal_, &one, sizeof one);
  reader_.join();
  std::uint64_t drained = 0;
  [[maybe_unused]] const auto cleared = ::read(stopSignal_, &drained, sizeof drained);
}

void EvdevSource::run(Deliver deliver) {
  std::vector<pollfd> watched;
  watched.push_back({stopSignal_, POLLIN, 0});
  for (const auto& device : devices_) watched.push_back({device->fd, POLLIN, 0});
  while (true) {
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((watched[0].revents & POLLIN) != 0) return;
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      auto* device = devices_[i - 1]->evdev;
      input_event event{};
      unsigned flag = LIBEVDEV_READ_FLAG_NORMAL;
      int status = 0;
      while (true) {
        status = libevdev_next_event(device, flag, &event);
        // After the kernel dropped events, libevdev replays the state that
        // changed meanwhile; the recording takes it like any other event.
        if (status == LIBEVDEV_READ_STATUS_SYNC) {
          flag = LIBEVDEV_READ_FLAG_SYNC;
        } else if (status == -EAGAIN && flag == LIBEVDEV_READ_FLAG_SYNC) {
          flag = LIBEVDEV_READ_FLAG_NORMAL;
          continue;
        } else if (status != LIBEVDEV_READ_STATUS_SUCCESS) {
          break;
        }
        const auto atMs = static_cast<std::uint64_t>(event.input_event_sec) * 1000u +
                          static_cast<std::uint64_t>(event.input_event_usec) / 1000u;
        if (const auto input = translateEvdevEvent(event.type, event.code, event.value, atMs)) deliver(*input);
      }
      // An unplugged keyboard ends its part of the recording, nothing more.
      if (status != -EAGAIN) watched[i].fd = -1;
    }
  }
}

#else

struct EvdevSource::Device {};

EvdevSource::EvdevSource(std::filesystem::path inputFolder) : folder_(std::move(inputFolder)) {}
EvdevSource::~EvdevSource() = default;
EvdevSource::Opened EvdevSource::open() { return {0, "this build records only inside its window (no libevdev)"}; }
void EvdevSource::start(Deliver) {}
void EvdevSource::stop() {}
void EvdevSource::run(Deliver) {}

#endif

}  // namespace qmtr::macros
