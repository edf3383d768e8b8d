// What a user can trust the window with: no key press writes the mouse
// unasked, every whole-image write asks first, the mouse's state is always in
// view, mode switches keep the mouse's colour, and run-time texts follow the
// chosen language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <fstream>

#include "core/image/checksum.h"
#include "core/shell/mode_switch.h"
#include "gui/pages/key_page.h"
#include "gui/pages/update_page.h"
#include "gui/window_placement.h"
#include "tests/gui/window_fixture.h"

namespace qmtr::gui {
namespace {

// Each test opens a fresh window whose data folder is named after the process id; window, session,
// trace, questions, messages and answerYes, used below without declaration, come from
// WindowFixture.
class WindowSafety : public WindowFixture {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow(
        (std::filesystem::temp_directory_path() / ("qmtr-safety-" + std::to_string(::getpid()))).string()));
  }
  // The ASSERT only returns from this helper, so a missing button fails the test with the family
  // name but the caller keeps running.
  void click(const QString& family) {
    SkinButton* button = window->commandButton(family);
    ASSERT_NE(button, nullptr) << family.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Where a key typed now would go.
  QWidget* keyboard() const {
    // Falls back to the window itself when no widget has focus, so a key click always has a
    // target.
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused : window.get();
  }
  bool wroteWholeImage() const {
    // Any traced outgoing frame starting with these six bytes counts as a whole-image write; the
    // Default and Load frames expected below start the same way.
    return std::ranges::any_of(trace, [](const auto& line) { return line.starts_with("> 40 07 00 00 08 00"); });
  }
  // The mouse holds `bytes` (checksums kept) and the window has read it.
  void mouseHolds(std::vector<std::uint8_t> bytes) {
    // Recomputes the checksum kept within bytes 164 to 191 after the caller has edited a byte
    // there, such as the mode byte at 164, then hands the image to the simulated mouse and
    // connects.
    image::storeChecksum(std::span(bytes).subspan(164, 28));
    session.simulatedMouse()->setImage(bytes);
    ASSERT_NO_FATAL_FAILURE(connectMouse());
  }
};

TEST_F(WindowSafety, SpaceAndReturnAfterAClickWriteNothing) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  // An active window hands the keyboard to some widget of its own choice.
  window->activateWindow();
  // Activating the window both ways lets Qt give focus to a widget of its own, so keyboard()
  // returns what a real user's keys would reach rather than the window.
  QApplication::setActiveWindow(window.get());
  // Drops the frames sent while connecting, so only frames caused by the keys remain.
  trace.clear();
  for (const auto key : {Qt::Key_Space, Qt::Key_Return}) QTest::keyClick(keyboard(), key);
  EXPECT_TRUE(trace.empty() && questions.isEmpty()) << "at the start";
  // The trace is cleared after each click, so only what the keys do is checked, not the click's
  // own frames.
  for (const auto* family : {"Adv", "Breath", "Update", "Main", "Lang2", "Lang1"}) {
    click(QString::fromLatin1(family));
    trace.clear();
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(keyboard(), key);
    EXPECT_TRUE(trace.empty()) << "after " << family << ": " << (trace.empty() ? "" : trace.front());
    EXPECT_TRUE(questions.isEmpty()) << family;
  }
}

