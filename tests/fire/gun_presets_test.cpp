/*
 * Checks gun preset editing on the seven 24-byte entries of the image's fire key table.
 * parseGunEntry reads an entry's count, last move and following delay and where each sits.
 * clampWithOffset keeps a move plus its per-gun offset inside a signed byte, and GunEditor patches
 * only the local image copy. confirmGunPreset then writes the copy to the mouse and may give a
 * button the gun code; importGunPresets replaces all entries from a 168-byte file, and
 * setGunOffset writes a single offset at once. A confirm the mouse refuses leaves the copy as the
 * mouse holds it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/fire/gun_presets.h"
#include "tests/fire/fire_fixture.h"

namespace qmtr::fire {
namespace {

using testing::FireHarness;
using testing::shippedImage;

TEST(GunPresets, AnEntryShowsItsLastMoveTheDelayAfterItAndItsRepeatCount) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> entry;
    GunParameters shown;
    GunPositions positions;
  };
  // Positions give each value's index in the entry: for shipped gun 1 the count is at index 5, x
  // and y at 7 and 8, and the delay is read from 10 and 11 (00 14, so 20).
  const Case cases[] = {
      {"shipped gun 1", {0xA1, 0xFE, 0x00, 0x06, 0xFD, 0x00, 0x04, 0x00, 0x07, 0xFE, 0x00, 0x14, 0xFC, 0x21, 0xFE, 0x00, 0x06},
       {.count = 0, .x = 0, .y = 7, .delay = 20}, {5, 7, 8, 10}},
      {"shipped gun 2", {0xFD, 0x00, 0xA1, 0xFE, 0x00, 0x18, 0x04, 0x00, 0x0C, 0xFE, 0x00, 0x01, 0x21, 0xFE, 0x00, 0x18, 0xFC},
       {.count = 0, .x = 0, .y = 12, .delay = 1}, {1, 7, 8, 10}},
      {"the most negative move", {0xFD, 0x03, 0x04, 0x80, 0x80, 0xFE, 0x01, 0x00},
       {.count = 3, .x = -128, .y = -128, .delay = 256}, {1, 3, 4, 6}},
      {"the last move wins, the first delay after it", {0x04, 0x01, 0x02, 0x04, 0x7F, 0xFF, 0xFE, 0x00, 0x09, 0xFE, 0x00, 0x30},
       {.count = 0, .x = 127, .y = -1, .delay = 9}, {0, 4, 5, 7}},
  };
  for (const auto& c : cases) {
    auto entry = c.entry;
    // parseGunEntry works on full 24-byte entries, so shorter cases are padded with zeros.
    entry.resize(24, 0);
    const auto parsed = parseGunEntry(entry);
    // Bytes 80 80 read as signed give -128 on both axes, and delay bytes 01 00 give 256, high byte
    // first; in the last case the second move (7F FF: x 127, y -1) replaces the first, and only
    // the delay pair right after it (00 09) counts, not the later 00 30.
    EXPECT_EQ(parsed.parameters, c.shown) << c.what;
    EXPECT_EQ(parsed.positions.count, c.positions.count) << c.what;
    EXPECT_EQ(parsed.positions.x, c.positions.x) << c.what;
    EXPECT_EQ(parsed.positions.y, c.positions.y) << c.what;
    EXPECT_EQ(parsed.positions.delay, c.positions.delay) << c.what;
  }
}

TEST(GunPresets, AnEntryWithoutAnEventKeepsTheEarlierPosition) {
  const std::vector<std::uint8_t> empty(24, 0);
  // With no event in the entry, the positions passed in come back unchanged and the parameters
  // stay at their defaults.
  const auto parsed = parseGunEntry(empty, {5, 7, 8, 10});
  EXPECT_EQ(parsed.positions.y, 8u);
  EXPECT_EQ(parsed.parameters, GunParameters{});
}

TEST(GunPresets, MovesAndOffsetsTogetherFitASignedByte) {
  struct Case {
    long long typed;
    int offset;
    int kept;
  };
  // The result is the move that still fits once the offset is added: 50 with offset 100 would make
  // 150, so 27 is kept to reach 127; -100 with -100 is held at -28 to reach -128; a typed value on
  // its own clamps to 127 or -128.
  const Case cases[] = {{50, 100, 27}, {50, 0, 50}, {200, 0, 127}, {-200, 0, -128}, {-100, -100, -28}, {0, 127, 0},
                        {127, -128, 127}};
  for (const auto& c : cases) EXPECT_EQ(clampWithOffset(c.typed, c.offset), c.kept) << c.typed << " with " << c.offset;
}

TEST(GunPresets, TheShippedGunsShowTheirParameters) {
  FireHarness h;
  GunEditor editor(h.image);
  EXPECT_EQ(editor.select(1), (GunParameters{.count = 0, .x = 0, .y = 7, .delay = 20}));
  EXPECT_EQ(editor.select(2), (GunParameters{.count = 0, .x = 0, .y = 12, .delay = 1}));
  EXPECT_EQ(editor.select(3).y, 5);
  EXPECT_EQ(editor.select(3).delay, 16);
  EXPECT_EQ(editor.select(7).y, 16);
}

TEST(GunPresets, EditsPatchTheSelectedEntryInTheCopyOnly) {
  // Image byte 171 holds gun 1's X offset, patched to 100 here.
  FireHarness h(shippedImage({{171, {100}}}));
  GunEditor editor(h.image);
  editor.select(1);
  EXPECT_EQ(editor.parameters().xOffset, 100);
  // 50 plus offset 100 passes 127, so X is kept at 27.
  EXPECT_EQ(editor.setX(50), 27);
  EXPECT_EQ(editor.setY(-3), -3);
  // Count clamps to an unsigned byte and delay to an unsigned 16-bit value.
  EXPECT_EQ(editor.setCount(300), 255);
  EXPECT_EQ(editor.setDelay(70000), 65535);
  EXPECT_EQ(editor.setYOffset(-200), -125);  // Y is -3: the sum stays at -128
  const auto& entry = h.image.fireKeyTable[0];
  // The patched entry: x 27 at index 7, y -3 as 0xFD at 8, count 255 at 5, and both delay bytes at
  // 10 and 11.
  EXPECT_EQ(entry[7], 27);
  EXPECT_EQ(entry[8], 0xFD);
  EXPECT_EQ(entry[5], 0xFF);
  EXPECT_EQ(entry[10], 0xFF);
  EXPECT_EQ(entry[11], 0xFF);
  // The User section starts at image offset 164, so gun 1's Y offset at 181 is user index 17.
  EXPECT_EQ(h.image.user[181 - 164], static_cast<std::uint8_t>(-125));
  EXPECT_TRUE(h.commands().empty()) << "nothing is written before Confirm";
  // The mouse still holds the shipped gun 1 entry at offset 304.
  EXPECT_EQ(h.mouseBytes(304, 24), "A1FE0006FD00040007FE0014FC21FE000600000000000000");
}

TEST(GunPresets, TheGunCodeNamesGunVariantAndCombination) {
  struct Case {
    int gun;
    bool keepLeft;
    GunCodeOptions options;
    const char* text;
  };
  // The second byte is the gun number less one, plus 0x10 with keepLeft (gun 3 gives 0x12 and gun
  // 7 gives 0x16), and the options fill the last two bytes; gun 1 gets 01 in the third byte even
  // with 2 asked.
  const Case cases[] = {
      {6, false, {2, 0x00}, "0B050200"}, {6, false, {1, 0x00}, "0B050100"}, {3, true, {1, 0x08}, "0B120108"},
      {1, false, {2, 0x00}, "0B000100"}, {7, true, {1, 0x02}, "0B160102"},
  };
  for (const auto& c : cases) EXPECT_EQ(gunCode(c.gun, c.keepLeft, c.options).text(), c.text) << c.gun;
}

TEST(GunPresets, ConfirmInGameModeGivesTheButtonTheGunAndWritesEverything) {
  FireHarness h;
  GunEditor editor(h.image);
  editor.select(6);
  (void)editor.setY(11);
  // Profile 2 passes as the game profile, so button 5 of profile 2 (offset 257) takes gun 6's
  // code.
  const auto outcome = confirmGunPreset(h.connection, editor, 5, 2, {2, 0x00});
  EXPECT_EQ(outcome.status, ConfirmStatus::Assigned);
  ASSERT_TRUE(outcome.link) << outcome.link.message();
  EXPECT_EQ(h.mouseBytes(241 + 16, 4), "0B050200");
  EXPECT_EQ(h.image.keyCodeString(17), "0B050200");
  // Gun 6's entry starts at 304 + 5*24, and index 8 holds the new y, 11 (0x0B).
  EXPECT_EQ(h.mouseBytes(304 + 5 * 24 + 8, 1), "0B");
  // Where each command went, in order: the seven colours, the User section
  // three bytes at a time, the tables, the block at 290, the presets, the
  // profile reload.
  std::vector<std::string> expected;
  // The colours sit three bytes apart from offset 57, one write per gun.
  for (int gun = 0; gun < 7; ++gun) expected.push_back("05 " + image::hexString(std::vector<std::uint8_t>{static_cast<std::uint8_t>(57 + 3 * gun)}));
  // Ten writes at 164, 167 and on to 191 cover the User section.
  for (int at = 164; at < 192; at += 3) expected.push_back("05 " + image::hexString(std::vector<std::uint8_t>{static_cast<std::uint8_t>(at)}));
  expected.insert(expected.end(), {"07 C0", "07 22", "07 30", "06 A4", "05 A4", "05 A4"});
  std::vector<std::string> sent;
  // Each frame line has the command byte at characters 5-6 and the low address byte at 11-12, so
  // "> 40 05 00 AB ..." becomes "05 AB".
  for (const auto& line : h.commands()) sent.push_back(line.substr(5, 2) + " " + line.substr(11, 2));
  EXPECT_EQ(sent, expected);
}

TEST(GunPresets, ConfirmWithTheOfficeProfileShownChangesNoButton) {
  FireHarness h;
  GunEditor editor(h.image);
  editor.select(2);
  (void)editor.setY(20);
  // The 98 bytes from 192 cover both profiles' button codes; in hex text, profile 2's codes at 241
  // start 98 characters in.
  const auto before = h.mouseBytes(192, 98);
  const auto outcome = confirmGunPreset(h.connection, editor, 5, 1, {});
  EXPECT_EQ(outcome.status, ConfirmStatus::NotInGameProfile);
  ASSERT_TRUE(outcome.link);
  EXPECT_EQ(h.mouseBytes(192, 48), before.substr(0, 96));
  EXPECT_EQ(h.mouseBytes(241, 48), before.substr(98, 96));
  // Gun 2's y byte at 304 + 24 + 8 holds 20 (0x14).
  EXPECT_EQ(h.mouseBytes(328 + 8, 1), "14") << "the edited preset is written all the same";
}

TEST(GunPresets, ACancelledEditIsWrittenByTheNextConfirm) {
  FireHarness h;
  {
    GunEditor editor(h.image);
    editor.select(1);
    (void)editor.setY(9);
  }  // Cancel: the page is left without writing
  EXPECT_TRUE(h.commands().empty());
  GunEditor editor(h.image);
  editor.select(4);
  ASSERT_TRUE(confirmGunPreset(h.connection, editor, 3, 2, {}).link);
  // The cancelled edit stayed in the image copy, so confirming gun 4 also sends gun 1's y of 9.
  EXPECT_EQ(h.mouseBytes(304 + 8, 1), "09");
  // Button 3 of profile 2, at 241 + 8, gets gun 4's code with the default options.
  EXPECT_EQ(h.mouseBytes(241 + 8, 4), "0B030100");
}

TEST(GunPresets, AConfirmTheMouseDoesNotTakeLeavesTheCopyAsTheMouseHoldsIt) {
  // Frames sent while connecting are counted on a separate harness, so the failure can be placed a
  // fixed number of frames after them.
  std::size_t sentAtConnect = 0;
  {
    FireHarness probe;
    sentAtConnect = probe.link.mouse->counters().sent;
  }
  device::SimulatedMouseOptions options;
  options.failSend = sentAtConnect + 12;  // inside the tables
  FireHarness h(shippedImage(), options);
  GunEditor editor(h.image);
  editor.select(3);
  const auto code = h.image.keyCodeString(17);
  const auto buffer = h.image.fireKeyBuffer;
  (void)editor.setY(33);
  const auto outcome = confirmGunPreset(h.connection, editor, 5, 2, {});
  EXPECT_FALSE(outcome.link);
  // After the refused confirm, the copy's key code and fire key buffer are back as they were
  // before the edit.
  EXPECT_EQ(h.image.keyCodeString(17), code);
  EXPECT_EQ(h.image.fireKeyBuffer, buffer);
  // The next poll finds the mouse again.
  EXPECT_EQ(h.connection.poll().event, device::PollEvent::MouseFound);
}

struct TempFile {
  explicit TempFile(std::size_t size, std::uint8_t fill = 0x5A)
      : path(std::filesystem::temp_directory_path() / ("qmtr-guns-" + std::to_string(size) + ".bin")) {
    std::ofstream out(path, std::ios::binary);
    // Each byte is fill plus its index modulo 24, so every 24-byte entry starts with 0x5A.
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(fill + i % 24));
  }
  ~TempFile() { std::filesystem::remove(path); }
  std::filesystem::path path;
};

TEST(GunPresets, AnImportTakesExactly168Bytes) {
  // 168 bytes is seven 24-byte entries; any other length is refused before the table changes or a
  // frame is sent.
  for (const std::size_t size : {0u, 24u, 167u, 169u, 2048u}) {
    FireHarness h;
    TempFile file(size);
    const auto table = h.image.fireKeyTable;
    const auto outcome = importGunPresets(h.connection, file.path);
    EXPECT_EQ(outcome.kind, OutcomeKind::BadFile) << size;
    EXPECT_NE(outcome.message.find("168"), std::string::npos) << outcome.message;
    EXPECT_EQ(h.image.fireKeyTable, table) << size;
    EXPECT_TRUE(h.commands().empty()) << size;
  }
  FireHarness h;
  TempFile file(168);
  ASSERT_TRUE(importGunPresets(h.connection, file.path).ok());
  // A good file costs exactly one presets write.
  EXPECT_EQ(h.commands(), std::vector<std::string>{testing::kPresetsWrite});
  EXPECT_EQ(h.mouseBytes(304, 3), "5A5B5C");
  // The seventh entry, at 304 + 6*24, also starts with 0x5A.
  EXPECT_EQ(h.mouseBytes(304 + 6 * 24, 1), "5A");
  EXPECT_EQ(h.image.fireKeyTable[6][0], 0x5A);
}

TEST(GunPresets, OffsetsAreWrittenAtOnceAsSignedBytes) {
  struct Case {
    Axis axis;
    int k;
    long long value;
    std::size_t offset;
    const char* frame;
  };
  // X offsets for k 1 to 10 sit at 171 to 180 and Y offsets at 181 to 190; the value is clamped
  // into a signed byte, so 300 goes out as 7F and -300 as 80.
  const Case cases[] = {
      {Axis::X, 1, 5, 171, "> 40 05 00 AB 05 00 00 01"},
      {Axis::X, 10, -1, 180, "> 40 05 00 B4 FF 00 00 01"},
      {Axis::Y, 1, 300, 181, "> 40 05 00 B5 7F 00 00 01"},
      {Axis::Y, 10, -300, 190, "> 40 05 00 BE 80 00 00 01"},
  };
  for (const auto& c : cases) {
    FireHarness h;
    ASSERT_TRUE(setGunOffset(h.connection, c.axis, c.k, c.value));
    EXPECT_EQ(h.commands(), std::vector<std::string>{c.frame});
    EXPECT_EQ(gunOffset(h.image, c.axis, c.k), clampSigned(c.value));
  }
  FireHarness h;
  // k 11 is past the ten offsets, so it is refused with BadArgument before any frame.
  EXPECT_EQ(setGunOffset(h.connection, Axis::X, 11, 1).error(), device::LinkError::BadArgument);
  EXPECT_TRUE(h.commands().empty());
}

}  // namespace
}  // namespace qmtr::fire
