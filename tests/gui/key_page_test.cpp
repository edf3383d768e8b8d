// The key page on the simulated mouse, driven as a user would: the menu on a
// label, the cascade, the dialogs, and the frames each choice sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSet>
#include <QTest>

#include "core/shell/language_table.h"
#include "gui/dialogs/one_key_dialog.h"
#include "gui/key_menu_layout.h"
#include "gui/pages/key_page.h"
#include "tests/gui/window_fixture.h"
#include "tests/macros/mouse_images.h"

namespace qmtr::gui {
namespace {

// Fixture that opens a main window on a data folder of its own, connects the simulated mouse and
// takes page 1 as the key page. Its helpers drive that page only through real mouse and key
// events. The frames the window sends gather in `trace` and its pop-up texts in `messages`, so
// each test can check both what the user sees and what reached the mouse.
class KeyPageTest : public WindowFixture {
protected:
  void SetUp() override {
    // The folder name carries the process id, so test processes running at the same time never
    // share a data folder.
    ASSERT_NO_FATAL_FAILURE(openWindow(
        (std::filesystem::temp_directory_path() / ("qmtr-keypage-" + std::to_string(::getpid()))).string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    // qobject_cast yields null if page 1 is not a KeyPage, and the assert then stops the test
    // before any helper dereferences `page`.
    page = qobject_cast<KeyPage*>(window->page(1));
    ASSERT_NE(page, nullptr);
  }

  // The mouse now holds `image`; the window reads it as after a reconnect.
  void mouseHolds(const std::vector<std::uint8_t>& image) {
    session.simulatedMouse()->setImage(image);
    // A poll after the unplug and another after the plug-in let the window see the mouse leave and
    // come back, which is the path that reads its image again; the assert below checks that the
    // read happened.
    session.simulatedMouse()->unplug();
    window->pollDevice();
    session.simulatedMouse()->plugIn();
    window->pollDevice();
    ASSERT_TRUE(session.connection().imageRead());
    // Cleared so that later frame counts hold only what the test itself causes, not the reread.
    trace.clear();
  }
  void clickLabel(int button) { QTest::mouseClick(page->keyLabel(button), Qt::LeftButton); }
  // ASSERT_* cannot be used in a function that returns a value, so a missing row is recorded with
  // EXPECT and null is returned for the caller to assert on.
  KeyMenuRow* row(const char* control) {
    KeyMenuRow* found = page->menu()->row(QString::fromLatin1(control));
    EXPECT_NE(found, nullptr) << control;
    return found;
  }
  void hover(const char* control) {
    KeyMenuRow* target = row(control);
    ASSERT_NE(target, nullptr);
    QTest::mouseMove(target);
    // Lets the hover handling of the move run before the row's hovered state is read.
    QApplication::processEvents();
    ASSERT_TRUE(target->hovered()) << control;
  }
  void choose(const char* control) {
    KeyMenuRow* target = row(control);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton);
  }
  // False both when the panel has never been built and when it exists but is hidden.
  bool panelShown(keys::MenuPanel panel) const {
    const KeyMenuPanel* shown = page->menu()->panel(panel);
    return shown != nullptr && shown->isVisible();
  }
  // Reads the four bytes at `offset` from the simulated mouse's own image, not from the window's
  // copy, so a test sees only what was really written; profile 1 keeps button n at 192 + 4 × (n −
  // 1), so 204 is button 4 and 216 is button 7.
  std::string mouseCode(std::size_t offset) {
    const auto bytes = session.simulatedMouse()->image();
    return keys::KeyFunctionCode::fromBytes(std::span(bytes).subspan(offset, 4)).text();
  }
  static void pressKey(QWidget* target, Qt::Key key, std::uint32_t keysym, std::uint32_t scanCode,
                       Qt::KeyboardModifiers held = Qt::NoModifier) {
    // Only a press is sent, no release; the event carries the native scan code and keysym given by
    // the caller.
    QKeyEvent press(QEvent::KeyPress, key, held, scanCode, keysym, 0);
    QApplication::sendEvent(target, &press);
  }

  // Owned by the window; null until SetUp has found it.
  KeyPage* page = nullptr;
};

TEST_F(KeyPageTest, LabelsShowTheProfileOfTheMode) {
  EXPECT_EQ(page->keyLabel(1)->caption(), QStringLiteral("Left Key"));
  EXPECT_EQ(page->keyLabel(3)->caption(), QStringLiteral("DPI -"));
  // The Switch page button shows profile 2, where button 9 has a caption of its own.
  window->pageButtonClicked(QStringLiteral("Switch"));
  EXPECT_EQ(page->shownProfile(), 2);
  EXPECT_EQ(page->keyLabel(9)->caption(), QStringLiteral("Fire Key1"));
  window->loadLanguage(3);
  EXPECT_EQ(page->keyLabel(1)->caption(), QStringLiteral("左键"));
}

// Every label opens Pnl_Main beside it, and every level of the cascade stays
// inside the window, whichever side of the mouse drawing the label is on.
TEST_F(KeyPageTest, TheMenuOpensBesideEachLabelAndStaysInsideTheWindow) {
  // Checks only panels that are both built and visible; a panel lying even partly outside the page
  // rectangle makes it false.
  const auto insideWindow = [this] {
    for (auto panel : {keys::MenuPanel::Main, keys::MenuPanel::Special, keys::MenuPanel::CPIKey}) {
      const KeyMenuPanel* shown = page->menu()->panel(panel);
      if (shown != nullptr && shown->isVisible() && !page->rect().contains(shown->geometry())) return false;
    }
    return true;
  };
  // Every button of a profile is tried, so labels on both sides of the drawing are covered.
  for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
    SCOPED_TRACE(button);
    clickLabel(button);
    ASSERT_TRUE(page->menu()->isOpen());
    EXPECT_TRUE(panelShown(keys::MenuPanel::Main));
    EXPECT_FALSE(panelShown(keys::MenuPanel::Special));
    // Opening Special must not happen on the click alone, only once its row is hovered.
    hover("Key_Special");
    EXPECT_TRUE(panelShown(keys::MenuPanel::Special));
    hover("Key_CPIKey");
    EXPECT_TRUE(panelShown(keys::MenuPanel::CPIKey));
    EXPECT_TRUE(insideWindow());
    // Another category closes the deeper panels.
    hover("Key_Media");
    EXPECT_FALSE(panelShown(keys::MenuPanel::Special));
    EXPECT_FALSE(panelShown(keys::MenuPanel::CPIKey));
    EXPECT_TRUE(panelShown(keys::MenuPanel::Media));
    // A click on the page away from the menu closes the whole cascade, which also resets it for
    // the next label.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, 640));
    EXPECT_FALSE(page->menu()->isOpen());
  }
  // Opening, hovering and closing menus send nothing to the mouse.
  EXPECT_TRUE(trace.empty());
}

TEST_F(KeyPageTest, DpiPlusOnButton4SendsTheTablesAndRecaptionsTheLabel) {
  clickLabel(4);
  hover("Key_Special");
  hover("Key_CPIKey");
  choose("Key_CPII");
  // Choosing a row closes every level of the menu.
  EXPECT_FALSE(page->menu()->isOpen());
  EXPECT_EQ(page->keyLabel(4)->caption(), QStringLiteral("DPI +"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  // One 98-byte write at 192, the User section read back, then 164 written as 15 and as read.
  ASSERT_EQ(trace.size(), 22u);
  EXPECT_EQ(trace[0], "> 40 07 00 C0 00 62 00 00");
  // The other frames starting "> 41" carry data, fourteen in all.
  EXPECT_EQ(std::ranges::count_if(trace, [](const auto& line) { return line.starts_with("> 41"); }), 14);
  EXPECT_EQ(trace[15], "> 40 06 00 A4 00 1C 00 00");
  EXPECT_EQ(trace[20], "> 40 05 00 A4 0F 00 00 01");
  // Only the command and the offset of the last write are pinned, not its remaining bytes.
  EXPECT_TRUE(trace[21].starts_with("> 40 05 00 A4 ")) << trace[21];
  // Button 4's slot, 192 + 4 × 3.
  EXPECT_EQ(mouseCode(204), "09010000");
}

// Keys inside an open menu stay in it: Return chooses the highlighted row and
// nothing else, Esc closes the menu, and no key ever reaches a command behind.
TEST_F(KeyPageTest, TheKeyboardMovesInTheMenuAndReturnChoosesOnlyTheHighlightedRow) {
  clickLabel(4);
  QWidget* menu = page->menu()->panel(keys::MenuPanel::Main);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Return);
  QTest::keyClick(menu, Qt::Key_Space);
  // Return and Space with no row highlighted choose nothing, so the menu stays open.
  EXPECT_TRUE(page->menu()->isOpen()) << "nothing highlighted: nothing chosen";
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_FALSE(page->menu()->isOpen());
  EXPECT_TRUE(trace.empty());

  clickLabel(4);
  menu = page->menu()->panel(keys::MenuPanel::Main);
  // Down on a fresh menu highlights the first row of Main.
  QTest::keyClick(menu, Qt::Key_Down);
  EXPECT_TRUE(row("Key_Standard")->hovered());
  // Right opens the highlighted row's sub-panel and highlights its first row.
  QTest::keyClick(menu, Qt::Key_Right);
  EXPECT_TRUE(panelShown(keys::MenuPanel::MseKey));
  EXPECT_TRUE(row("Key_Left")->hovered());
  QTest::keyClick(menu, Qt::Key_Down);
  EXPECT_TRUE(row("Key_Right")->hovered());
  EXPECT_FALSE(row("Key_Left")->hovered());
  // Left goes back to the parent panel with the row that opened it still highlighted.
  QTest::keyClick(menu, Qt::Key_Left);
  EXPECT_TRUE(row("Key_Standard")->hovered());
  QTest::keyClick(menu, Qt::Key_Right);
  QTest::keyClick(menu, Qt::Key_Down);
  // Two Downs from the first row reach the third, Key_Middle.
  QTest::keyClick(menu, Qt::Key_Down);
  ASSERT_TRUE(row("Key_Middle")->hovered());
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_FALSE(page->menu()->isOpen());
  EXPECT_EQ(mouseCode(204), "01040000");
  // Exactly one tables write shows that Return chose once and reached no command behind the menu.
  EXPECT_EQ(std::ranges::count(trace, std::string("> 40 07 00 C0 00 62 00 00")), 1) << "the tables, nothing else";
  EXPECT_EQ(std::ranges::count_if(trace, [](const auto& line) { return line.starts_with("> 40 07 00 00"); }), 0);
}

// A label shows what a button does ("1" is a keyboard key); its tooltip says
// which button of the mouse it is, in the chosen language.
TEST_F(KeyPageTest, EachLabelNamesItsPhysicalButton) {
  QSet<QString> tips;
  // A QSet keeps only distinct texts, so twelve entries means no two buttons share a tooltip.
  for (int n = 1; n <= 12; ++n) tips.insert(page->keyLabel(n)->toolTip());
  EXPECT_EQ(tips.size(), 12);
  EXPECT_EQ(page->keyLabel(1)->toolTip(), QStringLiteral("Button 1: the left button"));
  EXPECT_EQ(page->keyLabel(10)->toolTip(), QStringLiteral("Button 10: an extra button (a keyboard key as the mouse ships)"));
  window->loadLanguage(2);
  EXPECT_EQ(page->keyLabel(1)->toolTip(), QStringLiteral("Кнопка 1: левая кнопка"));
  // Language 1 is loaded again before the test ends.
  window->loadLanguage(1);
}

TEST_F(KeyPageTest, TheLastLeftKeyOfProfile1StaysWithAMessage) {
  clickLabel(1);
  hover("Key_Standard");
  // Choosing Right for the only Left Key of profile 1 is refused: the label and slot 192 stay as
  // they were.
  choose("Key_Right");
  EXPECT_EQ(messages, QStringList{QStringLiteral("Please keep a Left Key")});
  EXPECT_EQ(page->keyLabel(1)->caption(), QStringLiteral("Left Key"));
  EXPECT_EQ(mouseCode(192), "01010000");
  EXPECT_EQ(trace.size(), 22u) << "the unchanged tables are still sent";
}

TEST_F(KeyPageTest, AMacroFromTheListPlaysOnTheButton) {
  clickLabel(2);
  hover("Key_Macro");
  // With no stored macros the Macro row opens no list panel.
  EXPECT_FALSE(panelShown(keys::MenuPanel::MacroList)) << "no macros, no list";
  page->menu()->close();

  auto image = session.simulatedMouse()->image();
  macros::testing::storeMacros(image, {{"Reload", macros::testing::macroOfLength(5)}});
  // The image with one macro is taken in through a reconnect, so the menu is rebuilt from it.
  mouseHolds(image);
  clickLabel(2);
  hover("Key_Macro");
  EXPECT_TRUE(panelShown(keys::MenuPanel::MacroList));
  // List rows are named after the panel object name "LB_Name" plus their index.
  choose("LB_Name_0");
  EXPECT_EQ(page->keyLabel(2)->caption(), QStringLiteral("Reload"));
  EXPECT_EQ(mouseCode(196), "10020000") << "the first stored macro starts at 512";
  EXPECT_EQ(trace.size(), 22u);
}

TEST_F(KeyPageTest, AnUnplugIsNoticedWhileTheDialogIsOpen) {
  clickLabel(10);
  choose("Key_Assembly");
  ASSERT_NE(page->keyCombinationWindow(), nullptr);
  // The dialog stays open while the mouse goes; the poll still runs and the window covers itself
  // with the veil.
  session.simulatedMouse()->unplug();
  window->pollDevice();
  EXPECT_EQ(window->linkState(), MainWindow::LinkState::NoMouse);
  EXPECT_TRUE(window->veil()->isVisible());
  // Closed by hand so the dialog does not outlive the test.
  page->keyCombinationWindow()->close();
}

TEST_F(KeyPageTest, TheKeyCombinationDialogTurnsTypedKeysIntoTheCode) {
  clickLabel(10);
  choose("Key_Assembly");
  KeyCombinationWindow* dialog = page->keyCombinationWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("TForm2"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(window->locked()) << "the window is covered while the dialog is open";

  // Ctrl and Shift come from the dialog's check boxes, not from held keys.
  QTest::mouseClick(dialog->modifierBox(keys::Modifier::Ctrl), Qt::LeftButton);
  QTest::mouseClick(dialog->modifierBox(keys::Modifier::Shift), Qt::LeftButton);
  pressKey(dialog->input(), Qt::Key_A, 0x61, 38);                 // "a": keysym and X keycode
  pressKey(dialog->input(), Qt::Key_B, 0x62, 56, Qt::ControlModifier);  // held Ctrl: swallowed
  // F5 joins the combination after A, giving the text checked below.
  pressKey(dialog->input(), Qt::Key_F5, 0xFFC2, 71);
  EXPECT_EQ(dialog->input()->text(), QStringLiteral("Ctrl+Shift+A+F5"));
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  // Lets the dialog's closing finish before the page's pointer to it and the window lock are
  // checked.
  QApplication::processEvents();

  EXPECT_EQ(page->keyCombinationWindow(), nullptr);
  EXPECT_FALSE(window->locked());
  EXPECT_EQ(page->keyLabel(10)->caption(), QStringLiteral("Ctrl+Shift+A+F5"));
  // Button 10's slot, 192 + 4 × 9.
  EXPECT_EQ(mouseCode(192 + 4 * 9), "0203043E");
}

TEST_F(KeyPageTest, ClosingTheDialogKeepsTheButton) {
  clickLabel(10);
  choose("Key_Assembly");
  KeyCombinationWindow* dialog = page->keyCombinationWindow();
  ASSERT_NE(dialog, nullptr);
  pressKey(dialog->input(), Qt::Key_A, 0x61, 38);
  // Closing without confirming drops the typed key: the label keeps "1" and nothing is sent.
  QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(window->locked());
  EXPECT_EQ(page->keyLabel(10)->caption(), QStringLiteral("1"));
  EXPECT_TRUE(trace.empty());
}

TEST_F(KeyPageTest, TheAimSliderWithoutAnAimKeyAsksForOne) {
  AimSlider* slider = page->aimSlider();
  // A click at the x of stop 6, halfway down the slider.
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->stopX(6), slider->height() / 2));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Please select a AIM Key"))) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("\"AIM Key\" under \"Special Keys\"")))
      << "says where the AIM key is given: " << messages[0].toStdString();
  // The slider stays at 0 and its shown value stays at 200, since no button is the AIM Key.
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(page->aimValue()->text(), QStringLiteral("200"));
  EXPECT_TRUE(trace.empty());
}