TEST_F(WindowSafety, TabReachesTheCommandsButNeverAWholeImageWrite) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  // Focus starts on the window so the first Tab enters its focus chain from the top.
  window->setFocus();
  QStringList reached;
  // Forty presses go round the whole chain; reached keeps every widget passed, in order,
  // duplicates included.
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(keyboard(), Qt::Key_Tab);
    if (QWidget* focused = QApplication::focusWidget()) reached << focused->objectName();
  }
  // Reading order: the command column top to bottom.
  const QStringList column = {QStringLiteral("Btn_Main_1"),  QStringLiteral("Btn_Switch_1"),
                              QStringLiteral("Btn_Fixed_1"), QStringLiteral("Btn_Adv_1"),
                              QStringLiteral("Btn_Breath_1"), QStringLiteral("Btn_Macro_1"),
                              QStringLiteral("Btn_Update_1"), QStringLiteral("Btn_Save_1")};
  // The column must appear as one unbroken run somewhere in the recorded order, wherever the chain
  // happens to start.
  const auto first = reached.indexOf(column.front());
  ASSERT_GE(first, 0) << reached.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(reached.mid(first, column.size()), column) << reached.join(QLatin1Char(' ')).toStdString();
  // Buttons that start a whole-image write (the confirms, Load and Program) must never be
  // reachable by Tab at all.
  for (const auto& name : reached) {
    EXPECT_FALSE(name.startsWith(QLatin1String("Btn_Confirm")) || name == QLatin1String("Btn_Load_1") ||
                 name == QLatin1String("Btn_Program"))
        << name.toStdString();
  }
  EXPECT_FALSE(wroteWholeImage());
}

// Every whole-image write names what it replaces and that a backup is kept;
// "no" writes nothing, "yes" writes.
TEST_F(WindowSafety, WholeImageWritesAskFirst) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  // A profile saved from the connected mouse gives the Load case a file it accepts.
  const auto profile = session.dataFolder() / "saved.bin";
  window->saveProfileTo(QString::fromStdString(profile.string()));
  auto update = std::vector<char>(16, '\x21');
  // A 16-byte update file filled with 0x21, with its checksum recomputed into bytes 8 to 15 so the
  // update page takes it.
  image::storeChecksum(std::span(reinterpret_cast<std::uint8_t*>(update.data()), 16).subspan(8, 8));
  const auto updateFile = session.dataFolder() / "update.bin";
  std::ofstream(updateFile, std::ios::binary).write(update.data(), 16);

  struct Case {
    const char* what;
    std::function<void()> act;
    QString named;
    std::string frame;  // the write it leads to
  };
  // Each case gives the name its question must mention and the exact frame it leads to; Program
  // expects a different frame from Default and Load.
  const Case cases[] = {
      {"Default", [&] { click(QStringLiteral("Confirm1")); }, QStringLiteral("\"Default\""), "> 40 07 00 00 08 00 00 00"},
      {"Load", [&] { window->askLoadProfile(QString::fromStdString(profile.string())); }, QStringLiteral("saved.bin"),
       "> 40 07 00 00 08 00 00 00"},
      {"Program",
       [&] {
         click(QStringLiteral("Update"));
         window->updatePage()->loadFile(QString::fromStdString(updateFile.string()));
         window->updatePage()->program();
       },
       QStringLiteral("update.bin"), "> 40 07 03 F0 00 10 00 00"},
  };
  // All three cases run answered "no" first, then "yes", so every refusal is checked before any
  // write has changed the mouse.
  for (const bool yes : {false, true}) {
    for (const auto& c : cases) {
      answerYes = yes;
      questions.clear();
      messages.clear();
      trace.clear();
      c.act();
      // Exactly one question per action: none means the write went unasked, two means a repeated
      // prompt.
      ASSERT_EQ(questions.size(), 1) << c.what;
      EXPECT_TRUE(questions[0].contains(c.named)) << questions[0].toStdString();
      EXPECT_TRUE(questions[0].contains(QStringLiteral("backup"))) << questions[0].toStdString();
      // Counts exact matches of the whole frame, so "no" must send it zero times and "yes" exactly
      // once.
      EXPECT_EQ(std::ranges::count(trace, c.frame), yes ? 1 : 0) << c.what << (yes ? " yes" : " no");
      window->pollDevice();  // read again after the reconnect
    }
  }
}

