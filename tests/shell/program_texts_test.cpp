// The program's own run-time texts: every one in all three languages with the
// same markers, and messages found by their English wording, whole or with
// names, numbers and paths in them.
#include <gtest/gtest.h>

#include "core/shell/program_texts.h"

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

TEST(ProgramTexts, EveryKeyIsInEveryLanguageWithTheSameMarkers) {
  const auto keys = programTextKeys(shipped().table(1));
  ASSERT_FALSE(keys.empty());
  for (const auto& key : keys) {
    const auto english = shipped().table(1).text(key);
    for (int n = 2; n <= kLanguageCount; ++n) {
      const auto text = shipped().table(n).text(key);
      EXPECT_NE(text, "") << "lang" << n << " " << key;
      EXPECT_NE(text, english) << "lang" << n << " " << key << " is not translated";
      EXPECT_EQ(placeholdersOf(text), placeholdersOf(english)) << "lang" << n << " " << key;
    }
    for (int n = 2; n <= kLanguageCount; ++n) {
      EXPECT_EQ(programTextKeys(shipped().table(n)), keys) << "lang" << n << " has keys lang1 lacks";
    }
  }
}

TEST(ProgramTexts, MessagesAreFoundByTheirEnglishWording) {
  const ProgramTexts texts(shipped());
  struct Case {
    std::string english;
    int language;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"No mouse", 2, "Мышь не подключена"},
      {"No mouse", 1, "No mouse"},
      {"Connected: 1209:0001", 3, "已连接：1209:0001"},
      // The name inside is a text of its own, translated too.
      {"Default 2 was written; the mouse reconnects. The mouse's previous settings are saved in /tmp/b.bin", 2,
       "Настройки по умолчанию 2: записано; мышь переподключается. Прежние настройки мыши сохранены в /tmp/b.bin"},
      {"The mode was not written to the mouse: the mouse did not answer", 3, "模式未写入鼠标：鼠标没有响应"},
      // Markers may change order in a translation.
      {"Click a button label on this page and choose \"AIM\" under \"Special\"; the slider then sets its DPI.", 3,
       "请在本页点击一个按键标签，在“Special”下选择“AIM”；之后滑块即可设置它的 DPI。"},
      // A half-done write: what was written, how far it got and how to go back, each part translated.
      {"The profile was not written completely (the mouse took 700 of 2048 bytes, then the mouse did not take a "
       "report). The mouse's previous settings are kept in /tmp/b.bin; `qmtrctl recover /tmp/b.bin` (or Load in "
       "the window) writes them back.",
       3,
       "配置文件 未完整写入（鼠标接收了 2048 字节中的 700 字节，随后鼠标未接收报告）。鼠标之前的设置保存在 "
       "/tmp/b.bin；`qmtrctl recover /tmp/b.bin`（或窗口中的“载入”）可将其写回。"},
      {"profile 2 did not pass its check and was replaced by the template; the mouse's previous image is kept in "
       "/tmp/b.bin",
       2, "профиль 2 не прошёл проверку и заменён шаблоном; прежний образ мыши сохранён в /tmp/b.bin"},
      {"/tmp/ff is a FIFO, not a regular file; nothing was written.", 2,
       "/tmp/ff — именованный канал (FIFO), а не обычный файл; ничего не записано."},
      {"The mouse is in use by PID 7 (qmtrctl)", 3, "鼠标正被 PID 7 (qmtrctl) 使用"},
      // The pointer line carries the desktop's own description inside it.
      {"Pointer settings on this desktop: they are kept by this program only, because no desktop session is "
       "running.",
       2, "Настройки указателя на этом рабочем столе: они хранятся только в этой программе, потому что сеанс рабочего "
          "стола не запущен."},
      {"Added Paste to the mouse at address 0x0010, but the mouse did not take it (the mouse did not take a report).",
       3, "已将 Paste 添加到鼠标，地址 0x0010，但鼠标未接受（鼠标未接收报告）。"},
      {"A message nobody has translated yet", 2, std::nullopt},
      {"Connected: ", 2, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(texts.translate(c.english, c.language), c.expected) << c.english;
}

}  // namespace
}  // namespace qmtr::shell
