// The Gun Confirm tab's fire macro table: the list and the file follow each
// add and delete, a selected entry shows its fields, a button given an entry
// gets the frames the core sends for it, and the key page names the code
// after the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "core/fire/fire_macro_table.h"
#include "gui/pages/engineer_page.h"
#include "gui/pages/key_page.h"
#include "tests/gui/window_fixture.h"

namespace qmtr::gui {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Builds the table file: kFireMacroFileSize zero bytes with each eight-digit hex code packed into
// four bytes at slot k, so "0B120200" fills bytes 0 to 3 with 0B 12 02 00.
Bytes tableBytes(const std::vector<std::string>& codes) {
  Bytes bytes(fire::kFireMacroFileSize, 0);
  for (std::size_t k = 0; k < codes.size(); ++k) {
    for (std::size_t i = 0; i < 4; ++i) bytes[4 * k + i] = static_cast<std::uint8_t>(std::stoi(codes[k].substr(2 * i, 2), nullptr, 16));
  }
  return bytes;
}

class EngineerFireMacroTest : public WindowFixture {
protected:
  // Each test gets a folder named by process id, cleared first so a table file left by an earlier
  // run cannot affect it.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qmtr-engineer-fire-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  // Writes the table file (nothing: none) and opens the window on a read mouse.
  void open(const std::optional<Bytes>& file) {
    // nullopt leaves no table file, as on a first start.
    if (file) writeFile(*file);
    ASSERT_NO_FATAL_FAILURE(openWindow(folder.string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    QCoreApplication::processEvents();  // a refused file is said once the window runs
    page = window->findChild<EngineerPage*>(QStringLiteral("gbPage7"));
    ASSERT_NE(page, nullptr);
    page->opened(QStringLiteral("Engineer"));
    list = control<QListWidget>("LB_ScriptName");
    // Frames sent while connecting are dropped, so each test compares only its own.
    trace.clear();
  }
  void writeFile(const Bytes& bytes) const {
    std::ofstream out(folder / fire::kFireMacroFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes fileBytes() const {
    std::ifstream in(folder / fire::kFireMacroFileName, std::ios::binary);
    // Reads the whole file whatever its size, so a refused short file can be compared byte for
    // byte.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  QStringList listed() const {
    QStringList names;
    for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
    return names;
  }
  void select(int row) {
    // setCurrentRow does not emit itemClicked, so the signal is emitted here to run the page's
    // handler as a click would.
    list->setCurrentRow(row);
    emit list->itemClicked(list->item(row));
  }
  void click(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
  template <typename T>
  T* control(const char* name) {
    // A missing control is recorded as a test failure and null is returned.
    auto* found = page->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  bool rowShown(const char* field) {
    // The form is found through the type combo: its parent's layout holds the form layout as its
    // first item, and any other layout gives false.
    auto* form = qobject_cast<QFormLayout*>(control<QComboBox>("cb_SOSType")->parentWidget()->layout()->itemAt(0)->layout());
    return form != nullptr && form->isRowVisible(control<QWidget>(field));
  }

  fs::path folder;
  EngineerPage* page = nullptr;
  QListWidget* list = nullptr;
};

TEST_F(EngineerFireMacroTest, AddingWritesTheCodeOfTheControlsAndNothingToTheMouse) {
  ASSERT_NO_FATAL_FAILURE(open(std::nullopt));
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_FALSE(fs::exists(folder / fire::kFireMacroFileName)) << "no file before the first change";
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string code;
  };
  // The cases run in order on one page: the LED colour 4 case sets only the colour combo, so it
  // relies on the user colour case having left the form on colours; its item 3 gives 0x83.
  const std::vector<Case> cases = {
      {"keep left, start 3, two entries",
       [&] {
         // Item 1 of cb_SOSLB turns keepLeft on; start item 2 and number item 1 give the 0x12 and
         // 0x02 of the code.
         control<QComboBox>("cb_SOSType")->setCurrentIndex(0);
         control<QComboBox>("cb_SOSLB")->setCurrentIndex(1);
         control<QComboBox>("cb_SOSStartIndex")->setCurrentIndex(2);
         control<QComboBox>("cb_SOSNumber")->setCurrentIndex(1);
       },
       "0B120200"},
      {"the user colour",
       [&] {
         control<QComboBox>("cb_SOSType")->setCurrentIndex(1);
         // Colour item 10 is the user colour, encoded 0x8F.
         control<QComboBox>("cb_SOSColor")->setCurrentIndex(10);
       },
       "0B8F0000"},
      {"LED colour 4", [&] { control<QComboBox>("cb_SOSColor")->setCurrentIndex(3); }, "0B830000"},
  };
  std::vector<std::string> codes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    click("btn_AddScript");
    codes.push_back(c.code);
    // After every add, the file holds all entries so far, in order.
    EXPECT_EQ(fileBytes(), tableBytes(codes));
    EXPECT_EQ(list->count(), static_cast<int>(codes.size()));
    EXPECT_EQ(list->currentRow(), list->count() - 1) << "the new entry is selected";
  }
  EXPECT_EQ(listed(), (QStringList{"Fire Macro1", "Fire Macro2", "Fire Macro3"}));
  // Adding only touches the file, so no frame reaches the mouse.
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

TEST_F(EngineerFireMacroTest, TheTenthEntryFillsTheTable) {
  // Nine entries leave one free slot, so Add is still enabled.
  ASSERT_NO_FATAL_FAILURE(open(tableBytes({"0B000100", "0B010100", "0B020100", "0B030100", "0B040100", "0B050100",
                                           "0B060100", "0B070100", "0B080100"})));
  EXPECT_TRUE(control<QPushButton>("btn_AddScript")->isEnabled());
  click("btn_AddScript");
  EXPECT_EQ(list->count(), fire::kFireMacroCount);
  EXPECT_FALSE(control<QPushButton>("btn_AddScript")->isEnabled()) << "an eleventh has no place";
}

TEST_F(EngineerFireMacroTest, DeletingClosesTheGapAndSelectsTheEntryBefore) {
  ASSERT_NO_FATAL_FAILURE(open(tableBytes({"0B120200", "0B010200", "0B8F0000", "0B830000"})));
  struct Case {
    int row;  // deleted
    QStringList after;
    int selected;
    std::vector<std::string> file;
  };
  // The cases share one table, each starting from what the one before left; removing the last
  // entry clears the selection (-1) and leaves an all-zero file rather than no file.
  const std::vector<Case> cases = {
      {0, {"Fire Macro1", "Fire Macro2", "Fire Macro3"}, 0, {"0B010200", "0B8F0000", "0B830000"}},
      {2, {"Fire Macro1", "Fire Macro2"}, 1, {"0B010200", "0B8F0000"}},
      {0, {"Fire Macro1"}, 0, {"0B8F0000"}},
      {0, {}, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    select(c.row);
    click("btn_DelScript");
    EXPECT_EQ(listed(), c.after);
    EXPECT_EQ(list->currentRow(), c.selected);
    EXPECT_EQ(fileBytes(), tableBytes(c.file));
  }
  click("btn_DelScript");  // nothing selected: nothing happens
  EXPECT_EQ(fileBytes(), tableBytes({}));
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

TEST_F(EngineerFireMacroTest, ASelectedEntryShowsItsFormAndFields) {
  ASSERT_NO_FATAL_FAILURE(open(tableBytes({"0B8F0000", "0B130400", "0B820000", "0B0C0E00"})));
  struct Case {
    int row;
    int form, keepLeft, start, number, colour;  // items; -1: not looked at
  };
  // Rows are read in order: 0B130400 gives keepLeft with start 3 and number item 3, and 0B0C0E00
  // carries start 12 and count 14, so those combos stay at the 3 the row before left.
  const std::vector<Case> cases = {
      {0, 1, -1, -1, -1, 10},
      {1, 0, 1, 3, 3, -1},
      {2, 1, -1, -1, -1, 2},
      // Out of range start and number leave their combos where they were.
      {3, 0, 0, 3, 3, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    select(c.row);
    EXPECT_EQ(control<QComboBox>("cb_SOSType")->currentIndex(), c.form);
    // Only the rows of the shown form are visible.
    EXPECT_EQ(rowShown("cb_SOSColor"), c.form == 1);
    EXPECT_EQ(rowShown("cb_SOSLB"), c.form == 0);
    EXPECT_EQ(rowShown("cb_SOSNumber"), c.form == 0);
    if (c.keepLeft >= 0) { EXPECT_EQ(control<QComboBox>("cb_SOSLB")->currentIndex(), c.keepLeft); }
    if (c.start >= 0) { EXPECT_EQ(control<QComboBox>("cb_SOSStartIndex")->currentIndex(), c.start); }
    if (c.number >= 0) { EXPECT_EQ(control<QComboBox>("cb_SOSNumber")->currentIndex(), c.number); }
    if (c.colour >= 0) { EXPECT_EQ(control<QComboBox>("cb_SOSColor")->currentIndex(), c.colour); }
  }
  EXPECT_EQ(control<QComboBox>("cb_SOSColor")->itemText(10), QStringLiteral("User Color"));
}

TEST_F(EngineerFireMacroTest, AButtonGivenAnEntrySendsWhatTheCoreSendsAndIsNamedAfterTheTable) {
  const Bytes file = tableBytes({"0B8F0000", "0B120200"});
  ASSERT_NO_FATAL_FAILURE(open(file));

  app::MouseSession oracle;
  ASSERT_NO_FATAL_FAILURE(openOracle(
      oracle, (fs::temp_directory_path() / ("qmtr-engineer-fire-oracle-" + std::to_string(::getpid()))).string()));
  // The oracle starts from the window mouse's image, so the core's frames on it can serve as the
  // expected ones.
  oracle.simulatedMouse()->setImage(session.simulatedMouse()->image());
  ASSERT_TRUE(oracle.connection().readImage().link);
  // The oracle gets its own copy of the same table file, which table loads as the core's input.
  const auto oracleFile = oracle.dataFolder() / fire::kFireMacroFileName;
  { std::ofstream(oracleFile, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 40); }
  fire::FireMacroTable table;
  ASSERT_TRUE(table.load(oracleFile).ok());

  struct Case {
    int button;
    std::size_t offset;  // of the button's code in the image
  };
  // Button 205 is profile 2's fifth button, at 257; button 101 is profile 1's first, at 192.
  for (const auto& c : std::vector<Case>{{205, 257}, {101, 192}}) {
    SCOPED_TRACE(c.button);
    std::vector<std::string> expected;
    // Every frame the core sends on the oracle lands in expected.
    oracle.transport().setTrace(device::FrameTrace::collecting(expected));
    ASSERT_TRUE(fire::assignFireMacro(oracle.connection(), c.button, table, 2).link);
    trace.clear();
    // Row 1 is the second entry, the same entry assignFireMacro is given.
    select(1);
    auto* target = control<QComboBox>("cb_ScriptButton");
    // The target combo keeps each button's number as item data.
    target->setCurrentIndex(target->findData(c.button));
    click("btn_AssignScript");
    EXPECT_EQ(trace, expected);
    const auto image = session.simulatedMouse()->image();
    EXPECT_EQ(Bytes(image.begin() + static_cast<std::ptrdiff_t>(c.offset), image.begin() + static_cast<std::ptrdiff_t>(c.offset) + 4),
              (Bytes{0x0B, 0x12, 0x02, 0x00}));
  }
  // After both assignments, the two mice hold the same image.
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.simulatedMouse()->image());

  // Without the table "0B1202" names no gun; with it, the office profile's first button is the second fire macro.
  window->pageButtonClicked(QStringLiteral("Main"));
  auto* keys = qobject_cast<KeyPage*>(window->page(1));
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->keyLabel(1)->caption(), QStringLiteral("Fire Macro2"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
  fs::remove_all(oracle.dataFolder());
}

TEST_F(EngineerFireMacroTest, ARefusedFileIsSaidAndNeverOverwritten) {
  // Twelve bytes is not the 40-byte size, so the file is refused at open.
  const Bytes shortFile(12, 0x0B);
  ASSERT_NO_FATAL_FAILURE(open(shortFile));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("left as it is"))) << messages.front().toStdString();
  EXPECT_TRUE(listed().isEmpty());
  click("btn_AddScript");
  EXPECT_EQ(messages.size(), 2) << "the add is refused aloud";
  EXPECT_TRUE(listed().isEmpty());
  // The refused add leaves the short file byte for byte as it was.
  EXPECT_EQ(fileBytes(), shortFile);
}

}  // namespace
}  // namespace qmtr::gui
