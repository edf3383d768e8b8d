/*
 * Exercises MouseMacros against a simulated mouse. Each test lays macros out in a mouse image with
 * the mouse_images helpers, connects through the Mouse fixture, and runs an add, a delete or a
 * region import. It then checks the directory, the connection's in-memory copy, the bytes the
 * simulated mouse holds and the command frames that went out. The stored sizes in the expectations
 * count 16 bytes per name on top of the macro bytes, as the directory totals show.
 */
#include <gtest/gtest.h>

#include "core/keys/profile_tables.h"
#include "core/macros/mouse_macros.h"
#include "tests/macros/mouse_images.h"
#include "tests/macros/test_files.h"

namespace qmtr::macros {
namespace {

using testing::macroOfLength;
using testing::setButton;
using testing::storeMacros;
using Bytes = std::vector<std::uint8_t>;

struct Mouse : qmtr::testing::ConnectedMouse {
  // The offline image is shown before connecting, and the connect is checked with EXPECT, so a
  // failed connect still lets the test report its own expectations.
  explicit Mouse(Bytes mouseImage, device::SimulatedMouseOptions options = {})
      : ConnectedMouse(std::move(mouseImage), options) {
    connection.showOfflineImage();
    EXPECT_TRUE(connect());
  }
  Bytes mouseBlock() const {
    // Reads the simulated mouse's own bytes rather than the connection's copy in image, so
    // comparing with image.macroBuffer shows what actually reached the device.
    const auto bytes = link.mouse->image();
    return {bytes.begin() + image::kMacroBlock.offset, bytes.begin() + image::kMacroBlock.end()};
  }
  // The command frames of the last operation, and how many data frames each announced.
  std::vector<std::string> commands() {
    std::vector<std::string> commands;
    // Every other trace line is dropped, so tests compare only the command frames.
    for (const auto& line : link.takeTrace()) {
      if (line.starts_with("> 40")) commands.push_back(line);
    }
    return commands;
  }

