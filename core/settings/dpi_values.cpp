/*
 * Fills the DPI value table with one text per value index, taken from the language table's keys
 * that start at 300 or from built-in English numbers, and returns them by index, with an empty
 * view outside 0..14. The number of values the levels offer is kept separately and clamped to
 * 2..15.
 */
#include "core/settings/dpi_values.h"

#include <algorithm>

#include "core/shell/language_keys.h"

namespace qmtr::settings {

namespace {

constexpr int kFirstDpiTextKey = 300;
constexpr std::array<std::string_view, kDpiValueTexts> kEnglishTexts = {
    "200", "400", "600", "800", "1000", "1200", "1600", "2000", "2400", "3200", "4800", "6400", "8000", "10000", "12000"};

// A layout count of 0 becomes 2, and one of 40 becomes 15.
int clampCount(int count) { return std::clamp(count, 2, kDpiValueTexts); }

}  // namespace

DpiValueTable::DpiValueTable(const shell::LanguageTable& language, int count) : count_(clampCount(count)) {
  loadTexts(language);
}

DpiValueTable::DpiValueTable() {
  std::ranges::copy(kEnglishTexts, texts_.begin());
}

void DpiValueTable::loadTexts(const shell::LanguageTable& language) {
  for (int i = 0; i < kDpiValueTexts; ++i) {
    texts_[static_cast<std::size_t>(i)] = std::string(language.text(shell::textKey(kFirstDpiTextKey + i)));
  }
}

std::string_view DpiValueTable::text(int index) const {
  if (index < 0 || index >= kDpiValueTexts) return {};
  return texts_[static_cast<std::size_t>(index)];
}


}  // namespace qmtr::settings
