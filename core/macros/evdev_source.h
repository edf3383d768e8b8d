#pragma once
// System-wide recording on Linux: the keyboards and mice under /dev/input
// that this user may open (members of the "input" group, or with an ACL),
// read through libevdev on a thread of their own. Without any of them the
// window records its own key and mouse events instead.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/macros/input_source.h"

namespace qmtr::macros {

// One kernel input event as the recorder takes it: keys through the Linux
// key mapping, BTN_LEFT/RIGHT/MIDDLE/SIDE/EXTRA as the five buttons; value 2
// is the kernel's auto-repeat. Nothing for anything else.
std::optional<RecorderInput> translateEvdevEvent(std::uint16_t type, std::uint16_t code, std::int32_t value,
                                                 std::uint64_t atMs);

class EvdevSource final : public InputSource {
public:
  explicit EvdevSource(std::filesystem::path inputFolder = "/dev/input");
  ~EvdevSource() override;
  EvdevSource(const EvdevSource&) = delete;
  EvdevSource& operator=(const EvdevSource&) = delete;

  struct Opened {
    std::size_t devices = 0;
    std::string problem;  // why none could be opened, in words; empty when some were
  };
  // Opens every keyboard and mouse the user may read.
  Opened open();
  void start(Deliver deliver) override;
  void stop() override;

private:
  struct Device;
  void run(Deliver deliver);

  std::filesystem::path folder_;
  std::vector<std::unique_ptr<Device>> devices_;
  int stopSignal_ = -1;  // an eventfd the reader waits on beside the devices
  std::thread reader_;
};

}  // namespace qmtr::macros