TEST_F(KeyPageTest, AComboOptionTicksAndWritesTheSwitch) {
  // The option is clicked at its centre.
  QTest::mouseClick(page->comboOption(2), Qt::LeftButton, {}, page->comboOption(2)->rect().center());
  EXPECT_TRUE(page->comboOption(2)->isTicked());
  EXPECT_FALSE(trace.empty());
  EXPECT_EQ(mouseCode(192 + 4 * 6), "01040008") << "the middle key holds the switch bit";
  EXPECT_EQ(mouseCode(139), "07D1F018") << "with the offset of the profile switch the mouse holds";
}

// An option can clear another one in the mouse (holding middle frees the
// combination slot right + backward uses for the LED mode): after each click
// the ticks are the ones a fresh read of the mouse shows.
TEST_F(KeyPageTest, TheTicksAfterAnOptionClickAreTheOnesTheMouseHolds) {
  // Each list is a sequence of option numbers clicked one after another, each sequence starting
  // from the same mouse image.
  const std::vector<int> clicks[] = {{1, 2}, {1, 6}, {2, 1}, {2, 2}, {1, 3, 1}};
  const auto original = session.simulatedMouse()->image();
  const auto ticks = [this] {
    std::string shown;
    // One character per option, '1' for ticked, so with only option 2 ticked the string starts
    // "01" followed by zeros.
    for (int n = 1; n <= keys::kComboOptionCount; ++n) shown += page->comboOption(n)->isTicked() ? '1' : '0';
    return shown;
  };
  for (const auto& sequence : clicks) {
    // Restores the untouched image through a reconnect, so earlier sequences leave no ticks
    // behind.
    ASSERT_NO_FATAL_FAILURE(mouseHolds(original));
    std::string name;
    for (const int option : sequence) {
      name += std::to_string(option) + " ";
      QTest::mouseClick(page->comboOption(option), Qt::LeftButton, {}, page->comboOption(option)->rect().center());
      const auto afterClick = ticks();
      // Takes in the image the mouse now holds through a fresh read; the ticks shown after it must
      // match those shown right after the click.
      ASSERT_NO_FATAL_FAILURE(mouseHolds(session.simulatedMouse()->image()));
      EXPECT_EQ(afterClick, ticks()) << "after clicking " << name;
    }
  }
}

