// Language tables come from outside bytes: any input must be refused or
// parsed without crashing or reading out of bounds, and the tokenising form
// must give back exactly the item it was written from.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "core/shell/language_table.h"
#include "core/shell/language_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr::shell;
  const std::span<const std::uint8_t> bytes(data, size);

  const auto parsed = LanguageTable::parse(bytes, "lang1");
  if (parsed.table) {
    Languages languages({*parsed.table, *parsed.table, *parsed.table});
    for (const auto& key : keyFunctionNameKeys()) {
      const auto text = std::string(languages.languageText(key));
      const auto found = languages.findTextKey(text);
      if (!text.empty() && found.empty()) std::abort();  // a text of Str2xx/Str6xx always finds a key
      (void)languages.retranslateCaption(text);
    }
    (void)languages.current().fontName();
  }

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto item = std::string(text);
  const auto split = splitLanguageItems(quoteLanguageItem(item));
  if (!split || split->size() != 1 || split->front() != item) std::abort();
  (void)splitLanguageItems(text);
  return 0;
}
