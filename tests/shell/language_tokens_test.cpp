/*
 * Checks the quoting and splitting of language-table items. Text made by quoteLanguageItem must
 * split back into the same single item. splitLanguageItems breaks text at spaces and control
 * characters, keeps double-quoted runs whole with a doubled quote standing for one, and refuses a
 * quote left open. A table written in quoted form, encoded as UTF-16 LE and parsed by
 * LanguageTable gives back every text.
 */
#include <gtest/gtest.h>

#include "core/shell/language_tokens.h"
#include "core/shell/language_table.h"
#include "core/shell/utf16_text.h"

namespace qmtr::shell {
namespace {

TEST(LanguageTokens, QuotedItemsSplitBackUnchanged) {
  // The items cover what quoting must survive: embedded spaces, embedded double quotes, a leading
  // quote, a tab, non-ASCII text and the empty item, which must still come back as one item rather
  // than none.
  const std::vector<std::string> items{
      "Str022=Nothing",
      "Str020=Please select the keyboard mode switch button",
      "Str430=OK for clear macro?",
      "Str500=Say \"hi\"",
      "\"Str001=leading quote",
      "Str001=tab\there",
      "Str013=中文 简体",
      "",
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item);
    const auto line = quoteLanguageItem(item);
    // The CR LF appended mirrors a table line; the splitter must take it as a separator, not as
    // part of the item.
    const auto split = splitLanguageItems(line + "\r\n");
    ASSERT_TRUE(split);
    EXPECT_EQ(*split, std::vector<std::string>{item});
  }
}

TEST(LanguageTokens, SplitsAtSpacesAndControlCharacters) {
  struct Case {
    std::string_view text;
    std::vector<std::string> items;
  };
  // The fifth case shows that a leading // means nothing special to the splitter: the quote after
  // it sits inside a bare item, so the text splits at its space.
  const Case cases[] = {
      {"a=1 b=2\r\nc=3\td=4", {"a=1", "b=2", "c=3", "d=4"}},
      {"\"a=x y\"b=2", {"a=x y", "b=2"}},             // the next item starts right after the closing quote
      {"a=\"x y\"", {"a=\"x", "y\""}},                // quotes inside a bare item are plain characters
      {"\"a=say \"\"x\"\"\"", {"a=say \"x\""}},       // doubled quote stands for one
      {"//\"Str009=Сохранить профиль\"", {"//\"Str009=Сохранить", "профиль\""}},
      {"  \r\n\t ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto split = splitLanguageItems(c.text);
    ASSERT_TRUE(split);
    EXPECT_EQ(*split, c.items);
  }
}

TEST(LanguageTokens, UnterminatedQuoteIsRefused) {
  // A quote opened with no closing quote after it makes the whole split fail, rather than
  // returning the items read before it.
  EXPECT_FALSE(splitLanguageItems("Str001=a \"Str002=never closed\r\nStr003=c"));
}

TEST(LanguageTokens, TableWrittenInTokenisingFormParsesToTheSameTexts) {
  // Str999 holds a character outside the basic plane, which UTF-16 stores as a surrogate pair, so
  // both encoding and parsing are exercised on it.
  const std::vector<std::pair<std::string, std::string>> entries{
      {"FontName", "Arial Narrow"},
      {"Str001", "Default"},
      {"Str020", "Please select the keyboard mode switch button"},
      {"Str200", "•"},
      {"Str500", "Say \"hi\""},
      {"Str853", "1000 Гц"},
      {"Str836", "宏内容"},
      {"Str999", "𝄞 outside the basic plane"},
  };
  std::string text = "[lang2]\r\n";
  // Each key=value pair is quoted as one item on its own CR LF line under the section header, so
  // values with spaces, quotes and non-ASCII characters must survive the round trip.
  for (const auto& [key, value] : entries) text += quoteLanguageItem(key + "=" + value) + "\r\n";
  const auto bytes = encodeUtf16Le(text, true);
  ASSERT_TRUE(bytes);

  const auto parsed = LanguageTable::parse(*bytes, "lang2");
  ASSERT_TRUE(parsed.table);
  // A size equal to the entry count shows that no item was split apart or merged with another.
  EXPECT_EQ(parsed.table->size(), entries.size());
  for (const auto& [key, value] : entries) EXPECT_EQ(parsed.table->text(key), value) << key;
}

}  // namespace
}  // namespace qmtr::shell
