// The gun page on the simulated mouse, reached as a user reaches it: the key
// menu of a game-mode button, a gun, its parameters, Confirm or Cancel, and
// the frames each sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QTest>

#include "core/fire/gun_presets.h"
#include "core/keys/profile_tables.h"
#include "core/macros/macro_button_links.h"
#include "gui/key_menu_panel.h"
#include "gui/pages/gun_page.h"
#include "gui/pages/key_page.h"
#include "tests/gui/window_fixture.h"

namespace qmtr::gui {
namespace {

namespace fs = std::filesystem;

// Image offsets. Each button code takes 4 bytes, so button n's code is at table + 4 * (n - 1).
// Each gun preset takes 24 bytes from kPresets.
constexpr std::size_t kProfile2Codes = 241;
constexpr std::size_t kProfile1Codes = 192;
constexpr std::size_t kPresets = 304;

class GunPageTest : public WindowFixture {
protected:
  // The gun display is switched on in the general settings before the window opens, so the gun
  // page is built with it.
  void SetUp() override {
    general = shell::readGeneralSettings(*shell::LayoutSection::loadGeneral());
    general->gunDisplay = true;
    ASSERT_NO_FATAL_FAILURE(
        openWindow((fs::temp_directory_path() / ("qmtr-gun-page-" + std::to_string(::getpid()))).string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    keys = qobject_cast<KeyPage*>(window->page(1));
    guns = qobject_cast<GunPage*>(window->page(6));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(guns, nullptr);
  }
  // Clears the colour-dialog hook, so one test's canned answer never reaches a later test.
  void TearDown() override {
    ColourSwatch::testHook() = nullptr;
    WindowFixture::TearDown();
  }

  // The key menu of `button` on the game-mode page, then its gun-preset row.
  void openGunPage(int button) {
    window->pageButtonClicked(QStringLiteral("Switch"));
    QTest::mouseClick(keys->keyLabel(button), Qt::LeftButton);
    KeyMenuRow* row = keys->menu()->row(QStringLiteral("Key_FireMacro"));
    ASSERT_NE(row, nullptr) << "the game-mode menu offers the gun presets";
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_EQ(window->currentPage(), 6);
    // Emptied after the page opens, so tests see only what the gun page itself sends from then on.
    trace.clear();
  }
  // Types over an edit's text as the keyboard would, one key at a time.
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Reads the four-byte button code at offset from the simulated mouse's image and gives it as
  // text.
  std::string mouseCode(std::size_t offset) {
    const auto bytes = session.simulatedMouse()->image();
    return keys::KeyFunctionCode::fromBytes(std::span(bytes).subspan(offset, 4)).text();
  }
  QString notice() const { return window->findChild<QLabel*>(QStringLiteral("lbl_Notice"))->text(); }

  KeyPage* keys = nullptr;
  GunPage* guns = nullptr;
};

TEST_F(GunPageTest, TheKeyMenuOpensThePageWithGun1ReadFromTheMouse) {
  window->pageButtonClicked(QStringLiteral("Switch"));
  QTest::mouseClick(keys->keyLabel(5), Qt::LeftButton);
  KeyMenuRow* row = keys->menu()->row(QStringLiteral("Key_FireMacro"));
  ASSERT_NE(row, nullptr);
  // Emptied before the row click, so the trace's first frame is the read the page makes as it
  // opens.
  trace.clear();
  QTest::mouseClick(row, Qt::LeftButton);

  EXPECT_EQ(window->currentPage(), 6);
  EXPECT_TRUE(guns->isVisible());
  EXPECT_FALSE(keys->menu()->isOpen());
  EXPECT_EQ(guns->button(), 5);
  ASSERT_FALSE(trace.empty()) << "the User section is read back first";
  EXPECT_EQ(trace.front().substr(0, 5), "> 40 ");
  EXPECT_TRUE(guns->tile(1)->isSelected());
  EXPECT_EQ(guns->tile(1)->pictureName(), QStringLiteral("Gun1_02"));
  EXPECT_EQ(guns->tile(2)->pictureName(), QStringLiteral("Gun2_01"));
}

TEST_F(GunPageTest, EachGunShowsItsParametersAndVariantPictures) {
  ASSERT_NO_FATAL_FAILURE(openGunPage(5));
  struct Case {
    int gun;
    QString count, x, y, delay;
    std::array<bool, 5> modes;
  };
  // modes lists which of the five variant pictures a gun shows; the empty {} shows none.
  const Case cases[] = {
      {1, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("20"), {}},
      {2, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("1"), {}},
      {3, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("16"), {}},
      {6, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("16"),
       {true, false, false, false, false}},
      {7, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("16"), QStringLiteral("20"),
       {false, false, true, true, true}},
  };
  for (const auto& c : cases) {
    QTest::mouseClick(guns->tile(c.gun), Qt::LeftButton);
    EXPECT_TRUE(guns->tile(c.gun)->isSelected()) << c.gun;
    EXPECT_EQ(guns->countEdit()->text(), c.count) << c.gun;
    EXPECT_EQ(guns->xEdit()->text(), c.x) << c.gun;
    EXPECT_EQ(guns->yEdit()->text(), c.y) << c.gun;
    EXPECT_EQ(guns->delayEdit()->text(), c.delay) << c.gun;
    for (int k = 1; k <= 5; ++k) {
      // isVisibleTo(guns) judges visibility within the page, independent of the window.
      EXPECT_EQ(guns->gunModePicture(k)->isVisibleTo(guns), c.modes.at(static_cast<std::size_t>(k - 1)))
          << "gun " << c.gun << " variant picture " << k;
    }
    for (int other = 1; other <= fire::kGunCount; ++other) {
      if (other != c.gun) {
        EXPECT_FALSE(guns->tile(other)->isSelected()) << c.gun << " " << other;
      }
    }
  }
  EXPECT_TRUE(trace.empty()) << "selecting a gun sends nothing";
}

TEST_F(GunPageTest, EditsClampAsTypedAndChangeOnlyTheWorkingCopy) {
  ASSERT_NO_FATAL_FAILURE(openGunPage(5));
  struct Case {
    const char* what;
    QLineEdit* (GunPage::*edit)() const;
    QString typed;
    QString shown;
  };
  // Cases run in order on gun 1, and later ones depend on earlier ones. X and its offset together
  // go no higher than 127: with an offset of 100, a typed X of 50 becomes 27. Likewise a Y of 7
  // lets its offset reach only 120.
  const Case cases[] = {
      {"a count above a byte", &GunPage::countEdit, QStringLiteral("300"), QStringLiteral("255")},
      {"a delay above 16 bits", &GunPage::delayEdit, QStringLiteral("70000"), QStringLiteral("65535")},
      {"a lone minus sign waits for its number", &GunPage::xEdit, QStringLiteral("-"), QStringLiteral("-")},
      {"X below a signed byte", &GunPage::xEdit, QStringLiteral("-200"), QStringLiteral("-128")},
      {"an X offset", &GunPage::xOffsetEdit, QStringLiteral("100"), QStringLiteral("100")},
      {"X gives way to its offset", &GunPage::xEdit, QStringLiteral("50"), QStringLiteral("27")},
      {"a Y offset gives way to Y (7)", &GunPage::yOffsetEdit, QStringLiteral("125"), QStringLiteral("120")},
  };
  for (const auto& c : cases) {
    QLineEdit* edit = (guns->*c.edit)();
    typeInto(edit, c.typed);
    EXPECT_EQ(edit->text(), c.shown) << c.what;
  }
  // The working copy holds the clamped values. A delay of 65535 is held as two 0xFF bytes.
  const auto& entry = session.image().fireKeyTable[0];
  const auto& positions = guns->editor().positions(1);
  EXPECT_EQ(entry[positions.count], 255);
  EXPECT_EQ(entry[positions.x], 27);
  EXPECT_EQ(entry[positions.delay], 0xFF);
  EXPECT_EQ(entry[positions.delay + 1], 0xFF);
  EXPECT_EQ(fire::gunOffset(session.image(), fire::Axis::X, 1), 100);
  EXPECT_EQ(fire::gunOffset(session.image(), fire::Axis::Y, 1), 120);
  EXPECT_TRUE(trace.empty()) << "nothing reaches the mouse before Confirm";
}

TEST_F(GunPageTest, ConfirmGivesTheGameModeButtonTheGunAndSendsWhatTheCoreSends) {
  ASSERT_NO_FATAL_FAILURE(openGunPage(5));
  QTest::mouseClick(guns->tile(3), Qt::LeftButton);
  QTest::mouseClick(guns->keepLeftBox(), Qt::LeftButton);
  typeInto(guns->yEdit(), QStringLiteral("9"));

  // The same Confirm through the core alone, on a second simulated mouse.
  app::MouseSession oracle;
  ASSERT_NO_FATAL_FAILURE(openOracle(
      oracle, (fs::temp_directory_path() / ("qmtr-gun-oracle-" + std::to_string(::getpid()))).string()));
  // It holds what the window's mouse holds, game mode included, and reads it again.
  oracle.simulatedMouse()->setImage(session.simulatedMouse()->image());
  ASSERT_TRUE(oracle.connection().readImage().link);
  fire::GunEditor editor(oracle.image());
  editor.select(3);
  editor.setKeepLeft(true);
  (void)editor.setY(9);
  std::vector<std::string> expected;
  // The trace starts only after the read, so expected holds just the Confirm's frames.
  oracle.transport().setTrace(device::FrameTrace::collecting(expected));
  const auto core = fire::confirmGunPreset(oracle.connection(), editor, 5, 2, {1, 0});
  ASSERT_TRUE(core.link);

  QTest::mouseClick(window->page(6)->findChild<QWidget*>(QStringLiteral("Btn_FireConfirm")), Qt::LeftButton);
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.simulatedMouse()->image());
  // Button 5 is at 4 * 4 bytes into profile 2's table.
  EXPECT_EQ(mouseCode(kProfile2Codes + 4 * 4), "0B120100");
  EXPECT_EQ(window->currentPage(), 1);
  // The key page's caption follows the button's new gun code.
  EXPECT_EQ(keys->keyLabel(5)->caption(), QStringLiteral("M4 Fire"));
  EXPECT_TRUE(messages.isEmpty());
  // The oracle's folder is not the fixture's, so the test removes it itself.
  fs::remove_all(oracle.dataFolder());
}

TEST_F(GunPageTest, ConfirmWithTheOfficeProfileShownGivesNoButtonAGunAndSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(openGunPage(5));
  const auto before = session.simulatedMouse()->image();
  const QString officeCaption = [&] {
    // The mouse's own profile button turns the key page to the office profile meanwhile.
    window->pageButtonClicked(QStringLiteral("Main"));
    return keys->keyLabel(5)->caption();
  }();
  // Reopens the gun page for button 5 while the key page shows profile 1.
  emit keys->gunPageRequested(5);
  ASSERT_EQ(keys->shownProfile(), 1);
  QTest::mouseClick(guns->tile(2), Qt::LeftButton);
  guns->confirm();

  const auto after = session.simulatedMouse()->image();
  // The 98 bytes from 192 cover both profile tables, since profile 2's table starts 49 bytes in,
  // at 241.
  for (std::size_t at = kProfile1Codes; at < kProfile1Codes + 2 * 49; ++at) {
    EXPECT_EQ(after[at], before[at]) << "no button code changes, image byte " << at;
  }
  EXPECT_EQ(keys->keyLabel(5)->caption(), officeCaption) << "no gun caption the mouse does not hold";
  EXPECT_TRUE(notice().contains(QStringLiteral("game-mode profile"))) << notice().toStdString();
  EXPECT_TRUE(messages.isEmpty());

  // After loading another language, the English notice must no longer appear, which shows the
  // notice is built from the loaded language.
  window->loadLanguage(3);
  emit keys->gunPageRequested(5);
  guns->confirm();
  EXPECT_FALSE(notice().contains(QStringLiteral("game-mode profile"))) << "said in the language shown";
}

TEST_F(GunPageTest, CancelSendsNothingAndALaterConfirmCarriesTheEdit) {
  ASSERT_NO_FATAL_FAILURE(openGunPage(5));
  QTest::mouseClick(guns->tile(4), Qt::LeftButton);
  typeInto(guns->yEdit(), QStringLiteral("33"));
  // Byte position of Y within gun 4's 24-byte preset.
  const auto yAt = guns->editor().positions(4).y;
  QTest::mouseClick(window->page(6)->findChild<QWidget*>(QStringLiteral("Btn_FireExit")), Qt::LeftButton);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(window->currentPage(), 1);
  EXPECT_EQ(session.image().fireKeyTable[3][yAt], 33) << "the edit stays in the working copy";

  ASSERT_NO_FATAL_FAILURE(openGunPage(6));
  QTest::mouseClick(guns->tile(1), Qt::LeftButton);
  guns->confirm();
  // Confirming from button 6 writes gun 4's cancelled edit as well, at 304 + 3 * 24 + the Y
  // position.
  EXPECT_EQ(session.simulatedMouse()->image()[kPresets + 3 * 24 + yAt], 33);
  // Button 6 is at 4 * 5 bytes into profile 2's table.
  EXPECT_EQ(mouseCode(kProfile2Codes + 4 * 5), "0B000100");
}

TEST_F(GunPageTest, TheColourDialogWritesLedColourNAtOnce) {
  ASSERT_NO_FATAL_FAILURE(openGunPage(5));
  QTest::mouseClick(guns->tile(2), Qt::LeftButton);
  // The hook answers the colour dialog at once, here with red.
  ColourSwatch::testHook() = [](const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); };
  QTest::mouseClick(guns->colourSwatch(), Qt::LeftButton);
  ASSERT_FALSE(trace.empty());
  const auto image = session.simulatedMouse()->image();
  // The three bytes from 57 + 3 on the mouse now read back as red's components.
  EXPECT_EQ(image[57 + 3], 0xFF);
  EXPECT_EQ(image[57 + 4], 0x00);
  EXPECT_EQ(image[57 + 5], 0x00);
  EXPECT_EQ(guns->colourSwatch()->colour(), QColor(255, 0, 0));

  trace.clear();
  // An empty answer is treated as a cancelled dialog.
  ColourSwatch::testHook() = [](const QColor&) { return std::optional<QColor>(); };
  QTest::mouseClick(guns->colourSwatch(), Qt::LeftButton);
  EXPECT_TRUE(trace.empty()) << "a cancelled dialog changes nothing";
}

}  // namespace
}  // namespace qmtr::gui