  MouseMacros macros{connection};  // built before the mouse is read, so the split rebuilds it
};

// Starts from a valid image and overwrites only its macro area, so the button sections and their
// checksums stay as validImage made them.
Bytes imageWith(const std::vector<testing::StoredRecord>& records) {
  auto image = qmtr::testing::validImage();
  storeMacros(image, records);
  return image;
}

// The name is converted the same way storeMacros converts it and is dereferenced unchecked, so it
// must be a name MacroNameStrToUnicode accepts; body bytes past length keep whatever MacroRecord
// starts with.
MacroRecord libraryMacro(const std::string& name, std::size_t length) {
  MacroRecord record;
  record.name = *MacroNameStrToUnicode(name);
  const auto bytes = macroOfLength(length);
  std::ranges::copy(bytes, record.body.begin());
  return record;
}

// Reads the button from the connection's in-memory image, the copy the macro operations update,
// not from the simulated mouse.
std::string code(const Mouse& mouse, int profile, int button) { return keys::buttonCode(mouse.image, profile, button).text(); }

// Changing the simulated mouse and reading the image again must replace the names, so the
// directory follows every read and not only the connect.
TEST(MouseMacros, TheDirectoryFollowsEveryImageRead) {
  Mouse mouse(imageWith({{"one", macroOfLength(24)}, {"two", macroOfLength(14)}}));
  EXPECT_EQ(mouse.macros.names(), (std::vector<std::string>{"one", "two"}));
  auto changed = imageWith({{"three", macroOfLength(5)}});
  mouse.link.mouse->setImage(changed);
  ASSERT_TRUE(mouse.connection.readImage().link);
  EXPECT_EQ(mouse.macros.names(), std::vector<std::string>{"three"});
}

TEST(MouseMacros, AddingFillsTheAreaExactlyAndSendsTheBlockInOneTransfer) {
  // The three macros take 84 + 184 + 134 = 402 bytes plus 16 per name, 450 in all, which leaves 62
  // bytes of the 512-byte area.
  Mouse mouse(imageWith({{"a", macroOfLength(84)}, {"b", macroOfLength(184)}, {"c", macroOfLength(134)}}));
  const auto before = mouse.mouseBlock();
  // Bytes past the 512-byte area still belong to the block that is sent to the mouse, so they must
  // come back unchanged.
  const auto behindArea = Bytes(before.begin() + 512, before.end());

  // A 47-byte macro needs 47 + 16 = 63 bytes, one more than the 62 left, so nothing is sent and
  // the directory keeps three entries.
  const auto tooLong = mouse.macros.AddToMouse(libraryMacro("long", 47));
  EXPECT_EQ(tooLong.messageKey, kMacroTooLongKey);
  EXPECT_TRUE(mouse.commands().empty());
  EXPECT_EQ(mouse.macros.directory().count(), 3u);
  EXPECT_EQ(mouse.macros.directory().totalLength, 450);

  // A 46-byte macro takes 46 + 16 = 62 bytes and fills the area to exactly 512; the new entry sits
  // at 512 + 450 = 962, because addresses count from 512, as the command-line test also shows.
  const auto added = mouse.macros.AddToMouse(libraryMacro("fits", 46));
  ASSERT_TRUE(added.ok()) << added.outcome.message;
  EXPECT_EQ(mouse.macros.directory().totalLength, 512);
  EXPECT_EQ(mouse.macros.directory().entries[3].address, 962);
  // The same two frames close the command-line add in the qmtrctl test.
  EXPECT_EQ(mouse.commands(), (std::vector<std::string>{"> 40 07 00 C0 00 62 00 00", "> 40 07 01 F0 02 90 00 00"}));
  const auto after = mouse.mouseBlock();
  EXPECT_EQ(after, Bytes(mouse.image.macroBuffer.begin(), mouse.image.macroBuffer.end()));
  EXPECT_EQ(Bytes(after.begin() + 512, after.end()), behindArea);
}

TEST(MouseMacros, AdditionsThatCannotBeMadeChangeNothing) {
  std::vector<testing::StoredRecord> fifteen;
  // Fifteen one-byte macros, each only its end byte, use 15 × 17 = 255 bytes of the area, so this
  // refusal cannot come from a lack of space.
  for (int i = 0; i < 15; ++i) fifteen.push_back({"m" + std::to_string(i), macroOfLength(1)});
  Mouse full(imageWith(fifteen));
  EXPECT_TRUE(full.macros.AddToMouse(libraryMacro("more", 1)).quietInWindow);

  Mouse mouse(imageWith({{"same", macroOfLength(3)}}));
  // A name that is already stored is refused with kMacroExistsKey even though the new macro's
  // length differs, and no frame is sent.
  EXPECT_EQ(mouse.macros.AddToMouse(libraryMacro("same", 9)).messageKey, kMacroExistsKey);
  EXPECT_TRUE(mouse.commands().empty());

  // A one-byte macro is only the end byte; stored with its 16-byte name it takes 17 bytes and
  // shows no event lines.
  const auto empty = mouse.macros.AddToMouse(libraryMacro("empty", 1));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(mouse.macros.directory().entries[1].length, 17);
  EXPECT_TRUE(mouse.macros.ShowStoredMacro(1)->lines.empty());
}

TEST(MouseMacros, DeletingRepointsButtonsAndSendsTheBlockInTwoHalves) {
  // With 16-byte names the macros start at area offsets 0, 16 + 24 = 40 (0x28) and 40 + 16 + 14 =
  // 70 (0x46), which are the third bytes of the button codes below.
  auto start = imageWith({{"first", macroOfLength(24)}, {"second", macroOfLength(14)}, {"third", macroOfLength(34)}});
  setButton(start, 1, 3, {0x10, 0x02, 0x00, 0x00});  // first
  setButton(start, 1, 5, {0x10, 0x02, 0x28, 0x00});  // second
  setButton(start, 2, 3, {0x10, 0x02, 0x46, 0x00});  // third
  setButton(start, 2, 7, {0x10, 0x01, 0x30, 0xFF});  // the fire macro key is no stored macro
  Mouse mouse(start);

  // Deleting the first 40 bytes empties the button that pointed at it, moves 0x28 to 0x00 and 0x46
  // to 0x1E (70 − 40 = 30), and leaves the code ending in 0xFF untouched.
  const auto deleted = mouse.macros.DeleteStoredMacro(0);
  ASSERT_TRUE(deleted.result.ok()) << deleted.result.outcome.message;
  EXPECT_EQ(deleted.selected, 0u);
  EXPECT_EQ(mouse.macros.names(), (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(code(mouse, 1, 3), "00000000");
  EXPECT_EQ(code(mouse, 1, 5), "10020000");
  EXPECT_EQ(code(mouse, 2, 3), "10021E00");
  EXPECT_EQ(code(mouse, 2, 7), "100130FF");
  // Index 12 + 2 is profile 2, button 3, in the zero-based list of twelve buttons per profile.
  EXPECT_EQ(mouse.image.keyCodeStrings()[12 + 2], "10021E00");

  // The last frame before the block halves writes back this byte as the simulated mouse holds it,
  // so the expected frame is formatted from the byte rather than written out.
  const auto userByte = mouse.link.mouse->image()[image::offset::kModeAndProfile];
  char restore[40];
  std::snprintf(restore, sizeof restore, "> 40 05 00 A4 %02X 00 00 01", userByte);
  EXPECT_EQ(mouse.commands(), (std::vector<std::string>{"> 40 07 00 C0 00 62 00 00", "> 40 06 00 A4 00 1C 00 00",
                                                        "> 40 05 00 A4 0F 00 00 01", restore,
                                                        "> 40 07 01 F0 01 48 00 00", "> 40 07 03 38 01 48 00 00"}));
  // Image bytes 192 to 290 must equal profile 1 followed by profile 2 as held in memory, which
  // shows the repointed buttons reached the mouse.
  const auto mouseImage = mouse.link.mouse->image();
  EXPECT_EQ(Bytes(mouseImage.begin() + 192, mouseImage.begin() + 290),
            [&] { Bytes b(mouse.image.profile1.begin(), mouse.image.profile1.end());
                  b.insert(b.end(), mouse.image.profile2.begin(), mouse.image.profile2.end()); return b; }());
  EXPECT_EQ(mouse.mouseBlock(), Bytes(mouse.image.macroBuffer.begin(), mouse.image.macroBuffer.end()));
}

TEST(MouseMacros, WhileTheImageIsRefreshedADeletionStaysInMemory) {
  Mouse mouse(imageWith({{"first", macroOfLength(24)}, {"second", macroOfLength(14)}}));
  // With edits suppressed, the deletion applies only to the in-memory lists and no frame goes out.
  mouse.connection.setSuppressEdits(true);
  EXPECT_TRUE(mouse.macros.DeleteStoredMacro(1).result.ok());
  EXPECT_EQ(mouse.macros.names(), std::vector<std::string>{"first"});
  EXPECT_TRUE(mouse.commands().empty());
}

TEST(MouseMacros, AFailedTransferIsReported) {
  Mouse mouse(imageWith({{"first", macroOfLength(24)}}));
  // With the mouse unplugged the transfer cannot happen, and the outcome kind must say so.
  mouse.link.mouse->unplug();
  const auto added = mouse.macros.AddToMouse(libraryMacro("new", 4));
  EXPECT_EQ(added.outcome.kind, OutcomeKind::TransferFailed);
}

// A write the mouse did not take leaves the lists, the block and the buttons
// as they were read, whichever frame failed; the next poll reads the mouse.
TEST(MouseMacros, AWriteTheMouseDidNotTakeLeavesTheCopyAsItWasRead) {
  auto start = imageWith({{"first", macroOfLength(24)}, {"second", macroOfLength(14)}});
  setButton(start, 1, 5, {0x10, 0x02, 0x28, 0x00});  // second
  // Deleting macro 0 would move button 1/5 from 0x28 to 0x00, so the final check shows whether a
  // button change was undone.
  const auto change = [](Mouse& mouse, bool add) {
    return add ? mouse.macros.AddToMouse(libraryMacro("new", 4)) : mouse.macros.DeleteStoredMacro(0).result;
  };
  for (const bool add : {true, false}) {
    // The reports of connecting, and of the whole change.
    std::size_t connecting = 0;
    std::size_t whole = 0;
    {
      // A run on a fresh mouse counts the reports sent while connecting and during a successful
      // change, so the loop below can aim a failure at the change's first report and at its last.
      Mouse mouse(start);
      connecting = mouse.link.mouse->counters().sent;
      ASSERT_TRUE(change(mouse, add).ok());
      whole = mouse.link.mouse->counters().sent - connecting;
    }
    for (const std::size_t failing : {std::size_t{1}, whole}) {
      SCOPED_TRACE(std::string(add ? "add" : "delete") + ", failing report " + std::to_string(failing));
      device::SimulatedMouseOptions options;
      // failSend counts reports from the start of the session, so adding the connecting count
      // places the failure inside the change itself.
      options.failSend = connecting + failing;
      Mouse mouse(start, options);
      const auto blockBefore = mouse.image.macroBuffer;
      const auto profileBefore = mouse.image.profile1;
      EXPECT_EQ(change(mouse, add).outcome.kind, OutcomeKind::TransferFailed);
      EXPECT_EQ(mouse.macros.names(), (std::vector<std::string>{"first", "second"}));
      EXPECT_EQ(mouse.image.macroBuffer, blockBefore);
      EXPECT_EQ(mouse.image.profile1, profileBefore);
      EXPECT_EQ(code(mouse, 1, 5), "10022800");
    }
  }
}

TEST(MouseMacros, TheRegionImportTakesExactlyARegionFile) {
  Mouse mouse(imageWith({{"old", macroOfLength(4)}}));
  testing::TempFolder folder;
  image::ImageBackups backups(folder / "backups");
  auto region = imageWith({{"new", macroOfLength(9)}, {"newer", macroOfLength(2)}});
  const Bytes file(region.begin() + image::kMacroBlock.offset, region.begin() + image::kMacroBlock.end());

  // A region file one byte short or one byte long is refused as BadFile, before any frame goes out
  // and without touching the names.
  for (const std::size_t size : {655u, 657u}) {
    Bytes wrong = file;
    wrong.resize(size, 0);
    testing::writeBytes(folder / "wrong.bin", wrong);
    EXPECT_EQ(mouse.macros.ImportMacroRegion(folder / "wrong.bin", backups).outcome.kind, OutcomeKind::BadFile);
  }
  EXPECT_TRUE(mouse.commands().empty());
  EXPECT_EQ(mouse.macros.names(), std::vector<std::string>{"old"});

  // A right-sized file taken from another image's block imports, and afterwards the mouse holds
  // exactly the file's bytes.
  testing::writeBytes(folder / "region.bin", file);
  ASSERT_TRUE(mouse.macros.ImportMacroRegion(folder / "region.bin", backups).ok());
  EXPECT_EQ(mouse.macros.names(), (std::vector<std::string>{"new", "newer"}));
  // The whole image is read for the backup, then the block goes in two halves.
  EXPECT_EQ(mouse.commands(), (std::vector<std::string>{"> 40 09 00 00 08 00 00 00", "> 40 07 01 F0 01 48 00 00",
                                                        "> 40 07 03 38 01 48 00 00"}));
  EXPECT_EQ(mouse.mouseBlock(), file);
}

TEST(MouseMacros, ButtonsFindStoredMacrosByTheirAddress) {
  Mouse mouse(imageWith({{"one", macroOfLength(24)}, {"two", macroOfLength(14)}}));
  // Macro 1 begins 16 + 24 = 40 (0x28) bytes into the area, which becomes the third byte of its
  // code.
  EXPECT_EQ(mouse.macros.codeForStoredMacro(1), (std::array<std::uint8_t, 4>{0x10, 0x02, 0x28, 0x00}));
  EXPECT_EQ(mouse.macros.nameForCode(std::array<std::uint8_t, 4>{0x10, 0x02, 0x28, 0x00}), "two");
  // An address one byte past a macro's start names nothing, and neither does a code whose last
  // byte is not zero, even with an address of 0.
  EXPECT_EQ(mouse.macros.nameForCode(std::array<std::uint8_t, 4>{0x10, 0x02, 0x29, 0x00}), "");
  EXPECT_EQ(mouse.macros.nameForCode(std::array<std::uint8_t, 4>{0x10, 0x02, 0x00, 0xFF}), "");
  EXPECT_EQ(mouse.macros.ShowStoredMacro(0)->lines.size(), 24u);
}

}  // namespace
}  // namespace qmtr::macros
