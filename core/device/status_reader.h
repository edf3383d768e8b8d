#pragma once
// `TPrimeThread`: follows the mouse's status reports. When the user presses
// the DPI or profile button on the mouse and lets go, it asks the window
// thread, 200 ms later, to re-read the live byte. It never sends a frame
// itself, so it cannot slip between the frames of another exchange.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/device/transport.h"

namespace qmtr::device {

enum class RefreshRequest { DpiLevel, Profile };

class StatusReader {
public:
  // `post` is called on the reader's thread; it must hand the request to the
  // thread that owns the connection (a queued call in the window).
  using Post = std::function<void(RefreshRequest)>;

  StatusReader(Transport& transport, Post post);
  ~StatusReader();
  StatusReader(const StatusReader&) = delete;
  StatusReader& operator=(const StatusReader&) = delete;

  void start();
  void stop();

  // One status byte, as the thread handles it: 1, 2, 4 mark a DPI change
  // pending, 8 a profile change, 0 (release) posts what is pending.
  void handleStatus(std::uint8_t status);
  void setSettleDelay(std::chrono::milliseconds delay) { settleDelay_ = delay; }

private:
  void run();
  bool waitOrStop(std::chrono::milliseconds duration);  // false when told to stop

  Transport& transport_;
  Post post_;
  std::chrono::milliseconds settleDelay_{200};
  std::array<bool, 3> dpiPending_{};
  bool profilePending_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qmtr::device
