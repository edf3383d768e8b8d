/*
 * Runs a background thread that polls the transport for input reports and passes the status byte
 * of each matching report to handleStatus. Button codes 1, 2, 4 and 8 only set pending flags; a
 * release (0) posts one refresh per pending flag through post_. start, stop and waitOrStop share
 * stopping_ under mutex_, and wake_ cuts any wait short once stop is called.
 */
#include "core/device/status_reader.h"

#include <sys/resource.h>
#include <unistd.h>

namespace qmtr::device {

namespace {

constexpr auto kReadTimeout = std::chrono::milliseconds(100);
constexpr auto kIdleWait = std::chrono::milliseconds(50);
constexpr std::size_t kStatusReportLength = 64;  // room for any input report length
constexpr int kBelowNormalNice = 5;

}  // namespace

StatusReader::StatusReader(Transport& transport, Post post)
    : transport_(transport), post_(std::move(post)) {}

StatusReader::~StatusReader() { stop(); }

void StatusReader::start() {
  // A second start while the thread runs does nothing.
  if (thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  thread_ = std::thread([this] { run(); });
}

void StatusReader::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool StatusReader::waitOrStop(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // wait_for with a predicate returns whether stopping_ became true, so this gives false on stop
  // and true once the duration ran out.
  return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

void StatusReader::handleStatus(std::uint8_t status) {
  switch (status) {
    case 1: dpiPending_[0] = true; break;
    case 2: dpiPending_[1] = true; break;
    case 4: dpiPending_[2] = true; break;
    case 8: profilePending_ = true; break;
    case 0:
      for (auto& pending : dpiPending_) {
        if (!pending) continue;
        // Each flag waits its own settle delay, so pressing 1 then 8 before release posts DpiLevel
        // after 200 ms and Profile after 400 ms; a stop mid-wait leaves the remaining flags set.
        if (!waitOrStop(settleDelay_)) return;
        post_(RefreshRequest::DpiLevel);
        pending = false;
      }
      if (profilePending_) {
        if (!waitOrStop(settleDelay_)) return;
        post_(RefreshRequest::Profile);
        profilePending_ = false;
      }
      break;
    default:
      break;
  }
}

void StatusReader::run() {
  // A background helper: it must never take time from the window.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBelowNormalNice);
  std::array<std::uint8_t, kStatusReportLength> report{};
  while (true) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    // With no link, or a link that has gone, it idles between polls instead of spinning.
    if (!transport_.isOpen()) {
      if (!waitOrStop(kIdleWait)) return;
      continue;
    }
    report.fill(0);
    const auto result = transport_.ReadInputReport(report, kReadTimeout);
    if (result.status == InputReadStatus::Gone) {
      if (!waitOrStop(kIdleWait)) return;
      continue;
    }
    if (result.status != InputReadStatus::Report || result.size <= kStatusByteIndex ||
        report[0] != kStatusReportId) {
      continue;
    }
    handleStatus(report[kStatusByteIndex]);
  }
}

}  // namespace qmtr::device
