/*
 * Converts between the tokenised text of the language tables and its items. splitLanguageItems
 * walks the text once, skipping separators. It reads either a quoted item, with doubled quotes
 * standing for one quote, or a bare run up to the next separator. quoteLanguageItem produces one
 * line that splits back into the given item.
 */
#include "core/shell/language_tokens.h"

namespace qmtr::shell {
namespace {

constexpr char kQuote = '"';

// Spaces and every control character separate items. Bytes of multi-byte
// UTF-8 sequences are >= 0x80 and never separate.
bool isSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

}  // namespace

std::optional<std::vector<std::string>> splitLanguageItems(std::string_view text) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (isSeparator(text[pos])) {
      ++pos;
      continue;
    }
    std::string item;
    // A quote opens an item only at its start. In a bare item it is kept as written, so Str1=a"b
    // gives a"b.
    if (text[pos] == kQuote) {
      ++pos;
      bool closed = false;
      while (pos < text.size()) {
        if (text[pos] != kQuote) {
          item.push_back(text[pos++]);
        } else if (pos + 1 < text.size() && text[pos + 1] == kQuote) {
          item.push_back(kQuote);
          pos += 2;
        } else {
          // No separator is needed after the closing quote, so "ab"cd yields the items ab and cd.
          ++pos;
          closed = true;
          break;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      while (pos < text.size() && !isSeparator(text[pos])) item.push_back(text[pos++]);
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::string quoteLanguageItem(std::string_view item) {
  // An empty item is written as "" so it splits back into one empty item instead of vanishing.
  bool needsQuotes = item.empty();
  for (const char c : item) needsQuotes = needsQuotes || isSeparator(c) || c == kQuote;
  if (!needsQuotes) return std::string(item);
  std::string line(1, kQuote);
  for (const char c : item) {
    line.push_back(c);
    if (c == kQuote) line.push_back(kQuote);
  }
  line.push_back(kQuote);
  return line;
}

}  // namespace qmtr::shell
