// The engineer page's key tables: the buttons of both profiles and the
// combination slots are captioned from the codes, open the key menu with the
// fire macro list and the macros the mouse stores, and a choice sends what the core sends for that button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <fstream>

#include "core/engineer/profile_options.h"
#include "core/fire/fire_macro_table.h"
#include "core/keys/key_context.h"
#include "core/keys/menu_tags.h"
#include "core/keys/profile_tables.h"
#include "gui/key_menu_panel.h"
#include "gui/pages/engineer_page.h"
#include "tests/gui/window_fixture.h"
#include "tests/macros/mouse_images.h"

namespace qmtr::gui {
namespace {

namespace fs = std::filesystem;

fs::path testFolder(const char* name) { return fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid())); }

// Entry 1 is the user colour code and entry 2 is 0B120200; the remaining 32 bytes are zero through
// aggregate initialisation.
const std::uint8_t kFireMacros[fire::kFireMacroFileSize] = {0x0B, 0x8F, 0, 0, 0x0B, 0x12, 0x02, 0x00};

class EngineerKeyTablesTest : public WindowFixture {
protected:
  void SetUp() override {
    const auto folder = testFolder("qmtr-engineer-keys-");
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The table goes into the window's data folder before it opens, so captions and menus can use
    // it from the start.
    std::ofstream(folder / fire::kFireMacroFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(kFireMacros), sizeof kFireMacros);
    ASSERT_NO_FATAL_FAILURE(openWindow(folder.string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    page = window->findChild<EngineerPage*>(QStringLiteral("gbPage7"));
    ASSERT_NE(page, nullptr);
    page->applyAccess({.identityDisplay = true, .hiddenTabs = true});
    page->opened(QStringLiteral("Engineer"));

    // The oracle mirrors the window mouse's image and gets its own copy of the table, so core
    // calls on it give the frames and image the page must match.
    ASSERT_NO_FATAL_FAILURE(openOracle(oracle, testFolder("qmtr-engineer-keys-oracle-").string()));
    oracle.simulatedMouse()->setImage(session.simulatedMouse()->image());
    ASSERT_TRUE(oracle.connection().readImage().link);
    const auto file = oracle.dataFolder() / fire::kFireMacroFileName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kFireMacros), sizeof kFireMacros);
    ASSERT_TRUE(table.load(file).ok());
    // From here on, the oracle's frames go to expected; trace is cleared so setup frames do not
    // count on the window side.
    oracle.transport().setTrace(device::FrameTrace::collecting(expected));
    trace.clear();
  }
  void TearDown() override {
    // The oracle's folder is removed before the base fixture tears down the rest.
    fs::remove_all(oracle.dataFolder());
    WindowFixture::TearDown();
  }
  void openMenu(int number) {
    QPushButton* button = page->keyButton(number);
    ASSERT_NE(button, nullptr) << number;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(page->keyMenu()->isOpen());
  }
  void choose(const char* control) {
    KeyMenuRow* row = page->keyMenu()->row(QLatin1String(control));
    ASSERT_NE(row, nullptr) << control;
    QTest::mouseClick(row, Qt::LeftButton);
  }
  keys::KeyNamingInputs oracleNaming() {
    // Naming inputs as the core builds them, with the table's codes added so fire macro codes get
    // captions.
    auto inputs = keys::imageNaming(oracle.image(), oracle.connection().deviceInterfaceType(), english());
    inputs.fireMacroFile = table.namingCodes();
    return inputs;
  }
  const shell::LanguageTable& english() { return languages.languages->current(); }
  std::string mouseCode(std::size_t offset) {
    const auto bytes = session.simulatedMouse()->image();
    // Reads the four-byte code the window's mouse holds at offset.
    return keys::KeyFunctionCode::fromBytes(std::span(bytes).subspan(offset, 4)).text();
  }

  EngineerPage* page = nullptr;
  app::MouseSession oracle;
  fire::FireMacroTable table;
  std::vector<std::string> expected;
  shell::LanguagesLoad languages = shell::Languages::loadBuiltIn();
};

TEST_F(EngineerKeyTablesTest, ButtonsAreCaptionedFromTheirCodes) {
  const auto names = keys::ButtonNamesOfBothProfiles(oracle.image(), oracleNaming());
  // Profile buttons are numbered profile*100 + b, and each tooltip must contain the core's name
  // for that button.
  for (int profile = 1; profile <= 2; ++profile) {
    for (int b = 1; b <= keys::kButtonsPerProfile; ++b) {
      const auto* button = page->keyButton(profile * 100 + b);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->toolTip().contains(QString::fromStdString(names[profile - 1][b - 1])))
          << profile * 100 + b << " " << button->toolTip().toStdString();
    }
  }
  // The LED mode switch the default image keeps in slot 2.
  EXPECT_EQ(page->keyButton(2)->text(), QString::fromStdString(std::string(english().text("Str261"))));
  // Slot 10 has no button.
  EXPECT_EQ(page->keyButton(10), nullptr);
}

