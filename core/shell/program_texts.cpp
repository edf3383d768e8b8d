/*
 * Translates run-time English messages by looking up their wording in the language tables. The
 * constructor reads the English table (language 1). Each text without markers goes into a map from
 * wording to key. Each text with separated %N markers becomes a pattern, and the patterns are
 * ordered with the longest fixed text first. translate tries the exact wording first, then the
 * patterns. On a match it cuts out the pieces that stood at the markers, puts them into the target
 * language's text by marker number, and translates each piece in turn up to kMaximumDepth.
 */
#include "core/shell/program_texts.h"

#include <algorithm>
#include <cstdio>

namespace qmtr::shell {

namespace {

constexpr int kMaximumDepth = 2;  // a marker's text may itself be a text with markers, once

// Only 1 to 9 count as marker digits, so %0 or a trailing % stays literal text.
bool isDigit(char c) { return c >= '1' && c <= '9'; }

// Splits at %1 ... %9: the literal pieces and the marker numbers between them.
void split(std::string_view text, std::vector<std::string>& literals, std::vector<int>& markers) {
  // There is always one more literal than markers: "%1 was written" gives literals {"", " was
  // written"} and markers {1}.
  literals.assign(1, {});
  markers.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && isDigit(text[i + 1])) {
      markers.push_back(text[i + 1] - '0');
      literals.emplace_back();
      ++i;
      continue;
    }
    literals.back() += text[i];
  }
}

}  // namespace

std::string programTextKey(int number) {
  char key[8];
  // Zero-padded to three digits: 7 gives "App007"; the buffer fits "App", three digits and the
  // terminator.
  std::snprintf(key, sizeof key, "App%03d", number);
  return key;
}

std::vector<std::string> programTextKeys(const LanguageTable& table) {
  std::vector<std::string> keys;
  // The keys come out ascending because numbers are tried in order from 1 to kLastProgramText.
  for (int number = 1; number <= kLastProgramText; ++number) {
    if (auto key = programTextKey(number); table.contains(key)) keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<int> placeholdersOf(std::string_view text) {
  std::vector<std::string> literals;
  std::vector<int> markers;
  split(text, literals, markers);
  // Sorting and then unique drops repeats: "%2 or %1, %2" gives {1, 2}.
  std::ranges::sort(markers);
  markers.erase(std::unique(markers.begin(), markers.end()), markers.end());
  return markers;
}

ProgramTexts::ProgramTexts(const Languages& languages) : languages_(languages) {
  // Only the English table decides which wordings and patterns are known.
  const auto& english = languages_.table(1);
  for (const auto& key : programTextKeys(english)) {
    const std::string text(english.text(key));
    Pattern pattern{key, {}, {}};
    split(text, pattern.literals, pattern.markers);
    if (pattern.markers.empty()) {
      // For duplicate English wordings, emplace keeps the first key, which is the lowest-numbered
      // one.
      keyByEnglish_.emplace(text, key);
      continue;
    }
    // Two markers side by side cannot be told apart; such a text is only
    // ever produced whole.
    const bool separated = std::all_of(pattern.literals.begin() + 1, pattern.literals.end() - 1,
                                       [](const std::string& literal) { return !literal.empty(); });
    // Only the interior literals must be non-empty. With one marker that range is empty and the
    // text is kept; "%1%2" is dropped.
    if (separated) patterns_.push_back(std::move(pattern));
  }
  // The longest fixed text first, so "%1 was written; ..." beats a bare "%1".
  std::ranges::stable_sort(patterns_, [](const Pattern& a, const Pattern& b) {
    std::size_t lengthA = 0, lengthB = 0;
    for (const auto& l : a.literals) lengthA += l.size();
    for (const auto& l : b.literals) lengthB += l.size();
    // Orders by total fixed length, descending; the stable sort keeps key order among ties.
    return lengthA > lengthB;
  });
}

std::optional<std::string> ProgramTexts::translate(std::string_view english, int language) const {
  return translate(english, language, 0);
}

std::optional<std::vector<std::string>> ProgramTexts::match(const Pattern& pattern, std::string_view text) const {
  const auto& literals = pattern.literals;
  // The first literal must open the text, and the first and last literals must fit in it without
  // overlapping.
  if (!text.starts_with(literals.front()) || text.size() < literals.front().size() + literals.back().size()) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t at = literals.front().size();
  for (std::size_t i = 1; i < literals.size(); ++i) {
    if (i + 1 == literals.size()) {
      // The last literal must end the text after everything matched so far; what lies before it is
      // the final piece.
      if (!text.ends_with(literals.back()) || text.size() - literals.back().size() < at) return std::nullopt;
      parts.emplace_back(text.substr(at, text.size() - literals.back().size() - at));
      break;
    }
    // Each interior literal is taken at its first occurrence after the previous one: "Saved %1 to
    // %2" on "Saved A to B" gives {"A", "B"}.
    const auto next = text.find(literals[i], at);
    if (next == std::string_view::npos) return std::nullopt;
    parts.emplace_back(text.substr(at, next - at));
    at = next + literals[i].size();
  }
  // A marker that would stand for nothing fails the match.
  if (std::ranges::any_of(parts, [](const std::string& part) { return part.empty(); })) return std::nullopt;
  return parts;
}

std::optional<std::string> ProgramTexts::translate(std::string_view english, int language, int depth) const {
  const auto& table = languages_.table(language);
  // An exact wording is tried at every depth; only pattern matching stops at kMaximumDepth.
  if (const auto found = keyByEnglish_.find(std::string(english)); found != keyByEnglish_.end()) {
    const auto text = table.text(found->second);
    // An empty entry in the target table means untranslated, so the caller keeps the English text.
    if (text.empty()) return std::nullopt;
    return std::string(text);
  }
  if (depth >= kMaximumDepth) return std::nullopt;
  for (const auto& pattern : patterns_) {
    const auto parts = match(pattern, english);
    if (!parts) continue;
    const auto target = table.text(pattern.key);
    // The first pattern that matches decides: an empty target text ends the search with nothing,
    // and no shorter pattern is tried.
    if (target.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < target.size(); ++i) {
      if (target[i] == '%' && i + 1 < target.size() && isDigit(target[i + 1])) {
        const int marker = target[i + 1] - '0';
        // Target markers are matched by number, so a translation may reorder them. A number the
        // English pattern lacks is dropped, and a repeated English number uses its first piece.
        const auto at = std::ranges::find(pattern.markers, marker);
        if (at != pattern.markers.end()) {
          const auto& part = (*parts)[static_cast<std::size_t>(at - pattern.markers.begin())];
          // Each piece is itself translated one level deeper, or kept as written when that fails.
          out += translate(part, language, depth + 1).value_or(part);
        }
        ++i;
        continue;
      }
      out += target[i];
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace qmtr::shell
