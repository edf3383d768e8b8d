/*
 * Loads the three built-in language tables. Each table's UTF-16 LE resource is decoded, split into
 * items, read as INI lines, and the entries of its own section are copied into a folded-key map.
 * Languages holds all three tables and the selected index. It also holds a text-to-key map, built
 * once in its constructor, which findTextKey reads. retranslateCaption chains that reverse lookup
 * with the selected table's text.
 */
#include "core/shell/language_table.h"

#include "core/shell/ini_document.h"
#include "core/shell/language_tokens.h"
#include "core/shell/utf16_text.h"
#include "resources/embedded.h"

namespace qmtr::shell {
namespace {

constexpr int kLastFindableNumber = 800;

}  // namespace

std::string_view describe(LanguageTableError error) {
  switch (error) {
    case LanguageTableError::NotUtf16: return "the table is not UTF-16 LE text";
    case LanguageTableError::UnterminatedQuote: return "a quoted entry of the table never closes";
    case LanguageTableError::MissingSection: return "the table has no section of its own name";
    case LanguageTableError::MissingResource: return "the program carries no such table";
  }
  return "unknown language table error";
}

// Each stage maps to one error, and only the first failing stage is reported.
LanguageTableParse LanguageTable::parse(std::span<const std::uint8_t> utf16le, std::string_view sectionName) {
  LanguageTableParse result;
  const auto text = decodeUtf16Le(utf16le);
  if (!text) {
    result.error = LanguageTableError::NotUtf16;
    return result;
  }
  const auto items = splitLanguageItems(*text);
  if (!items) {
    result.error = LanguageTableError::UnterminatedQuote;
    return result;
  }
  const auto document = IniDocument::fromLines(*items);
  if (!document.hasSection(sectionName)) {
    result.error = LanguageTableError::MissingSection;
    return result;
  }
  LanguageTable table;
  for (const auto& [key, value] : document.entries(sectionName)) {
    table.textByFoldedKey_.emplace(foldAsciiCase(key), std::string(value));
  }
  result.table = std::move(table);
  return result;
}

std::string_view LanguageTable::text(std::string_view key) const {
  const auto it = textByFoldedKey_.find(foldAsciiCase(key));
  // A missing key and an empty text both read as empty here; use contains to tell them apart.
  return it == textByFoldedKey_.end() ? std::string_view{} : std::string_view(it->second);
}

bool LanguageTable::contains(std::string_view key) const {
  return textByFoldedKey_.contains(foldAsciiCase(key));
}

std::string languageTableName(int languageIndex) { return "lang" + std::to_string(languageIndex); }

bool isLanguageIndex(int languageIndex) { return languageIndex >= 1 && languageIndex <= kLanguageCount; }

Languages::Languages(std::array<LanguageTable, kLanguageCount> tables) : tables_(std::move(tables)) {
  // Walking the tables in FindTextKey's order and overwriting leaves the last
  // match for each text.
  for (const auto& table : tables_) {
    // The key has no leading zeros; for example, 20 gives "Str20", which never equals a table's
    // "Str020". Within a table numbers ascend, and the tables run lang1 to lang3, so
    // insert_or_assign keeps the later match. A text shared by Str210 of lang1 and Str211 of lang3
    // maps to "Str211".
    for (int number = 0; number <= kLastFindableNumber; ++number) {
      const auto key = "Str" + std::to_string(number);
      const auto text = table.text(key);
      if (!text.empty()) keyByText_.insert_or_assign(std::string(text), key);
    }
  }
}

LanguagesLoad Languages::loadBuiltIn() {
  LanguagesLoad result;
  std::array<LanguageTable, kLanguageCount> tables;
  for (int n = 1; n <= kLanguageCount; ++n) {
    const auto name = languageTableName(n);
    const auto bytes = resources::find(name);
    // A missing resource leaves a default result with no table, and the next line gives it
    // MissingResource.
    auto parsed = bytes ? LanguageTable::parse(*bytes, name) : LanguageTableParse{};
    if (!bytes) parsed.error = LanguageTableError::MissingResource;
    // Loading stops at the first refused table, and no Languages object is built from a partial
    // set.
    if (!parsed.table) {
      result.failedLanguage = n;
      result.error = parsed.error;
      return result;
    }
    // Language n is stored at index n-1.
    tables[static_cast<std::size_t>(n - 1)] = std::move(*parsed.table);
  }
  result.languages.emplace(std::move(tables));
  return result;
}

const LanguageTable* Languages::loadLanguage(int languageIndex) {
  if (!isLanguageIndex(languageIndex)) return nullptr;
  // An invalid index returns before this line, so the selection stays as it was.
  languageIndex_ = languageIndex;
  return &current();
}

const LanguageTable& Languages::table(int languageIndex) const {
  return tables_[static_cast<std::size_t>(isLanguageIndex(languageIndex) ? languageIndex - 1 : 0)];
}

std::string Languages::findTextKey(std::string_view text) const {
  const auto it = keyByText_.find(std::string(text));
  return it == keyByText_.end() ? std::string() : it->second;
}

std::string Languages::retranslateCaption(std::string_view caption) const {
  const auto key = findTextKey(caption);
  // If the caption's key is found but the selected table has no text for it, the result is empty
  // rather than the original caption. For example, "Left" found as Str210 with language 2 selected
  // gives lang2's Str210.
  return key.empty() ? std::string(caption) : std::string(languageText(key));
}

}  // namespace qmtr::shell
