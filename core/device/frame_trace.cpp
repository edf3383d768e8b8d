/*
 * Turns each sent, received or input report into one text line and passes it to a sink under a
 * mutex, so two threads can trace at once. collecting keeps lines in a caller's vector;
 * appendingTo writes them to a file and remembers the first write error, which failure() reports.
 */
#include "core/device/frame_trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qmtr::device {

// Each byte adds a space and two hex digits, so sent bytes {0x40, 0x0D} give "> 40 0D".
std::string formatTraceLine(TraceDirection direction, std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line;
  line.reserve(2 + bytes.size() * 3);
  line.push_back(static_cast<char>(direction));
  for (const auto byte : bytes) {
    line.push_back(' ');
    line.push_back(kHex[byte >> 4]);
    line.push_back(kHex[byte & 0x0F]);
  }
  return line;
}

void FrameTrace::record(TraceDirection direction, std::span<const std::uint8_t> bytes) {
  const auto line = formatTraceLine(direction, bytes);
  // The line is formatted before locking, so only the sink call is serialised.
  std::lock_guard lock(mutex_);
  sink_(line);
}

std::shared_ptr<FrameTrace> FrameTrace::collecting(std::vector<std::string>& lines) {
  // The vector is captured by reference and must outlive the trace.
  return std::make_shared<FrameTrace>([&lines](const std::string& line) { lines.push_back(line); });
}

std::optional<std::string> FrameTrace::failure() {
  std::lock_guard lock(mutex_);
  return failure_ ? failure_() : std::nullopt;
}

std::shared_ptr<FrameTrace> FrameTrace::appendingTo(const std::string& path) {
  struct TraceFile {
    std::FILE* file = nullptr;
    std::string path;
    std::optional<std::string> failure;
    ~TraceFile() {
      if (file != nullptr) std::fclose(file);
    }
  };
  auto trace = std::make_shared<TraceFile>();
  trace->file = std::fopen(path.c_str(), "a");
  if (trace->file == nullptr) return nullptr;
  trace->path = path;
  return std::make_shared<FrameTrace>(
      [trace](const std::string& line) {
        // After one failed write every later line is dropped, so the stored reason stays the
        // first.
        if (trace->failure) return;
        // Flushed per line, so a full disk shows at the frame it hit, not at exit.
        if (std::fputs(line.c_str(), trace->file) < 0 || std::fputc('\n', trace->file) == EOF ||
            std::fflush(trace->file) != 0) {
          trace->failure = "Cannot write the trace file " + trace->path + ": " + std::strerror(errno);
        }
      },
      [trace] { return trace->failure; });
}

}  // namespace qmtr::device