// A write the mouse did not take leaves the label, the tick and the working
// copy as the mouse holds them, and says so.
TEST_F(KeyPageTest, AFailedWriteLeavesTheControlAsTheMouseHoldsIt) {
  const auto caption = page->keyLabel(4)->caption();
  const auto held = session.simulatedMouse()->image();
  clickLabel(4);
  hover("Key_Special");
  hover("Key_CPIKey");
  // Unplugged after the menu is open, so the choice is made but its write fails.
  session.simulatedMouse()->unplug();
  choose("Key_CPII");
  EXPECT_EQ(page->keyLabel(4)->caption(), caption);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Button 4 was not written to the mouse")))
      << messages[0].toStdString();

  messages.clear();
  QTest::mouseClick(page->comboOption(2), Qt::LeftButton, {}, page->comboOption(2)->rect().center());
  // The failed switch write leaves the option unticked and adds one message.
  EXPECT_FALSE(page->comboOption(2)->isTicked());
  EXPECT_EQ(messages.size(), 1);
  // Reads a slot from the image taken before the unplug.
  const auto heldCode = [&](std::size_t offset) {
    return keys::KeyFunctionCode::fromBytes(std::span(held).subspan(offset, 4)).text();
  };
  // session.image() is the window's working copy; profile 1's button 4 and button 7 must still
  // equal the held bytes at 204 and 216.
  EXPECT_EQ(keys::buttonCode(session.image(), 1, 4).text(), heldCode(204)) << "the working copy too";
  EXPECT_EQ(keys::buttonCode(session.image(), 1, 7).text(), heldCode(216));
}

