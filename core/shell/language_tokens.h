#pragma once
// The tokenising form the language tables are written in. The whole text is
// split into items at spaces and control characters (line breaks included);
// an item that starts with a double quote runs to its closing quote, may hold
// spaces, and loses the quotes ("" inside stands for one quote). Each item is
// then one INI line: `[lang1]` or `Str001=Default`.
//
//   "Str020=Please select the keyboard mode switch button ..."
//   Str022=Nothing          <- no spaces, so no quotes needed

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmtr::shell {

// Splits UTF-8 text into items. Refuses (nullopt) a quote that is never
// closed: it would silently swallow every entry after it.
std::optional<std::vector<std::string>> splitLanguageItems(std::string_view text);

// One line in tokenising form that splits back into exactly `item`: quoted
// (with inner quotes doubled) when the item holds a space, a control
// character or a quote, or is empty; as it stands otherwise.
std::string quoteLanguageItem(std::string_view item);

}  // namespace qmtr::shell
