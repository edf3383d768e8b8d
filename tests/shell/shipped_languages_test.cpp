/*
 * Checks the language tables embedded in the program and the built-in caption columns. Each table
 * must be stored as UTF-16 with a little-endian byte order mark and hold a text for every key. It
 * must also have the expected font and title, pin the English messages and DPI values, and lead
 * each key-function name back to its own key. The caption tests check which column a locale picks,
 * sample rows by code, and require every row to be filled in all three columns, with Russian
 * keeping the colons and (Hex) markers of English.
 */
#include <gtest/gtest.h>

#include "core/shell/builtin_captions.h"
#include "core/shell/language_table.h"
#include "core/shell/utf16_text.h"
#include "resources/embedded.h"

namespace qmtr::shell {
namespace {

// Loads the built-in languages once for all tests. A failed load is reported as a test failure
// naming the language, and an empty Languages is used so later checks fail on missing texts.
const Languages& shipped() {
  static const Languages languages = [] {
    auto load = Languages::loadBuiltIn();
    if (!load.languages) {
      ADD_FAILURE() << "lang" << load.failedLanguage << ": " << describe(load.error);
      return Languages({});
    }
    return std::move(*load.languages);
  }();
  return languages;
}

TEST(ShippedLanguages, AreEmbeddedAsUtf16WithByteOrderMark) {
  for (int n = 1; n <= kLanguageCount; ++n) {
    const auto bytes = resources::find(languageTableName(n));
    ASSERT_TRUE(bytes) << n;
    ASSERT_GE(bytes->size(), 2u);
    // FF FE is the UTF-16 little-endian byte order mark.
    EXPECT_EQ((*bytes)[0], 0xFF);
    EXPECT_EQ((*bytes)[1], 0xFE);
  }
}

TEST(ShippedLanguages, EveryTableHasATextForEveryKey) {
  // The key count is pinned, so adding or removing a text key means changing this number.
  EXPECT_EQ(textKeys().size(), 233u);
  for (int n = 1; n <= kLanguageCount; ++n) {
    for (const auto& key : textKeys()) EXPECT_NE(shipped().table(n).text(key), "") << "lang" << n << " " << key;
  }
}

TEST(ShippedLanguages, FontAndTitleAsDesigned) {
  struct Case {
    int language;
    std::string_view fontName;
    std::string_view title;
  };
  const Case cases[] = {
      {1, "Calibri", "Vireo_HX-540"},
      {2, "Calibri", "Vireo_HX-540"},
      {3, "Arial Narrow", "Brontel Gaming Mouse"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shipped().table(c.language).fontName(), c.fontName);
    EXPECT_EQ(shipped().table(c.language).title(), c.title);
  }
}

TEST(ShippedLanguages, EnglishMessagesReadExactly) {
  const std::pair<std::string_view, std::string_view> messages[] = {
      {"Str020", "Please select the keyboard mode switch button to take effect after the key definition interface"},
      {"Str021", "Select the reset button in the key definition interface to take effect"},
      {"Str022", "Not find the specified device"},
      {"Str100", "No Device Found"},
      {"Str101", "Please check your device is attached to USB port"},
      {"Str102", "QMTR725x005AData.bin file type error"},
      {"Str103", "Macro bin length out of range"},
      {"Str104", "EEPROM space shortage"},
      {"Str105", "Please select a AIM Key"},
      {"Str106", "This macro already exists"},
      {"Str107", "The mouse manufacturer or product id error"},
      {"Str108", "Please keep a Left Key"},
      {"Str430", "OK for clear macro?"},
  };
  for (const auto& [key, text] : messages) EXPECT_EQ(shipped().table(1).text(key), text) << key;
}

// A button caption showing a function name must come back as the same key
// after a language change; a text repeated under another key would turn it
// into something else.
TEST(ShippedLanguages, EveryKeyFunctionNameLeadsBackToItsOwnKey) {
  for (int n = 1; n <= kLanguageCount; ++n) {
    for (const auto& key : keyFunctionNameKeys()) {
      // Looking the shown text up again with findTextKey must give this same key in every
      // language, so no other key may carry that text.
      EXPECT_EQ(shipped().findTextKey(shipped().table(n).text(key)), key) << "lang" << n;
    }
  }
}

TEST(ShippedLanguages, MenuMarkerIsOneCharacterAndDpiValuesAreTheTable) {
  const std::string_view dpiValues[] = {"200",  "400",  "600",  "800",  "1000", "1200", "1600", "2000",
                                        "2400", "3200", "4800", "6400", "8000", "10000", "12000"};
  for (int n = 1; n <= kLanguageCount; ++n) {
    SCOPED_TRACE(n);
    // The key menu writes " " + marker + " " before each item and strips three characters.
    EXPECT_EQ(codePointCount(shipped().table(n).text("Str200")), 1u);
    // textKey(300 + i) gives the key for code 300 + i; the fifteen keys from 300 must read the DPI
    // values in order in every language.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shipped().table(n).text(textKey(300 + i)), dpiValues[i]);
  }
}

TEST(BuiltInCaptions, ColumnFollowsTheLocale) {
  struct Case {
    std::string_view language;
    std::string_view territory;
    CaptionColumn column;
  };
  // Only zh_CN picks Chinese, and ru with any territory or none picks Russian; every other locale
  // falls back to English, including zh_TW, uk_UA, C and an empty language.
  const Case cases[] = {
      {"zh", "CN", CaptionColumn::Chinese}, {"zh", "TW", CaptionColumn::English},
      {"zh", "SG", CaptionColumn::English}, {"ru", "RU", CaptionColumn::Russian},
      {"ru", "UA", CaptionColumn::Russian}, {"ru", "", CaptionColumn::Russian},
      {"uk", "UA", CaptionColumn::English}, {"en", "US", CaptionColumn::English},
      {"C", "", CaptionColumn::English},    {"", "CN", CaptionColumn::English},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(captionColumnForLocale(c.language, c.territory), c.column) << c.language << "_" << c.territory;
  }
}

TEST(BuiltInCaptions, ColumnsByCode) {
  struct Case {
    int code;
    std::string_view english;
    std::string_view russian;
    std::string_view chinese;
  };
  const Case cases[] = {
      {0, "Office Mode", "Офисный режим", "办公模式"},
      {28, "Off", "Выкл.", "关闭"},
      {50, "CPI 1:", "CPI 1:", "CPI 1："},
      {57, "CPI 8:", "CPI 8:", "CPI 8："},
      {72, "Color1 R:", "Цвет 1 R:", "颜色1 R："},
      {101, "Color10 B:", "Цвет 10 B:", "颜色10 B："},
      {128, "Color 1", "Цвет 1", "颜色1"},
      {137, "Color 10", "Цвет 10", "颜色10"},
      {151, "Fire Key Setting", "Настройка стрельбы", "枪键参数配置"},
      {156, "Delete Fire Key", "Удалить макрос", "删除枪键"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(builtInCaption(c.code, CaptionColumn::English), c.english) << c.code;
    EXPECT_EQ(builtInCaption(c.code, CaptionColumn::Russian), c.russian) << c.code;
    EXPECT_EQ(builtInCaption(c.code, CaptionColumn::Chinese), c.chinese) << c.code;
  }
  // Code -1 and code kBuiltInCaptionCount both give no caption, bounding valid codes at 0 to
  // kBuiltInCaptionCount - 1.
  EXPECT_FALSE(builtInCaption(-1, CaptionColumn::English));
  EXPECT_FALSE(builtInCaption(kBuiltInCaptionCount, CaptionColumn::Chinese));
}

// A row slipped by one in a column shows up as a label losing its colon or
// its hexadecimal marker beside the edit it names.
TEST(BuiltInCaptions, EveryRowIsCaptionedInEveryColumnAndRussianKeepsTheMarkers) {
  for (int code = 0; code < kBuiltInCaptionCount; ++code) {
    SCOPED_TRACE(code);
    for (const auto column : {CaptionColumn::English, CaptionColumn::Russian, CaptionColumn::Chinese}) {
      // value_or("") turns a missing caption into an empty one, so a gap in any column fails here.
      EXPECT_NE(builtInCaption(code, column).value_or(""), "");
    }
    const auto english = builtInCaption(code, CaptionColumn::English).value_or("");
    const auto russian = builtInCaption(code, CaptionColumn::Russian).value_or("");
    // Only the Russian column is compared with English; Chinese uses a full-width colon, as row 50
    // shows.
    EXPECT_EQ(russian.ends_with(':'), english.ends_with(':')) << russian;
    EXPECT_EQ(russian.find("(Hex)") != std::string_view::npos, english.find("(Hex)") != std::string_view::npos)
        << russian;
  }
}

}  // namespace
}  // namespace qmtr::shell