// QMTR_KEY_PAGE_SHOTS=DIR saves pictures of the page with the menu open at
// each level, and of the dialogs, in all three languages.
TEST_F(KeyPageTest, Screenshots) {
  const QByteArray folderName = qgetenv("QMTR_KEY_PAGE_SHOTS");
  // Without the variable the test is skipped, so ordinary runs write no files.
  if (folderName.isEmpty()) GTEST_SKIP() << "set QMTR_KEY_PAGE_SHOTS=DIR to save pictures";
  QDir folder(QString::fromLocal8Bit(folderName));
  // Creates the folder, with any missing parents, if it does not exist yet.
  folder.mkpath(QStringLiteral("."));
  auto image = session.simulatedMouse()->image();
  macros::testing::storeMacros(image, {{"Reload", macros::testing::macroOfLength(5)},
                                       {"Grenade", macros::testing::macroOfLength(9)},
                                       {"Wall", macros::testing::macroOfLength(7)}});
  mouseHolds(image);
  // Hidden when present so the pictures do not show it.
  if (auto* notice = window->findChild<QWidget*>(QStringLiteral("lbl_Notice"))) notice->hide();
  const auto save = [&](QWidget* widget, const QString& name) {
    QApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(folder.filePath(name + QStringLiteral(".png")))) << name.toStdString();
  };
  for (int language = 1; language <= 3; ++language) {
    window->loadLanguage(language);
    const QString prefix = QStringLiteral("L%1-").arg(language);
    clickLabel(4);
    save(window.get(), prefix + QStringLiteral("menu-main"));
    hover("Key_Special");
    hover("Key_CPIKey");
    save(window.get(), prefix + QStringLiteral("menu-special"));
    // Clicking another label while a menu is open opens the menu beside that label.
    clickLabel(12);
    hover("Key_Special");
    hover("Key_ProfileKey");
    save(window.get(), prefix + QStringLiteral("menu-right"));
    clickLabel(9);
    hover("Key_WWW");
    save(window.get(), prefix + QStringLiteral("menu-www"));
    clickLabel(2);
    hover("Key_Macro");
    save(window.get(), prefix + QStringLiteral("menu-macros"));
    // Closed so the dialog opened next is not covered by the menu.
    page->menu()->close();
    clickLabel(8);
    choose("Key_Assembly");
    KeyCombinationWindow* dialog = page->keyCombinationWindow();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->modifierBox(keys::Modifier::Alt), Qt::LeftButton);
    pressKey(dialog->input(), Qt::Key_F4, 0xFFC1, 70);
    save(dialog, prefix + QStringLiteral("key-combination"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    const auto layout = shell::LayoutSection::loadForLanguage(language);
    const auto tables = shell::Languages::loadBuiltIn();
    ASSERT_TRUE(layout && tables.languages);
    // Made with the window as its Qt parent, so the window deletes it if close does not.
    auto* oneKey = new OneKeyWindow(keys::MacroLineType::Release, *layout, tables.languages->table(language),
                                    window.get());
    oneKey->showOver(window.get());
    pressKey(oneKey->input(), Qt::Key_F5, 0xFFC2, 71);
    save(oneKey, prefix + QStringLiteral("one-key"));
    oneKey->close();
  }
}