// A right-sized file the mouse would refuse itself with is written only when
// the user, told why, insists.
TEST_F(WindowSafety, AnImplausibleProfileIsWrittenOnlyWhenTheUserInsists) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  const auto junk = session.dataFolder() / "zeros.bin";
  // 2048 zero bytes: the size check passes, so only the content check can object.
  std::ofstream(junk, std::ios::binary).write(std::string(2048, '\0').data(), 2048);
  for (const bool yes : {false, true}) {
    answerYes = yes;
    questions.clear();
    trace.clear();
    // The load itself was confirmed already; this is the question after it.
    window->loadProfileFrom(QString::fromStdString(junk.string()));
    ASSERT_EQ(questions.size(), 1) << (yes ? "yes" : "no");
    EXPECT_TRUE(questions[0].contains(QStringLiteral("zeros.bin")) &&
                questions[0].contains(QStringLiteral("fails its check")))
        << questions[0].toStdString();
    // With "no" nothing is written; with "yes" the whole image goes out despite the failed check.
    EXPECT_EQ(wroteWholeImage(), yes);
    // Reads the mouse again so the second round starts connected.
    window->pollDevice();
  }
}

TEST_F(WindowSafety, SavingOverAFileAsksFirstWhateverTheNameLooksLike) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  const auto folder = session.dataFolder();
  const auto stamp = [](const std::filesystem::path& path) {
    // Leaves a 4-byte file ("mine") so its size shows whether a save replaced it; an accepted save
    // here writes 2048 bytes.
    std::ofstream(path, std::ios::binary) << "mine";
    return std::filesystem::file_size(path);
  };
  struct Case {
    std::string chosen;
    std::string written;
  };
  // "X.BIN" keeps its upper-case extension, "y" gets ".bin" appended and "z.bin" stays as it is;
  // each target already exists when saved over.
  const Case cases[] = {{"X.BIN", "X.BIN"}, {"y", "y.bin"}, {"z.bin", "z.bin"}};
  for (const auto& c : cases) {
    stamp(folder / c.written);
    // The first save is declined and must leave the old 4 bytes; the second is accepted and must
    // write 2048.
    answerYes = false;
    questions.clear();
    window->saveProfileAs(QString::fromStdString((folder / c.chosen).string()));
    ASSERT_EQ(questions.size(), 1) << c.chosen;
    EXPECT_EQ(std::filesystem::file_size(folder / c.written), 4u) << "kept: " << c.written;
    answerYes = true;
    window->saveProfileAs(QString::fromStdString((folder / c.chosen).string()));
    EXPECT_EQ(std::filesystem::file_size(folder / c.written), 2048u) << c.written;
  }
  // An upper-case .BIN counts as the extension, so no second one is added.
  EXPECT_FALSE(std::filesystem::exists(folder / "X.BIN.bin"));
}

TEST_F(WindowSafety, ProgramWithoutAFileSaysSo) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  click(QStringLiteral("Update"));
  trace.clear();
  window->updatePage()->program();
  // Without a loaded file, program() only tells the user: no question, no frame.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("Load BIN"))) << messages[0].toStdString();
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(trace.empty());
}

TEST_F(WindowSafety, TheTitleAreaSaysNoMouseReadingAndConnected) {
  using State = MainWindow::LinkState;
  // Before any connection the veil hides the built-in defaults and page 1 is disabled.
  EXPECT_EQ(window->linkState(), State::NoMouse);
  EXPECT_TRUE(window->veil()->isVisible()) << "the built-in defaults are not shown as the mouse's";
  EXPECT_FALSE(window->page(1)->isEnabled());
  EXPECT_TRUE(window->connectionLabel()->text().contains(QStringLiteral("No mouse")));

  // What the window says while the first read runs.
  std::vector<std::pair<State, bool>> duringRead;
  // Records the link state and the veil each time a long operation starts; during connectMouse
  // that includes the first read.
  auto token = session.connection().longOperation().subscribe([&](bool started) {
    if (started) duringRead.emplace_back(window->linkState(), window->veil()->isVisible());
  });
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  ASSERT_FALSE(duringRead.empty());
  // The first read shows Reading while the veil is still up.
  EXPECT_EQ(duringRead.front(), std::make_pair(State::Reading, true));
  EXPECT_EQ(window->linkState(), State::Connected);
  EXPECT_FALSE(window->veil()->isVisible());
  EXPECT_TRUE(window->page(1)->isEnabled());
  EXPECT_TRUE(window->connectionLabel()->text().contains(QStringLiteral("1209:0001")))
      << window->connectionLabel()->text().toStdString();

  // After an unplug, a single poll returns the window to NoMouse, puts the veil back and disables
  // page 1.
  session.simulatedMouse()->unplug();
  window->pollDevice();
  EXPECT_EQ(window->linkState(), State::NoMouse);
  EXPECT_TRUE(window->veil()->isVisible());
  EXPECT_FALSE(window->page(1)->isEnabled());
}

