// The advanced page's fire-key rows and its DPI step bars on the simulated
// mouse: typing clamps as the mouse needs, every change sends what the core
// sends, and a write the mouse refuses puts the rows back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>

#include "core/fire/fire_keys.h"
#include "core/keys/code_parameters.h"
#include "core/macros/macro_button_links.h"
#include "core/settings/settings_session.h"
#include "gui/pages/advanced_page.h"
#include "tests/gui/oracle_mice.h"

namespace qmtr::gui {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps separate test processes out of each other's folders.
fs::path testFolder(const char* name) {
  return fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
}

// Opens the window on the advanced page and keeps its fire-key rows.
class FireKeyRowsTest : public WindowFixture {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

  // Kept apart from SetUp so a subclass can set simSettings before the window opens;
  // RefusedFireKeyWrite does this.
  void start() {
    ASSERT_NO_FATAL_FAILURE(openWindow(testFolder("qmtr-fire-rows-").string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    window->pageButtonClicked(QStringLiteral("Adv"));
    auto* page = qobject_cast<AdvancedPage*>(window->page(2));
    ASSERT_NE(page, nullptr);
    rows = page->fireKeyRows();
    // Emptied so the trace holds only frames the test's own typing and clicks cause.
    trace.clear();
  }

  // Types into an edit as the keyboard would, one key at a time.
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // Selecting everything first makes the typed keys replace the old text. For an empty text, one
    // Backspace deletes the selection and leaves the edit empty.
    edit->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(edit, Qt::Key_Backspace);
      return;
    }
    QTest::keyClicks(edit, text);
  }
  // The keyboard leaves the edit (the offscreen window is never active, so the event is sent as is).
  static void leave(QLineEdit* edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
  }

  // Renders image bytes as two uppercase hex digits each; for example, bytes 0x04, 0x00, 0x3C give
  // "04003C".
  std::string mouseBytes(std::size_t offset, std::size_t count) {
    const auto image = session.simulatedMouse()->image();
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += QStringLiteral("%1").arg(image[offset + i], 2, 16, QLatin1Char('0')).toUpper().toStdString();
    return text;
  }

