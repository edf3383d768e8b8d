#pragma once
// Where a recording's events come from. Every source hands the recorder the
// same timestamped events; which one records depends on what the user may
// open: the system's input devices (evdev), the program's own window, or a
// replay file.

#include <functional>
#include <string>
#include <vector>

#include "core/macros/recorder_input.h"

namespace qmtr::macros {

class InputSource {
public:
  using Deliver = std::function<void(const RecorderInput&)>;
  virtual ~InputSource() = default;

  // Starts delivering. A source may call `deliver` on a thread of its own;
  // the owner carries the events over to the thread that owns the recorder.
  virtual void start(Deliver deliver) = 0;
  virtual void stop() = 0;
};

// Delivers the events of a replay file at once, in order, on the caller's thread.
class ReplaySource final : public InputSource {
public:
  explicit ReplaySource(std::vector<RecorderInput> events) : events_(std::move(events)) {}
  void start(Deliver deliver) override {
    for (const auto& event : events_) deliver(event);
  }
  void stop() override {}

private:
  std::vector<RecorderInput> events_;
};

}  // namespace qmtr::macros