TEST_F(WindowSafety, AFailedEditFindsTheMouseGoneAtOnce) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  // No poll follows the unplug: the failed write from the Switch click must alone make the window
  // see the mouse is gone.
  session.simulatedMouse()->unplug();
  click(QStringLiteral("Switch"));
  EXPECT_EQ(window->linkState(), MainWindow::LinkState::NoMouse);
  EXPECT_TRUE(window->veil()->isVisible());
}

// The highlighted mode is the mode whose buttons the key page shows, from
// the mode byte the mouse holds.
TEST_F(WindowSafety, TheModeHighlightMatchesTheButtonsShown) {
  struct Case {
    std::uint8_t modeByte;
    QString family;
    int profileShown;
  };
  // Mode byte 0x30 shows Main with profile 1, 0x31 Switch with profile 2, and 0x32 Fixed with
  // profile 1 plus the mode note.
  const Case cases[] = {{0x30, QStringLiteral("Main"), 1}, {0x31, QStringLiteral("Switch"), 2},
                        {0x32, QStringLiteral("Fixed"), 1}};
  auto* keyPage = qobject_cast<KeyPage*>(window->page(1));
  ASSERT_NE(keyPage, nullptr);
  for (const auto& c : cases) {
    auto bytes = session.simulatedMouse()->image();
    bytes[164] = c.modeByte;
    // Unplugging, polling and plugging in again makes the window drop its old reading and read the
    // edited image fresh.
    session.simulatedMouse()->unplug();
    window->pollDevice();
    session.simulatedMouse()->plugIn();
    // mouseHolds takes a vector and restores the checksum over the edited mode byte.
    ASSERT_NO_FATAL_FAILURE(mouseHolds(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(window->pageFamily(), c.family);
    EXPECT_TRUE(window->commandButton(c.family)->isSelected());
    EXPECT_EQ(keyPage->shownProfile(), c.profileShown);
    EXPECT_EQ(keyPage->modeNote()->isVisible(), c.family == QLatin1String("Fixed"));
    // Unplugged: the highlight still names the buttons shown.
    session.simulatedMouse()->unplug();
    window->pollDevice();
    // With no mouse, the shown profile still follows the highlighted family: 2 for Switch, 1
    // otherwise.
    EXPECT_EQ(keyPage->shownProfile(), window->pageFamily() == QLatin1String("Switch") ? 2 : 1);
    session.simulatedMouse()->plugIn();
  }
}

// Each mode button writes the colour the mouse held, not the byte the
// previous switch left in the working copy.
TEST_F(WindowSafety, ModeSwitchesKeepTheProfileColour) {
  auto bytes = session.simulatedMouse()->image();
  // The mouse starts in Main (0x30), so the first switch changes the byte.
  bytes[164] = 0x30;
  ASSERT_NO_FATAL_FAILURE(mouseHolds(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  // The fifth byte of each expected frame is the target family's mode byte. Going Switch, Main,
  // Switch again catches a byte left over from the switch before.
  const std::pair<QString, std::string> switches[] = {
      {QStringLiteral("Switch"), "> 40 05 00 A4 31 00 00 01"},
      {QStringLiteral("Main"), "> 40 05 00 A4 30 00 00 01"},
      {QStringLiteral("Switch"), "> 40 05 00 A4 31 00 00 01"},
      {QStringLiteral("Fixed"), "> 40 05 00 A4 32 00 00 01"},
  };
  for (const auto& [family, frame] : switches) {
    trace.clear();
    click(family);
    ASSERT_FALSE(trace.empty());
    // Only the last frame is checked; the click may send others before it.
    EXPECT_EQ(trace.back(), frame) << family.toStdString();
  }
  // After the final switch to Fixed, the simulated mouse itself holds 0x32 at byte 164.
  EXPECT_EQ(session.simulatedMouse()->image()[164], 0x32);
}

TEST_F(WindowSafety, RunTimeTextsFollowTheChosenLanguage) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  // Ending on language 1 shows that switching back restores English, not only that the first
  // change took effect.
  const std::pair<int, QString> cases[] = {{2, QStringLiteral("Подключена: 1209:0001")},
                                           {3, QStringLiteral("已连接：1209:0001")},
                                           {1, QStringLiteral("Connected: 1209:0001")}};
  for (const auto& [language, connected] : cases) {
    click(QStringLiteral("Lang%1").arg(language));
    EXPECT_TRUE(window->connectionLabel()->text().endsWith(connected))
        << window->connectionLabel()->text().toStdString();
  }
  // Qt's own dialogs speak the chosen language too.
  const std::pair<int, QString> cancel[] = {{2, QStringLiteral("Отмена")}, {3, QStringLiteral("取消")},
                                            {1, QStringLiteral("Cancel")}};
  for (const auto& [language, text] : cancel) {
    click(QStringLiteral("Lang%1").arg(language));
    // Qt's translation of its own platform texts must switch along with the window's language.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), text) << language;
  }
  // In Russian, the missing-file message from program() must itself be translated.
  click(QStringLiteral("Lang2"));
  click(QStringLiteral("Update"));
  messages.clear();
  window->updatePage()->program();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Сначала выберите файл обновления"))) << messages[0].toStdString();
}

// A backup path is the part of a message a user needs most: never cut off.
TEST_F(WindowSafety, LongMessagesAreShownWhole) {
  ASSERT_NO_FATAL_FAILURE(connectMouse());
  // Restoring defaults posts a notice that names the backup folder.
  window->restoreDefaults(1);
  const auto* notice = window->findChild<QLabel*>(QStringLiteral("lbl_Notice"));
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains(QString::fromStdString(session.backups().folder().string())))
      << notice->text().toStdString();
  // The label is at least as tall as its wrapped text needs at its current width, so no line is
  // cut off.
  EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));

  // Doubling the notice makes a text long enough to test wrapping inside the dialog.
  const QString longText = notice->text() + QLatin1Char(' ') + notice->text();
  MessageDialog dialog(longText, {QStringLiteral("Calibri")}, true, window.get());
  dialog.show();
  const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lbl_Message"));
  ASSERT_NE(label, nullptr);
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  // The label must also end inside the dialog, not below its bottom edge.
  EXPECT_LE(label->geometry().bottom(), dialog.height());
  // The keyboard starts on Cancel; Esc says no.
  ASSERT_NE(dialog.focusWidget(), nullptr);
  EXPECT_EQ(dialog.focusWidget()->objectName(), QStringLiteral("Btn_MessageCancel"));
  // Escape rejects and closes the dialog, the same as Cancel.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(WindowPlacement, TheTopEdgeAndTheExitButtonStayOnTheScreen) {
  struct Case {
    QRect screen;
    QPoint expected;
  };
  // Worked numbers: on 1600 x 1000 the window is centred at ((1600-1030)/2, (1000-662)/2) = (285,
  // 169). On 800 x 500 it sits flush right at 800-1030 = -230 with the top at 0. On 1000 x 700 at
  // y 30, x = 1000-1030 = -30 and y = 30 + (700-662)/2 = 49.
  const QSize window(1030, 662);
  const Case cases[] = {
      {QRect(0, 0, 1600, 1000), QPoint(285, 169)},   // centred
      {QRect(0, 0, 800, 500), QPoint(-230, 0)},      // 1600 x 1000 at scale 2: right edge and top shown
      {QRect(100, 40, 1030, 662), QPoint(100, 40)},  // exactly fits
      {QRect(0, 30, 1000, 700), QPoint(-30, 49)},    // a little too narrow: the right side wins
  };
  for (const auto& c : cases) EXPECT_EQ(placeOnScreen(window, c.screen), c.expected) << c.screen.width();
}

}  // namespace
}  // namespace qmtr::gui
