#include "core/device/frame_trace.h"

#include <cstdio>
#include <memory>

namespace qmtr::device {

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
  std::lock_guard lock(mutex_);
  sink_(line);
}

std::shared_ptr<FrameTrace> FrameTrace::collecting(std::vector<std::string>& lines) {
  return std::make_shared<FrameTrace>([&lines](const std::string& line) { lines.push_back(line); });
}

std::shared_ptr<FrameTrace> FrameTrace::appendingTo(const std::string& path) {
  std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "a"), [](std::FILE* f) {
    if (f != nullptr) std::fclose(f);
  });
  if (!file) return nullptr;
  return std::make_shared<FrameTrace>([file](const std::string& line) {
    std::fputs(line.c_str(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
  });
}

}  // namespace qmtr::device
