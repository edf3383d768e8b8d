#pragma once
// One line per report, in order: "> " sent feature report, "< " received
// feature report, "! " received input report; upper-case hex bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
  // Why the sink lost lines (the first reason); nothing while it kept them all.
  using SinkFailure = std::function<std::optional<std::string>()>;
  explicit FrameTrace(Sink sink, SinkFailure failure = {}) : sink_(std::move(sink)), failure_(std::move(failure)) {}

  void record(TraceDirection direction, std::span<const std::uint8_t> bytes);
  // A trace that silently lost lines would mislead whoever reads it, so its
  // owner asks this before calling the run a success.
  std::optional<std::string> failure();

  // A trace that keeps its lines in memory; handy for tests and benchmarks.
  static std::shared_ptr<FrameTrace> collecting(std::vector<std::string>& lines);
  // Appends to a file; nullptr when it cannot be opened. A line that cannot be
  // written (a full disk) is a failure, and nothing is written after it.
  static std::shared_ptr<FrameTrace> appendingTo(const std::string& path);

private:
  std::mutex mutex_;
  Sink sink_;
  SinkFailure failure_;
};

}  // namespace qmtr::device