TEST_F(EngineerKeyTablesTest, AMenuChoiceSendsWhatTheCoreSendsForThatButton) {
  struct Case {
    int number;
    const char* control;
    int tag;
    std::size_t offset;  // where the code lands in the image
  };
  // Codes sit four bytes apart: profile 1 buttons from 192, profile 2 from 241, combination slots
  // from 127, so button b lands at its base plus 4*(b-1).
  const std::vector<Case> cases = {
      {105, "Key_Middle", keys::tag::kMiddle, 192 + 4 * 4},
      {203, "Key_B5", keys::tag::kForward, 241 + 4 * 2},
      {4, "Key_Mute", 1106, 127 + 4 * 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    expected.clear();
    const engineer::ProfileOptionsView view(oracle.image(), oracle.connection().deviceInterfaceType(),
                                            oracle.connection().activeProfile(), english());
    // Numbers up to 200, the combination slots included, take profile 1's parameters.
    const auto parameters = keys::codeParametersFor(oracle.image(), view.state, oracleNaming(), c.number > 200 ? 2 : 1,
                                                    oracle.general().gunDisplay);
    // The core assignment runs first on the oracle, filling expected before the window does the
    // same through its menu.
    const auto core = keys::assignEngineerButton(oracle.connection(), c.number, c.tag, parameters, english());
    ASSERT_TRUE(core.link);
    trace.clear();
    ASSERT_NO_FATAL_FAILURE(openMenu(c.number));
    ASSERT_NO_FATAL_FAILURE(choose(c.control));
    EXPECT_FALSE(page->keyMenu()->isOpen());
    EXPECT_EQ(trace, expected);
    const auto coreImage = oracle.simulatedMouse()->image();
    EXPECT_EQ(mouseCode(c.offset), keys::KeyFunctionCode::fromBytes(std::span(coreImage).subspan(c.offset, 4)).text());
    // Both sides leaving the slot empty would also match, so an empty code fails here.
    EXPECT_NE(mouseCode(c.offset), "00000000");
  }
  // After all cases, the two mice hold the same image.
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.simulatedMouse()->image());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

TEST_F(EngineerKeyTablesTest, TheFireMacroListGivesAProfileButtonItsEntry) {
  ASSERT_NO_FATAL_FAILURE(openMenu(205));
  // LB_Script_0 stands for the table's first entry, so LB_Script_1 is the second.
  EXPECT_NE(page->keyMenu()->row(QStringLiteral("LB_Script_0")), nullptr);
  ASSERT_NO_FATAL_FAILURE(choose("LB_Script_1"));
  // The core assigns after the window; expected gathers only the oracle's frames, so the order
  // does not mix them.
  ASSERT_TRUE(fire::assignFireMacro(oracle.connection(), 205, table, 2).link);
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(mouseCode(257), "0B120200");
  EXPECT_EQ(page->keyButton(205)->text(), QStringLiteral("Fire Macro2"));

  // A combination slot has no fire macro list.
  ASSERT_NO_FATAL_FAILURE(openMenu(3));
  EXPECT_EQ(page->keyMenu()->row(QStringLiteral("LB_Script_0")), nullptr);
}

TEST_F(EngineerKeyTablesTest, AStoredMacroPlaysOnAProfileButton) {
  // Two macros are stored in a copy of the image, which both mice then take and reread.
  auto image = session.simulatedMouse()->image();
  macros::testing::storeMacros(image, {{"Reload", macros::testing::macroOfLength(5)},
                                       {"Burst", macros::testing::macroOfLength(9)}});
  for (auto* mouse : {&session, &oracle}) {
    mouse->simulatedMouse()->setImage(image);
    ASSERT_TRUE(mouse->connection().readImage().link);
  }
  expected.clear();
  trace.clear();
  ASSERT_NO_FATAL_FAILURE(openMenu(207));
  ASSERT_NO_FATAL_FAILURE(choose("LB_Name_1"));
  // Menu row LB_Name_1 and macro index 1 both mean the second stored macro, "Burst".
  ASSERT_TRUE(keys::assignEngineerStoredMacro(oracle.connection(), 207, 1, oracleNaming().macros).link);
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(page->keyButton(207)->text(), QStringLiteral("Burst"));
  // Button 207 is at 241 + 4*6, and a stored macro code there starts with 10.
  EXPECT_EQ(mouseCode(241 + 4 * 6).substr(0, 2), "10");
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.simulatedMouse()->image());

  // A combination slot has no macro list.
  ASSERT_NO_FATAL_FAILURE(openMenu(3));
  EXPECT_EQ(page->keyMenu()->row(QStringLiteral("LB_Name_0")), nullptr);
}

}  // namespace
}  // namespace qmtr::gui
