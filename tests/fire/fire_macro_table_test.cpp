/*
 * Checks the four-byte fire macro codes and the table of ten of them kept in a 40-byte file.
 * Fields encode to a code and decode back; a value out of range leaves the field shown by the
 * caller unchanged. A table is loaded from a path first, and each add or remove then leaves a full
 * 40-byte file, while a file of any other size blocks every change. assignFireMacro puts one entry
 * on a profile button through the harness connection, and namingCodes lets ButtonNames caption it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/common/atomic_file.h"
#include "core/fire/fire_macro_table.h"
#include "tests/fire/fire_fixture.h"

namespace qmtr::fire {
namespace {

using Form = FireMacroFields::Form;

// Scratch folder named by process id, created on construction and removed with everything in it on
// destruction, so every test starts without a table file.
struct Folder {
  Folder() : path(std::filesystem::temp_directory_path() / ("qmtr-fire-macros-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path file() const { return path / kFireMacroFileName; }
  std::vector<std::uint8_t> bytes() const { return readFileLimited(file(), 4096).bytes; }
  // A falsy result from writeFileAtomically counts as success; ASSERT_FALSE inside this void
  // member stops only this call.
  void write(std::vector<std::uint8_t> bytes) const { ASSERT_FALSE(writeFileAtomically(file(), bytes)); }
  std::filesystem::path path;
};

// Dereferences the optional from fromText, so text must be a valid code.
keys::KeyFunctionCode code(const char* text) { return *keys::KeyFunctionCode::fromText(text); }

TEST(FireMacroCodes, BothFormsAndBack) {
  struct Case {
    FireMacroFields fields;
    const char* text;
  };
  // The pairs show the encoding: keepLeft adds 0x10 to the second byte (0x12 against 0x02 for
  // start 2), the start sits in its low bits, the count is the third byte, and the Colour form
  // sets 0x80 plus the colour, so colour 4 gives 0x84.
  const Case cases[] = {
      {{Form::GunKeys, true, 2, 2, 0}, "0B120200"},
      {{Form::GunKeys, false, 0, 10, 0}, "0B000A00"},
      {{Form::GunKeys, false, 9, 1, 0}, "0B090100"},
      {{Form::Colour, false, 0, 1, 4}, "0B840000"},
      {{Form::Colour, false, 0, 1, kUserColour}, "0B8F0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fireMacroCode(c.fields).text(), c.text);
    EXPECT_EQ(describeFireMacro(code(c.text)), c.fields) << c.text;
  }
}

TEST(FireMacroCodes, ValuesOutOfRangeLeaveTheFieldAsItWas) {
  const FireMacroFields shown{Form::GunKeys, false, 4, 6, 7};
  // 0x1C keeps the keepLeft bit but carries start 12, and the count byte is 11, past the 10
  // accepted above; start and count keep 4 and 6 from shown while keepLeft still follows the code.
  const auto gun = describeFireMacro(code("0B1C0B00"), shown);
  EXPECT_EQ(gun.start, 4);
  EXPECT_EQ(gun.count, 6);
  EXPECT_TRUE(gun.keepLeft);
  // 0x8C switches the form to Colour, but colour 12 is out of range, so the shown colour 7 stays.
  const auto colour = describeFireMacro(code("0B8C0000"), shown);
  EXPECT_EQ(colour.form, Form::Colour);
  EXPECT_EQ(colour.colour, 7);
}

// A missing file loads as ok without being created, and the table starts empty.
TEST(FireMacroTable, AMissingFileIsAnEmptyTableAndNoFileIsMade) {
  Folder folder;
  FireMacroTable table;
  ASSERT_TRUE(table.load(folder.file()).ok());
  EXPECT_FALSE(table.filePresent());
  EXPECT_EQ(table.used(), 0);
  EXPECT_FALSE(table.namingCodes());
  EXPECT_FALSE(std::filesystem::exists(folder.file()));
}

TEST(FireMacroTable, AddingWritesTheWholeFortyByteFile) {
  Folder folder;
  FireMacroTable table;
  ASSERT_TRUE(table.load(folder.file()).ok());
  ASSERT_TRUE(table.add(fireMacroCode({Form::GunKeys, true, 2, 2, 0})).ok());
  std::vector<std::uint8_t> expected(40, 0);
  expected[0] = 0x0B;
  expected[1] = 0x12;
  expected[2] = 0x02;
  EXPECT_EQ(folder.bytes(), expected);
  EXPECT_TRUE(table.filePresent());
  EXPECT_EQ(table.entry(1)->text(), "0B120200");

  // Fills slots 2 to 10, so the table is full before the eleventh add.
  for (int k = 2; k <= kFireMacroCount; ++k) ASSERT_TRUE(table.add(code("0B840000")).ok());
  const auto eleventh = table.add(code("0B850000"));
  EXPECT_EQ(eleventh.kind, OutcomeKind::Refused);
  EXPECT_EQ(table.used(), 10);
  // Slot 10 covers bytes 36 to 39, so byte 37 holds the 0x84 of the last accepted code, and the
  // refused 0x85 code is never written.
  EXPECT_EQ(folder.bytes()[39], 0x00);
  EXPECT_EQ(folder.bytes()[37], 0x84);
}

TEST(FireMacroTable, DeletingClosesTheGapAndSelectsTheEntryBefore) {
  struct Case {
    int deleted;
    const char* left[2];
    int selected;
  };
  // Deleting entry 1 or 2 selects entry 1, and deleting entry 3 selects entry 2: the entry before
  // the gap, with the first staying at 1.
  const Case cases[] = {{1, {"0B020300", "0B8F0000"}, 1}, {2, {"0B010100", "0B8F0000"}, 1}, {3, {"0B010100", "0B020300"}, 2}};
  for (const auto& c : cases) {
    Folder folder;
    folder.write({0x0B, 0x01, 0x01, 0x00, 0x0B, 0x02, 0x03, 0x00, 0x0B, 0x8F, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    FireMacroTable table;
    ASSERT_TRUE(table.load(folder.file()).ok());
    ASSERT_EQ(table.used(), 3);
    int selected = -1;
    ASSERT_TRUE(table.remove(c.deleted, selected).ok());
    EXPECT_EQ(selected, c.selected) << c.deleted;
    EXPECT_EQ(table.used(), 2);
    EXPECT_EQ(table.entry(1)->text(), c.left[0]);
    EXPECT_EQ(table.entry(2)->text(), c.left[1]);
    const auto bytes = folder.bytes();
    ASSERT_EQ(bytes.size(), 40u);
    // Only two entries remain, so bytes 8 to 39 (64 hex digits) must be zero after the gap closes.
    EXPECT_EQ(image::hexString(std::span(bytes).subspan(8, 32)), std::string(64, '0'));
  }
}

TEST(FireMacroTable, AFileOfAnyOtherSizeIsRefusedAndLeftAsItIs) {
  // Only exactly 40 bytes is accepted; empty files and files one byte short or long are refused as
  // well.
  for (const std::size_t size : {0u, 4u, 39u, 41u, 400u}) {
    Folder folder;
    folder.write(std::vector<std::uint8_t>(size, 0x0B));
    FireMacroTable table;
    const auto outcome = table.load(folder.file());
    EXPECT_EQ(outcome.kind, OutcomeKind::BadFile) << size;
    EXPECT_EQ(table.used(), 0);
    EXPECT_FALSE(table.namingCodes());
    // Once the file is refused, add reports BadFile and remove fails, so the file on disk is never
    // replaced.
    EXPECT_EQ(table.add(code("0B010100")).kind, OutcomeKind::BadFile);
    int selected = 0;
    EXPECT_FALSE(table.remove(1, selected).ok());
    EXPECT_EQ(folder.bytes(), std::vector<std::uint8_t>(size, 0x0B)) << "never overwritten";
  }
}

TEST(FireMacroTable, AssigningStoresTheEntryOnTheEngineerButtonAndNamesIt) {
  Folder folder;
  FireMacroTable table;
  ASSERT_TRUE(table.load(folder.file()).ok());
  ASSERT_TRUE(table.add(code("0B010100")).ok());
  ASSERT_TRUE(table.add(code("0B120200")).ok());
  testing::FireHarness h;
  // Button 205 is profile 2's fifth button, whose code sits at image offset 257 (241 plus 4 per
  // earlier button).
  const auto outcome = assignFireMacro(h.connection, 205, table, 2);
  ASSERT_TRUE(outcome.link);
  EXPECT_EQ(outcome.caption, "Fire Macro2");
  EXPECT_EQ(h.mouseBytes(257, 4), "0B120200");
  const auto commands = h.commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), testing::kTablesWrite);
  auto naming = h.naming();
  // Without the table's codes the naming has no caption for 0B120200; index 4 of profile 2's names
  // is button 205.
  naming.fireMacroFile = table.namingCodes();
  EXPECT_EQ(keys::ButtonNames(h.image, 2, naming)[4], "Fire Macro2");

  // An unused entry and button 5 both give NoCode without sending a frame, as the empty command
  // list afterwards shows.
  EXPECT_EQ(assignFireMacro(h.connection, 205, table, 3).status, keys::AssignmentStatus::NoCode);
  EXPECT_EQ(assignFireMacro(h.connection, 5, table, 1).status, keys::AssignmentStatus::NoCode);
  EXPECT_TRUE(h.commands().empty());
}

}  // namespace
}  // namespace qmtr::fire
