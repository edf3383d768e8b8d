// watch: follow the mouse's own buttons and its coming and going
#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/device/status_reader.h"

namespace qmtr::cli {

namespace {

// Set by the signal handler and read by the watch loop. Nothing resets it.
std::atomic<bool> interrupted{false};

void onInterrupt(int) { interrupted = true; }

// Refresh requests arrive on the reader's thread and are run here, on the
// thread that owns the connection.
class RequestQueue {
public:
  void push(device::RefreshRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  // The whole queue is swapped out under the lock, so requests are handled without holding the
  // mutex and the reader can keep pushing meanwhile.
  std::deque<device::RefreshRequest> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
  }

private:
  std::mutex mutex_;
  std::deque<device::RefreshRequest> requests_;
};

void event(CliContext& context, const Json& json, const std::string& text) {
  context.print(json, text);
  std::fflush(stdout);
}

void watch(CliContext& context, double seconds) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto& connection = context.connection();
  RequestQueue queue;
  // The reader's callback only queues requests. Every read of the connection happens on this
  // thread, inside the loop.
  device::StatusReader reader(context.transport(), [&](device::RefreshRequest r) { queue.push(r); });
  reader.start();
  // Ctrl-C and SIGTERM end the loop instead of the process, so reader.stop and finish still run.
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  // The level is shown one-based, so a stored 0 prints as DPI level 1.
  event(context, {{"event", "watching"}, {"profile", connection.activeProfile()},
                  {"dpiLevel", connection.currentDpiLevel() + 1}},
        "watching: profile " + std::to_string(connection.activeProfile()) + ", DPI level " +
            std::to_string(connection.currentDpiLevel() + 1) + " (Ctrl-C ends)");

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto nextPoll = start + connection.pollInterval();
  // A value of seconds <= 0 watches until interrupted. --seconds 2.5 ends the loop on the first
  // pass after 2.5 seconds of steady-clock time.
  while (!interrupted && (seconds <= 0 || Clock::now() - start < std::chrono::duration<double>(seconds))) {
    for (const auto request : queue.take()) {
      // Each queued request triggers a fresh read. When a read fails, ok is false and the stored
      // value is printed anyway.
      if (request == device::RefreshRequest::DpiLevel) {
        const auto result = connection.readCurrentDpiLevel();
        event(context, {{"event", "dpi"}, {"dpiLevel", connection.currentDpiLevel() + 1}, {"ok", bool(result)}},
              "DPI level " + std::to_string(connection.currentDpiLevel() + 1));
      } else {
        const auto result = connection.readActiveProfile();
        event(context, {{"event", "profile"}, {"profile", connection.activeProfile()}, {"ok", bool(result)}},
              "profile " + std::to_string(connection.activeProfile()));
      }
    }
    if (Clock::now() >= nextPoll) {
      const auto poll = connection.poll();
      if (poll.event == device::PollEvent::MouseRemoved) {
        event(context, {{"event", "removed"}}, "the mouse was removed");
      } else if (poll.event == device::PollEvent::MouseFound) {
        event(context, {{"event", "found"}}, "the mouse is back");
      }
      // The next deadline is measured from after this poll, so slow polls push later polls back.
      nextPoll = Clock::now() + connection.pollInterval();
    }
    // The 20 ms sleep bounds how long a queued request or an interrupt waits to be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The reader is stopped before finishing, so no callback pushes once the loop is over.
  reader.stop();
  context.finish(Outcome::done());
}

}  // namespace

void addWatchCommand(CLI::App& app, CliContext& context);
const CommandRegistration registration{95, addWatchCommand};

void addWatchCommand(CLI::App& app, CliContext& context) {
  auto seconds = std::make_shared<double>(0.0);
  auto* command = app.add_subcommand("watch", "follow the mouse's DPI and profile buttons");
  command->add_option("--seconds", *seconds, "stop after this many seconds (default: until Ctrl-C)");
  command->callback([&context, seconds] { watch(context, *seconds); });
}

}  // namespace qmtr::cli
