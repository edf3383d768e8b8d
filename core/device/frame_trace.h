#pragma once
// One line per report, in order: "> " sent feature report, "< " received
// feature report, "! " received input report; upper-case hex bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace qmtr::device {

enum class TraceDirection : char { Sent = '>', Received = '<', Input = '!' };

std::string formatTraceLine(TraceDirection direction, std::span<const std::uint8_t> bytes);

// Thread-safe: the status reader traces input reports from its own thread.
class FrameTrace {
public:
  using Sink = std::function<void(const std::string& line)>;
  explicit FrameTrace(Sink sink) : sink_(std::move(sink)) {}

  void record(TraceDirection direction, std::span<const std::uint8_t> bytes);

  // A trace that keeps its lines in memory; handy for tests and benchmarks.
  static std::shared_ptr<FrameTrace> collecting(std::vector<std::string>& lines);
  // Appends to a file; nullptr when it cannot be opened.
  static std::shared_ptr<FrameTrace> appendingTo(const std::string& path);

private:
  std::mutex mutex_;
  Sink sink_;
};

}  // namespace qmtr::device
