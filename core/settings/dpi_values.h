#pragma once
// The DPI value table: the texts a level's 4-bit index stands for.

#include <array>
#include <string>
#include <string_view>

#include "core/shell/language_table.h"

namespace qmtr::settings {

inline constexpr int kDpiValueTexts = 15;      // language keys Str300 ... Str314
inline constexpr int kDpiNoValueIndex = 15;    // a level index that names no value

class DpiValueTable {
public:
  // `count` is the layout's "DPI_Count": how many values the levels offer.
  DpiValueTable(const shell::LanguageTable& language, int count);
  DpiValueTable();  // the built-in English texts and fifteen values

  // Texts are read again when the language changes.
  void loadTexts(const shell::LanguageTable& language);

  int count() const { return count_; }
  // Text of index 0..14; empty for any other index or a key the language lacks.
  std::string_view text(int index) const;
  // The text of value number k = 1..15 (index k-1), else empty.
  std::string_view textOfNumber(int k) const { return text(k - 1); }


private:
  std::array<std::string, kDpiValueTexts> texts_{};
  int count_ = kDpiValueTexts;
};

}  // namespace qmtr::settings
