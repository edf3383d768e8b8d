#include <gtest/gtest.h>

#include "core/shell/builtin_captions.h"
#include "core/shell/language_table.h"
#include "core/shell/utf16_text.h"
#include "resources/embedded.h"

namespace qmtr::shell {
namespace {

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
    EXPECT_EQ((*bytes)[0], 0xFF);
    EXPECT_EQ((*bytes)[1], 0xFE);
  }
}

TEST(ShippedLanguages, EveryTableHasATextForEveryKey) {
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
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shipped().table(n).text(textKey(300 + i)), dpiValues[i]);
  }
}

TEST(BuiltInCaptions, ColumnsByCodeAndLocale) {
  const auto english = captionColumnForLocale(false);
  const auto chinese = captionColumnForLocale(true);
  ASSERT_EQ(english, CaptionColumn::English);
  ASSERT_EQ(chinese, CaptionColumn::Chinese);
  struct Case {
    int code;
    std::string_view english;
    std::string_view chinese;
  };
  const Case cases[] = {
      {0, "Office Mode", "办公模式"},   {28, "Off", "关闭"},
      {50, "CPI 1:", "CPI 1："},        {57, "CPI 8:", "CPI 8："},
      {72, "Color1 R:", "颜色1 R："},   {101, "Color10 B:", "颜色10 B："},
      {128, "Color 1", "颜色1"},        {137, "Color 10", "颜色10"},
      {151, "Fire Key Setting", "枪键参数配置"}, {156, "Delete Fire Key", "删除枪键"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(builtInCaption(c.code, english), c.english) << c.code;
    EXPECT_EQ(builtInCaption(c.code, chinese), c.chinese) << c.code;
  }
  for (int code = 0; code < kBuiltInCaptionCount; ++code) {
    EXPECT_NE(builtInCaption(code, english).value_or(""), "") << code;
    EXPECT_NE(builtInCaption(code, chinese).value_or(""), "") << code;
  }
  EXPECT_FALSE(builtInCaption(-1, english));
  EXPECT_FALSE(builtInCaption(kBuiltInCaptionCount, chinese));
}

}  // namespace
}  // namespace qmtr::shell
