#include "core/shell/language_keys.h"

#include <array>
#include <cstdio>

namespace qmtr::shell {
namespace {

struct KeyRange {
  int first;
  int last;
};

// Numbers are grouped by role: 0xx page and command buttons, hints and the
// not-found text; 1xx messages; 2xx key functions; 3xx DPI values; 4xx the
// macro editor; 5xx dialogs; 6xx gun presets and their editor; 7xx mode
// switch options; 8xx settings page labels, effect names and report rates.
constexpr std::array kTextKeyRanges{
    KeyRange{1, 16},    KeyRange{20, 22},   KeyRange{100, 108}, KeyRange{200, 208}, KeyRange{210, 214},
    KeyRange{220, 223}, KeyRange{230, 233}, KeyRange{240, 243}, KeyRange{250, 254}, KeyRange{260, 277},
    KeyRange{280, 286}, KeyRange{290, 293}, KeyRange{300, 314}, KeyRange{400, 402}, KeyRange{404, 418},
    KeyRange{420, 422}, KeyRange{430, 430}, KeyRange{432, 435}, KeyRange{440, 442}, KeyRange{450, 451},
    KeyRange{454, 458}, KeyRange{500, 502}, KeyRange{510, 512}, KeyRange{520, 526}, KeyRange{600, 606},
    KeyRange{610, 614}, KeyRange{620, 621}, KeyRange{700, 707}, KeyRange{800, 810}, KeyRange{812, 831},
    KeyRange{834, 861},
};

constexpr std::array kKeyFunctionNameRanges{
    KeyRange{205, 205}, KeyRange{210, 214}, KeyRange{221, 223}, KeyRange{231, 233}, KeyRange{241, 243},
    KeyRange{251, 254}, KeyRange{260, 266}, KeyRange{268, 277}, KeyRange{280, 286}, KeyRange{290, 293}, KeyRange{600, 606},
};

template <std::size_t N>
std::vector<std::string> expand(const std::array<KeyRange, N>& ranges) {
  std::vector<std::string> keys;
  for (const auto& range : ranges) {
    for (int n = range.first; n <= range.last; ++n) keys.push_back(textKey(n));
  }
  return keys;
}

}  // namespace

std::string textKey(int number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "Str%03d", number);
  return buffer;
}

std::span<const std::string> textKeys() {
  static const std::vector<std::string> keys = expand(kTextKeyRanges);
  return keys;
}

std::span<const std::string> keyFunctionNameKeys() {
  static const std::vector<std::string> keys = expand(kKeyFunctionNameRanges);
  return keys;
}

}  // namespace qmtr::shell
