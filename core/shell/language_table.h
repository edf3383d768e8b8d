#pragma once
// The language tables "lang1" (English), "lang2" (Russian) and "lang3"
// (Simplified Chinese): parsing, LanguageText, FindTextKey and the language
// choice.
//
// Texts are held as UTF-8 std::string. The core speaks UTF-8 everywhere
// (files, the command line, JSON), key lookups and the caption comparisons of
// FindTextKey are plain byte equality in either encoding, and the desktop
// program converts once at its boundary (QString::fromStdString).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/shell/language_keys.h"

namespace qmtr::shell {

enum class LanguageTableError {
  NotUtf16,           // odd length or a broken surrogate pair
  UnterminatedQuote,  // a quoted item never closes
  MissingSection,     // no [langN] section: every text would read empty
  MissingResource,    // the program carries no such table
};

std::string_view describe(LanguageTableError error);

struct LanguageTableParse;

class LanguageTable {
 public:
  // Parses UTF-16 LE bytes (with or without the byte-order mark) in
  // tokenising form and keeps the entries of `sectionName` ("lang1" ...).
  static LanguageTableParse parse(std::span<const std::uint8_t> utf16le, std::string_view sectionName);

  // The text of `key` (matched without regard to case), empty when absent.
  std::string_view text(std::string_view key) const;
  bool contains(std::string_view key) const;
  std::size_t size() const { return textByFoldedKey_.size(); }

  std::string_view fontName() const { return text(kFontNameKey); }
  std::string_view title() const { return text(kTitleKey); }

 private:
  std::unordered_map<std::string, std::string> textByFoldedKey_;
};

struct LanguageTableParse {
  std::optional<LanguageTable> table;  // set on success
  LanguageTableError error = LanguageTableError::NotUtf16;
};

// Resource and section name of table n: "lang1", "lang2", "lang3".
std::string languageTableName(int languageIndex);

bool isLanguageIndex(int languageIndex);

struct LanguagesLoad;

// The three tables and the selected language. Every start begins with
// language 1; the choice is not saved.
class Languages {
 public:
  explicit Languages(std::array<LanguageTable, kLanguageCount> tables);

  // The tables built into the program.
  static LanguagesLoad loadBuiltIn();

  // LoadLanguage's table step: selects table n (1..3) and returns its texts;
  // nullptr, with nothing changed, for any other n. The window then lays
  // itself out from LayoutSection::loadForLanguage(n), captions itself from
  // these texts (FontName, Title and the kept texts included) and translates
  // its key captions again with retranslateCaption.
  const LanguageTable* loadLanguage(int languageIndex);

  int languageIndex() const { return languageIndex_; }
  const LanguageTable& current() const { return table(languageIndex_); }
  const LanguageTable& table(int languageIndex) const;  // any other index reads table 1

  // LanguageText: the text of `key` in the selected table, empty when absent.
  std::string_view languageText(std::string_view key) const { return current().text(key); }

  // FindTextKey: for each table in the order lang1, lang2, lang3 and each
  // number 0 ... 800 ascending, the key "Str" + the number without leading
  // zeros whose text equals `text`; the last match wins, empty when none. The
  // tables write three digits, so only Str100 ... Str800 can match. An empty
  // text matches nothing: a missing key also reads empty, and an empty
  // caption must not turn into the text of Str800.
  std::string findTextKey(std::string_view text) const;

  // A caption set from a key function name, in the selected language: the
  // text of FindTextKey(caption), or the caption unchanged when no key has it.
  std::string retranslateCaption(std::string_view caption) const;

 private:
  std::array<LanguageTable, kLanguageCount> tables_;
  // FindTextKey's answer for every text, worked out once: the tables never change.
  std::unordered_map<std::string, std::string> keyByText_;
  int languageIndex_ = 1;
};

struct LanguagesLoad {
  std::optional<Languages> languages;  // set on success
  int failedLanguage = 0;              // which table was refused, 1..3
  LanguageTableError error = LanguageTableError::MissingResource;
};

}  // namespace qmtr::shell
