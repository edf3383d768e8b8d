#pragma once
// What the program itself says at run time (notices, questions, errors, the
// core's outcome messages), in the chosen language.
//
// The code writes these texts in English. Each language table carries them
// under the program's own keys "App001" ... "App999": lang1 holds the English
// text exactly as the code writes it, with %1, %2 ... where a name, number or
// path goes; lang2 and lang3 hold its translation with the same markers. A
// text is found by its English wording, so a message written anywhere (the
// window, the core, another branch) is translated as soon as its English text
// is in the tables, and shown as written until then.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/shell/language_table.h"

namespace qmtr::shell {

inline constexpr std::string_view kProgramTextPrefix = "App";
inline constexpr int kLastProgramText = 999;

// "App" followed by three digits.
std::string programTextKey(int number);

// The program's keys that `table` holds, ascending.
std::vector<std::string> programTextKeys(const LanguageTable& table);

// The %N markers of a text, ascending and without repeats ("%1", "%2").
std::vector<int> placeholdersOf(std::string_view text);

class ProgramTexts {
 public:
  explicit ProgramTexts(const Languages& languages);

  // `english` in language n: the key whose English text it is, or else a
  // text with markers whose fixed parts it matches (what stood at each
  // marker is translated in turn, or kept). Nothing when no key fits.
  std::optional<std::string> translate(std::string_view english, int language) const;

 private:
  struct Pattern {
    std::string key;
    std::vector<std::string> literals;  // around the markers: one more than markers
    std::vector<int> markers;           // marker numbers in order of appearance
  };
  std::optional<std::string> translate(std::string_view english, int language, int depth) const;
  std::optional<std::vector<std::string>> match(const Pattern& pattern, std::string_view text) const;

  const Languages& languages_;
  std::unordered_map<std::string, std::string> keyByEnglish_;
  std::vector<Pattern> patterns_;
};

}  // namespace qmtr::shell