  FireKeyRows* rows = nullptr;
};

TEST_F(FireKeyRowsTest, EditsClampAsTypedAndOnLeaving) {
  struct Case {
    const char* what;
    bool repeat;        // the repeat edit, else the interval edit
    QString typed;
    QString shownTyped;  // right after typing
    QString shownLeft;   // after leaving the edit
    int identityValue;   // what the mouse's identity block holds for fire key 1 afterwards
  };
  // Repeats are held as one less than shown (7 is held as 6, 15 as 14). Intervals are held as
  // shown. An emptied or zero edit falls to the lowest value at once, but a lone 1 waits because
  // further typing could still make it 12.
  const Case cases[] = {
      {"a repeat in range", true, QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("7"), 6},
      {"a repeat of 0", true, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2"), 1},
      {"an emptied repeat", true, QString(), QStringLiteral("2"), QStringLiteral("2"), 1},
      {"a repeat above 15", true, QStringLiteral("40"), QStringLiteral("15"), QStringLiteral("15"), 14},
      {"a lone 1 may become 12, so it stays until the edit is left", true, QStringLiteral("1"), QStringLiteral("1"),
       QStringLiteral("2"), 1},
      {"an interval of 0", false, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), 1},
      {"an emptied interval", false, QString(), QStringLiteral("1"), QStringLiteral("1"), 1},
      {"an interval above 4094", false, QStringLiteral("5000"), QStringLiteral("4094"), QStringLiteral("4094"), 4094},
  };
  // All cases type into fire key 1's edits one after another. Each typeInto selects all first, so
  // the previous case's text does not carry over.
  for (const auto& c : cases) {
    QLineEdit* edit = c.repeat ? rows->repeatEdit(1) : rows->intervalEdit(1);
    typeInto(edit, c.typed);
    EXPECT_EQ(edit->text(), c.shownTyped) << c.what;
    leave(edit);
    EXPECT_EQ(edit->text(), c.shownLeft) << c.what;
    const auto image = session.simulatedMouse()->image();
    // The ternary binds looser than |, so an interval is read as byte 293 shifted up 8 bits, ORed
    // with byte 294; for example, 4094 is held as 0x0F, 0xFE.
    const int held = c.repeat ? image[292] : image[293] << 8 | image[294];
    EXPECT_EQ(held, c.identityValue) << c.what;
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FireKeyRowsTest, ChangesSendWhatTheCoreSendsAndRewriteEveryFireKey1Button) {
  // The buttons of both profiles set to fire key 1 as the first default image ships (3 shots, 30 ms, continue).
  ASSERT_TRUE(rows->continueTick(1)->isLit());
  // Collects every four-byte button slot in both profile tables, at 192 and 241, that holds the
  // default fire key 1 code.
  std::vector<std::size_t> fireKey1Buttons;
  for (const std::size_t table : {std::size_t{192}, std::size_t{241}}) {
    for (std::size_t b = 0; b < keys::kButtonsPerProfile; ++b) {
      if (mouseBytes(table + 4 * b, 4) == "0692001E") fireKey1Buttons.push_back(table + 4 * b);
    }
  }
  ASSERT_FALSE(fireKey1Buttons.empty());

  // The same edits through the core alone, on a second simulated mouse.
  FireKeyOracle oracle;
  ASSERT_NO_FATAL_FAILURE(oracle.open(testFolder("qmtr-fire-rows-oracle-").string()));
  auto& expected = oracle.frames;
  // A copy of the oracle's fire key 1 row; each step changes the copy and writes it through the
  // oracle.
  auto setting = oracle.shown[0];
  const auto step = [&](auto change) {
    change(setting);
    ASSERT_NO_FATAL_FAILURE(oracle.set(1, setting));
  };
  step([](keys::FireKeySetting& s) { s.repeat = 5; });
  // Typing "60" goes one key at a time, so the window first writes an interval of 6 and then 60.
  // The oracle needs both steps to send the same frames.
  step([](keys::FireKeySetting& s) { s.interval = 6; });
  step([](keys::FireKeySetting& s) { s.interval = 60; });

  typeInto(rows->repeatEdit(1), QStringLiteral("5"));
  typeInto(rows->intervalEdit(1), QStringLiteral("60"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(trace, expected);
  // Repeat 5 is held as 4, and interval 60 as 0x003C.
  EXPECT_EQ(mouseBytes(292, 3), "04003C");
  // Every button that held fire key 1 now carries the new repeat and interval.
  for (const auto at : fireKey1Buttons) EXPECT_EQ(mouseBytes(at, 4), "0694003C") << "image byte " << at;

  trace.clear();
  expected.clear();
  // Clearing continue through the core, then through a click on the tick, must send the same
  // frames.
  step([](keys::FireKeySetting& s) { s.continues = false; });
  QTest::mouseClick(rows->continueTick(1), Qt::LeftButton);
  EXPECT_EQ(trace, expected);
  EXPECT_FALSE(rows->continueTick(1)->isLit());
  for (const auto at : fireKey1Buttons) EXPECT_EQ(mouseBytes(at, 4), "0614003C") << "image byte " << at;
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.session.simulatedMouse()->image());
}

// The mouse refuses the first frame sent once the window is up on the advanced page.
class RefusedFireKeyWrite : public FireKeyRowsTest {
protected:
  // A probe window counts the frames sent up to the advanced page. The next frame number is then
  // set to fail, so the first write after SetUp is refused.
  void SetUp() override {
    std::size_t sentWhenReady = 0;
    ASSERT_NO_FATAL_FAILURE(countFramesUntilReady(
        testFolder("qmtr-fire-rows-probe-").string(),
        [](MainWindow& probe) { probe.pageButtonClicked(QStringLiteral("Adv")); }, sentWhenReady));
    simSettings = {"fail-send=" + std::to_string(sentWhenReady + 1)};
    ASSERT_NO_FATAL_FAILURE(start());
  }
};

TEST_F(RefusedFireKeyWrite, PutsTheRowsBackAndSaysSo) {
  const QString repeatBefore = rows->repeatEdit(2)->text();
  const auto identityBefore = mouseBytes(290, 12);
  // This typing causes that first write, and the mouse refuses it.
  typeInto(rows->repeatEdit(2), QStringLiteral("9"));
  // After the refusal the row is redrawn from the mouse, dropping the typed 9.
  EXPECT_EQ(rows->repeatEdit(2)->text(), repeatBefore) << "the rows show what the mouse holds";
  EXPECT_EQ(mouseBytes(290, 12), identityBefore);
  ASSERT_EQ(messages.size(), 1);
  // Exactly one message, and it names the row that failed.
  EXPECT_TRUE(messages.front().contains(QStringLiteral("Fire key 2"))) << messages.front().toStdString();
}

class DpiBarsTest : public WindowFixture {
protected:
  // The bars style is chosen in the general settings before the window opens, so the advanced page
  // is built with bars and not sliders.
  void SetUp() override {
    general = shell::readGeneralSettings(*shell::LayoutSection::loadGeneral());
    general->dpiLedStyle = shell::DpiLedStyle::ProgressBars;
    ASSERT_NO_FATAL_FAILURE(openWindow(testFolder("qmtr-dpi-bars-").string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    window->pageButtonClicked(QStringLiteral("Adv"));
    trace.clear();
  }
  DpiBars* bars(int n) { return window->page(2)->findChild<DpiBars*>(QStringLiteral("bars_DPI%1").arg(n)); }
};

TEST_F(DpiBarsTest, ABarClickSendsWhatASliderReleaseThereSends) {
  ASSERT_NE(bars(3), nullptr);
  EXPECT_TRUE(bars(3)->isVisible());
  EXPECT_FALSE(window->page(2)->findChild<QWidget*>(QStringLiteral("slider_DPI3"))->isVisible());
  EXPECT_EQ(bars(3)->count(), 15);
  EXPECT_EQ(bars(3)->valueIndex(), 8) << "the first default image gives level 3 \"2400\"";

  // Clicks the centre of bar 9, one step above the value index level 3 holds.
  QTest::mouseClick(bars(3), Qt::LeftButton, {}, bars(3)->barRect(9).center());

  SettingsOracle oracle;
  ASSERT_NO_FATAL_FAILURE(oracle.open(testFolder("qmtr-dpi-bars-oracle-").string()));
  const auto& expected = oracle.frames;
  // The oracle settles level 3 on index 9, as a slider released there would.
  ASSERT_TRUE(oracle.core->dpi().settleDpiValue(3, 9));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(bars(3)->valueIndex(), 9);
  // The level's label follows the new value.
  EXPECT_EQ(window->page(2)->findChild<QLabel*>(QStringLiteral("lbl_DPI3Value"))->text(), QStringLiteral("3200"));

  trace.clear();
  // A second click on the same bar is a no-op, because level 3 already holds that index.
  QTest::mouseClick(bars(3), Qt::LeftButton, {}, bars(3)->barRect(9).center());
  EXPECT_TRUE(trace.empty()) << "the value the level holds is not written again";
}

TEST_F(DpiBarsTest, LevelsNotInUseTakeNoClicks) {
  ASSERT_NE(bars(8), nullptr);
  EXPECT_FALSE(bars(8)->isEnabled()) << "the first default image uses six levels";
  // Level 8 is out of use, so the click changes nothing and sends no frame.
  QTest::mouseClick(bars(8), Qt::LeftButton, {}, bars(8)->barRect(4).center());
  EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace qmtr::gui
