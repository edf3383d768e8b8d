#include <gtest/gtest.h>

#include "core/shell/language_table.h"
#include "core/shell/utf16_text.h"

namespace qmtr::shell {
namespace {

std::vector<std::uint8_t> utf16(std::string_view text, bool withBom = true) {
  auto bytes = encodeUtf16Le(text, withBom);
  EXPECT_TRUE(bytes);
  return bytes.value_or(std::vector<std::uint8_t>{});
}

LanguageTable table(std::string_view section, std::string_view entries) {
  auto parsed = LanguageTable::parse(utf16("[" + std::string(section) + "]\r\n" + std::string(entries)), section);
  EXPECT_TRUE(parsed.table) << describe(parsed.error);
  return parsed.table.value_or(LanguageTable{});
}

// Three small tables that show the FindTextKey rules: English, Russian,
// Chinese, with texts that overlap on purpose.
Languages fixtureLanguages() {
  return Languages({
      table("lang1",
            "Str003=Exit\r\n\"Str213=Backward\"\r\nStr251=Same\r\nStr260=Twice\r\nStr270=Twice\r\n"
            "Str801=Late\r\nStr050=Padded\r\n"),
      table("lang2", "Str003=Выход\r\nStr213=Назад\r\nStr250=Same\r\n\"Str800=Fire Key\"\r\n"),
      table("lang3", "Str003=退出\r\nStr213=后退键\r\nStr5=Unpadded\r\n"),
  });
}

TEST(LanguageTable, ReadsWithOrWithoutByteOrderMarkAndKeysIgnoreCase) {
  for (const bool withBom : {true, false}) {
    SCOPED_TRACE(withBom);
    const auto parsed =
        LanguageTable::parse(utf16("[LANG1]\r\n\"Str001=Restore defaults\"\r\nFontName=Calibri\r\n", withBom), "lang1");
    ASSERT_TRUE(parsed.table);
    EXPECT_EQ(parsed.table->text("str001"), "Restore defaults");
    EXPECT_EQ(parsed.table->fontName(), "Calibri");
    EXPECT_EQ(parsed.table->text("Str002"), "");
    EXPECT_EQ(parsed.table->title(), "");
  }
}

TEST(LanguageTable, OnlyItsOwnSectionCountsAndTheFirstEntryOfAKeyWins) {
  const auto t = table("lang2",
                       "Str001=First\r\nStr001=Second\r\n//\"Str009=Сохранить профиль\"\r\n"
                       "[lang1]\r\nStr002=Elsewhere\r\n[lang2]\r\nStr009=Сохранить\r\n");
  EXPECT_EQ(t.text("Str001"), "First");
  EXPECT_EQ(t.text("Str002"), "");
  EXPECT_EQ(t.text("Str009"), "Сохранить");
}

TEST(LanguageTable, MalformedTablesAreRefused) {
  struct Case {
    std::string_view name;
    std::vector<std::uint8_t> bytes;
    LanguageTableError error;
  };
  auto oddLength = utf16("[lang1]\r\nStr001=x\r\n");
  oddLength.push_back(0x41);
  auto loneHighSurrogate = utf16("[lang1]\r\nStr001=");
  loneHighSurrogate.insert(loneHighSurrogate.end(), {0x3D, 0xD8, 0x41, 0x00});
  auto loneLowSurrogate = utf16("[lang1]\r\nStr001=");
  loneLowSurrogate.insert(loneLowSurrogate.end(), {0x1E, 0xDD});
  const Case cases[] = {
      {"odd length", oddLength, LanguageTableError::NotUtf16},
      {"unpaired high surrogate", loneHighSurrogate, LanguageTableError::NotUtf16},
      {"unpaired low surrogate", loneLowSurrogate, LanguageTableError::NotUtf16},
      {"unterminated quote", utf16("[lang1]\r\n\"Str001=never closed\r\nStr002=x\r\n"),
       LanguageTableError::UnterminatedQuote},
      {"other section only", utf16("[lang2]\r\nStr001=x\r\n"), LanguageTableError::MissingSection},
      {"empty", {}, LanguageTableError::MissingSection},
      {"byte-order mark only", {0xFF, 0xFE}, LanguageTableError::MissingSection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = LanguageTable::parse(c.bytes, "lang1");
    EXPECT_FALSE(parsed.table);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(LanguageTable, FindTextKeyFollowsTableThenNumberOrderAndLastMatchWins) {
  const auto languages = fixtureLanguages();
  struct Case {
    std::string_view text;
    std::string_view key;
  };
  const Case cases[] = {
      {"Backward", "Str213"},   // each table holds its own text under the same key
      {"Назад", "Str213"},
      {"后退键", "Str213"},
      {"Same", "Str250"},       // Str251 in table 1, Str250 in table 2: the later table wins
      {"Twice", "Str270"},      // two keys of one table: the higher number wins
      {"Fire Key", "Str800"},   // 800 is the last number searched
      {"Late", ""},             // 801 and above are never searched
      {"Exit", ""},             // Str003: numbers below 100 are written without padding, never found
      {"Padded", ""},
      {"Unpadded", "Str5"},     // a key spelled without leading zeros would match
      {"Unknown", ""},
      {"", ""},                 // absent keys read empty, yet an empty caption matches nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(languages.findTextKey(c.text), c.key);
  }
}

TEST(LanguageTable, RetranslatesKnownCaptionsIntoTheSelectedLanguageAndKeepsOthers) {
  auto languages = fixtureLanguages();
  ASSERT_TRUE(languages.loadLanguage(3));
  EXPECT_EQ(languages.retranslateCaption("Назад"), "后退键");
  EXPECT_EQ(languages.retranslateCaption("Exit"), "Exit");
  EXPECT_EQ(languages.retranslateCaption("My macro"), "My macro");
  EXPECT_EQ(languages.retranslateCaption(""), "");
  ASSERT_TRUE(languages.loadLanguage(1));
  EXPECT_EQ(languages.retranslateCaption("后退键"), "Backward");
  // The key exists only in another table: the caption reads empty, as a
  // missing key always does.
  EXPECT_EQ(languages.retranslateCaption("Fire Key"), "");
}

TEST(LanguageTable, LoadLanguageAcceptsOnlyTheThreeLanguages) {
  auto languages = fixtureLanguages();
  EXPECT_EQ(languages.languageIndex(), 1);
  for (const int wrong : {0, 4, -1}) {
    EXPECT_FALSE(languages.loadLanguage(wrong));
    EXPECT_EQ(languages.languageIndex(), 1);
  }
  const auto* russian = languages.loadLanguage(2);
  ASSERT_NE(russian, nullptr);
  EXPECT_EQ(russian->text("Str003"), "Выход");
  EXPECT_EQ(languages.languageText("Str003"), "Выход");
  EXPECT_EQ(languages.languageText("Str999"), "");
}

}  // namespace
}  // namespace qmtr::shell
