/*
 * Scrolls a caption by whole Unicode characters rather than bytes. start decodes the UTF-8 caption
 * into code points, shows it unchanged and resets the counter. Each tick then moves the first
 * character to the end and re-encodes the result to UTF-8. Four spaces go in once, on the first
 * tick after start, to separate the caption's end from its beginning.
 */
#include "core/shell/rolling_caption.h"


namespace qmtr::shell {

namespace {

constexpr int kCounterWrap = 20;
constexpr int kCounterRestart = 2;

// Captions may be Cyrillic or Chinese: roll whole characters, not bytes.
std::u32string decode(const std::string& text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte, and the mask keeps its payload bits: C3 A9 gives 3,
    // then (3 << 6) | 0x29 = 0xE9.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    result.push_back(value);
    i += length;
  }
  return result;
}

std::string encode(const std::u32string& text) {
  std::string result;
  for (const char32_t c : text) {
    if (c < 0x80) {
      result.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (c >> 6)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (c >> 12)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (c >> 18)));
      result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return result;
}

}  // namespace

void RollingCaption::start(std::string caption) {
  original_ = std::move(caption);
  rolling_ = decode(original_);
  shown_ = original_;
  counter_ = 0;
}

const std::string& RollingCaption::tick() {
  // An empty caption never scrolls and keeps returning what start set.
  if (rolling_.empty()) return shown_;
  ++counter_;
  // After 20 ticks the counter restarts at 2, never at 1, so the gap is added only once per start.
  if (counter_ > kCounterWrap) counter_ = kCounterRestart;
  const char32_t first = rolling_.front();
  rolling_.erase(rolling_.begin());
  // "Save" on the first tick: 'S' is removed, the gap is appended and 'S' follows, giving "ave
  // S".
  if (counter_ == 1) rolling_ += U"    ";
  rolling_.push_back(first);
  shown_ = encode(rolling_);
  return shown_;
}

}  // namespace qmtr::shell
