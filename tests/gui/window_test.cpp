// The window driven as a user would, on the offscreen platform, against the
// simulated mouse: what it shows and the frames it sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <fstream>

#include "core/image/checksum.h"
#include "gui/pages/update_page.h"
#include "gui/recovery_offer.h"
#include "tests/gui/window_fixture.h"

namespace qmtr::gui {
namespace {

// Same setup as the safety tests, but with its own per-process folder name under the temporary
// directory.
class Window : public WindowFixture {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow(
        (std::filesystem::temp_directory_path() / ("qmtr-gui-" + std::to_string(::getpid()))).string()));
  }
  // The ASSERT returns only from this helper, so a missing button fails the test but the caller
  // goes on.
  void click(const QString& family) {
    SkinButton* button = window->commandButton(family);
    ASSERT_NE(button, nullptr) << family.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
};

TEST_F(Window, IsTheSkinnedWindowWithItsTitleAndStartsOffline) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("QMTR725x 005A Gaming Mouse v1.0"));
  EXPECT_EQ(window->objectName(), QStringLiteral("TForm1"));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(window->size(), QSize(1030, 662));
  EXPECT_EQ(window->currentPage(), 1);
  EXPECT_TRUE(session.connection().offlineView());
  EXPECT_EQ(window->commandButton(QStringLiteral("Main"))->caption(), QStringLiteral("Office Mode"));
  // A button can exist yet be hidden by the layout; the second confirm is one such button.
  EXPECT_FALSE(window->commandButton(QStringLiteral("Confirm2"))->isVisible()) << "hidden by the layout";
}

TEST_F(Window, PageButtonsNeedAMouseAndDoNothingOffline) {
  // Offline, a page button only shows the device-missing message and stays on page 1. Once
  // connected, the same click moves to page 2 and moves the highlight with it.
  session.simulatedMouse()->unplug();
  click(QStringLiteral("Adv"));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Not find the specified device")});
  EXPECT_EQ(window->currentPage(), 1);
  session.simulatedMouse()->plugIn();
  connectMouse();
  click(QStringLiteral("Adv"));
  EXPECT_EQ(window->currentPage(), 2);
  EXPECT_TRUE(window->commandButton(QStringLiteral("Adv"))->isSelected());
  EXPECT_FALSE(window->commandButton(QStringLiteral("Main"))->isSelected());
}

TEST_F(Window, GameModeButtonWritesTheModeBytes) {
  connectMouse();
  click(QStringLiteral("Switch"));
  // Switch sends five frames; only those at positions 1 and 3 are pinned, and the rest are left
  // free.
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[1], "> 40 05 00 A8 0F 00 00 01");
  EXPECT_EQ(trace[3], "> 40 05 00 AA 18 00 00 01");
  // A game mode stays on the key page and only changes which family it shows.
  EXPECT_EQ(window->currentPage(), 1);
  EXPECT_EQ(window->pageFamily(), QStringLiteral("Switch"));
}

TEST_F(Window, LanguageButtonsRecaptionTheWindow) {
  click(QStringLiteral("Lang3"));
  EXPECT_EQ(window->languageIndex(), 3);
  EXPECT_NE(window->commandButton(QStringLiteral("Main"))->caption(), QStringLiteral("Office Mode"));
  click(QStringLiteral("Lang1"));
  EXPECT_EQ(window->commandButton(QStringLiteral("Main"))->caption(), QStringLiteral("Office Mode"));
  EXPECT_TRUE(window->commandButton(QStringLiteral("Lang1"))->isSelected());
}

TEST_F(Window, RestoreFromTheWindowSendsTheSameFramesAsTheCore) {
  connectMouse();
  // Restoring preset 3 sends exactly one whole-image write and ends with the 0E frame.
  window->restoreDefaults(3);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(std::ranges::count(trace, std::string("> 40 07 00 00 08 00 00 00")), 1);
  EXPECT_EQ(trace.back(), "> 40 0E 00 00 00 00 00 00");
  EXPECT_TRUE(window->locked()) << "the window stays covered until the mouse is read again";
  // Only a fresh read releases the lock and ends the busy window.
  window->pollDevice();
  EXPECT_FALSE(window->locked());
  EXPECT_FALSE(window->busyWindow()->active());
}

TEST_F(Window, AWrongSizedProfileIsRefusedWithAMessage) {
  connectMouse();
  const auto path = session.dataFolder() / "short.bin";
  { std::ofstream(path) << "short"; }
  // A 5-byte file fails the exact-size check before anything is sent.
  window->loadProfileFrom(QString::fromStdString(path.string()));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("exactly 2048"))) << messages.front().toStdString();
  EXPECT_TRUE(trace.empty());
}

TEST_F(Window, IdentityRefusalIsShownAndNothingIsRead) {
  auto image = session.simulatedMouse()->image();
  // Changing the byte at 290 makes the identity check refuse the mouse, so the poll reports it and
  // reads no image.
  image[290] = 0x12;
  session.simulatedMouse()->setImage(image);
  window->pollDevice();
  EXPECT_EQ(messages, QStringList{QStringLiteral("The mouse manufacturer or product id error")});
  EXPECT_FALSE(session.connection().imageRead());
}

// A mouse a broken write left refusing itself gets its last good backup back,
// but only when the user says yes.
TEST_F(Window, ARefusedMouseIsOfferedItsLastGoodBackup) {
  const auto good = session.simulatedMouse()->image();
  // The backup store takes a fixed-size ImageBytes, so the simulated image is copied into one.
  image::ImageBytes backup{};
  std::ranges::copy(good, backup.begin());
  ASSERT_TRUE(session.backups().save(backup).error.empty());
  auto broken = good;
  broken[290] = 0x12;
  // Each round reloads the broken image. "No" must leave it broken and "yes" must write the backup
  // back. forgetDevice makes the next poll treat the mouse as new, so the second round asks again.
  for (const bool yes : {false, true}) {
    session.simulatedMouse()->setImage(broken);
    questions.clear();
    answerYes = yes;
    window->pollDevice();
    ASSERT_EQ(questions.size(), 1) << yes;
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("The mouse manufacturer or product id error")));
    EXPECT_EQ(session.simulatedMouse()->image(), yes ? good : broken) << yes;
    session.connection().forgetDevice();
  }
}

TEST_F(Window, UpdatePageProgramsAChosenFile) {
  connectMouse();
  click(QStringLiteral("Update"));
  ASSERT_EQ(window->currentPage(), 5);
  const auto path = session.dataFolder() / "update.bin";
  std::string block(16, '\x11');
  // 16 bytes of 0x11, with the checksum recomputed into bytes 8 to 15.
  image::storeChecksum(std::span(reinterpret_cast<std::uint8_t*>(block.data()), 16).subspan(8, 8));
  { std::ofstream(path, std::ios::binary) << block; }
  window->updatePage()->loadFile(QString::fromStdString(path.string()));
  trace.clear();
  window->updatePage()->program();
  EXPECT_EQ(std::ranges::count(trace, std::string("> 40 07 03 F0 00 10 00 00")), 1);
  // The programmed block lands in the simulated image, so byte 1008 holds the file's fill value.
  EXPECT_EQ(session.simulatedMouse()->image()[1008], 0x11);
}

}  // namespace
}  // namespace qmtr::gui

int main(int argc, char** argv) {
  // The same platform everywhere, display or not (test discovery runs it too).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application object must exist before any widget is built, and it lives for the whole run.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