TEST(KeyMenuLayout, PanelsAre24PixelsARowAndStayInsideTheWindow) {
  const std::pair<std::size_t, int> heights[] = {{7, 170}, {8, 194}, {9, 218}, {10, 242}, {13, 314}};
  // Each row is 24 pixels plus 2 for the panel: 7 rows give 7 × 24 + 2 = 170, 13 rows give 13 × 24
  // + 2 = 314.
  for (const auto& [rows, height] : heights) EXPECT_EQ(menuPanelHeight(rows), height) << rows;
  // Row n starts at 1 + 24 × n, so row 9 starts at 217.
  EXPECT_EQ(menuRowTop(9), 217);
  EXPECT_EQ(menuPanelObjectName(keys::MenuPanel::MacroList), QStringLiteral("LB_Name"));

  const MenuSize window{1030, 662};
  // The panel opens at the label's centre: 100 + 80 / 2 = 140 and 100 + 20 / 2 = 110.
  EXPECT_EQ(placeMainPanel({100, 100, 80, 20}, {150, 170}, window), (MenuRect{140, 110, 150, 170}));
  // From the centre (940, 610) a 150 × 170 panel would end at 1090 and 780, past the 1030 × 662
  // window, so it flips to end at the centre: 940 − 150 = 790 and 610 − 170 = 440.
  EXPECT_EQ(placeMainPanel({900, 600, 80, 20}, {150, 170}, window), (MenuRect{790, 440, 150, 170}));
  const MenuRect parent{600, 500, 150, 218};
  const MenuRect row{0, 25, 148, 24};
  // A sub-panel opens right of its parent at 600 + 150 = 750, level with the row at 500 + 25 =
  // 525.
  EXPECT_EQ(placeSubPanel(parent, row, {150, 74}, window), (MenuRect{750, 525, 150, 74}));
  // At 525 a 170-high panel would end at 695, past 662, so it is raised to end at the row's
  // bottom: 525 + 24 − 170 = 379.
  EXPECT_EQ(placeSubPanel(parent, row, {150, 170}, window), (MenuRect{750, 379, 150, 170}));
  // With the extra argument 150 it opens left of the parent instead, at 600 − 150 = 450.
  EXPECT_EQ(placeSubPanel(parent, row, {150, 74}, window, 150), (MenuRect{450, 525, 150, 74}));
}

}  // namespace
}  // namespace qmtr::gui
