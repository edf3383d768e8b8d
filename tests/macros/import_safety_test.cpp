// Imports replace many macros at once, and the region import reaches past
// the macros into the controller-LED block and the patch code: a file of the
// right size that holds no macros is refused, and the mouse's image is kept
// before anything reaches it.
#include <gtest/gtest.h>

#include <random>

#include "core/image/profile_file.h"
#include "core/macros/library_operations.h"
#include "core/macros/macro_plausibility.h"
#include "core/macros/mouse_macros.h"
#include "tests/macros/mouse_images.h"
#include "tests/macros/test_files.h"

namespace qmtr::macros {
namespace {

using testing::macroOfLength;
using testing::readBytes;
using testing::storeMacros;
using testing::TempFolder;
using testing::writeBytes;
using Bytes = std::vector<std::uint8_t>;

// Seeded junk gives the same bytes on every run, so a failing case repeats. Each byte is the low 8
// bits of one generator output.
Bytes junk(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

// Returns only the macro block of a valid image holding the records, the size a region file has.
Bytes regionOf(const std::vector<testing::StoredRecord>& records) {
  auto image = qmtr::testing::validImage();
  storeMacros(image, records);
  return {image.begin() + image::kMacroBlock.offset, image.begin() + image::kMacroBlock.end()};
}

// A broken name: a high surrogate with nothing after it.
constexpr std::array<std::uint8_t, 4> kBrokenName{0xD8, 0x3D, 0x00, 0x00};

TEST(MacroPlausibility, RegionFilesThatHoldNoMacroBlockAreRefused) {
  struct Case {
    std::string name;
    Bytes region;
    bool plausible;
  };
  // All zeros and an area erased to 0xFF from byte 20 on count as valid empties. A refused file
  // may hold a nonzero byte past the last macro, a nonzero byte inside the name field past "one",
  // a bad name, or a macro ended by a byte that is no event.
  std::vector<Case> cases{
      {"two macros", regionOf({{"one", macroOfLength(9)}, {"two", macroOfLength(2)}}), true},
      {"empty area", regionOf({}), true},
      {"erased area", [] { auto r = regionOf({{"one", macroOfLength(4)}}); std::fill(r.begin() + 20, r.begin() + 512, 0xFF); return r; }(), true},
      {"all zeros", Bytes(kMacroBlockSize, 0), true},
      {"junk", junk(kMacroBlockSize, 1), false},
      {"more junk", junk(kMacroBlockSize, 2), false},
      {"junk behind the last macro",
       [] { auto r = regionOf({{"one", macroOfLength(4)}}); r[300] = 0x41; return r; }(), false},
      {"a broken name",
       [] { auto r = regionOf({{"one", macroOfLength(4)}}); std::ranges::copy(kBrokenName, r.begin()); return r; }(), false},
      {"bytes behind the name's end",
       [] { auto r = regionOf({{"one", macroOfLength(4)}}); r[10] = 0x41; return r; }(), false},
      {"a macro ended by a byte that is no event",
       [] { auto r = regionOf({{"one", macroOfLength(4)}}); r[16 + 3] = 0x55; return r; }(), false},
  };
  // Seeds 3 to 49 add 47 more random regions, each expected to be refused.
  for (int seed = 3; seed < 50; ++seed) cases.push_back({"junk " + std::to_string(seed), junk(kMacroBlockSize, seed), false});
  for (const auto& c : cases) {
    // first<kMacroBlockSize>() makes a fixed-size span, so the check always sees exactly one
    // block.
    const auto problem = macroBlockProblem(std::span(c.region).first<kMacroBlockSize>());
    // An empty optional means no problem was found; otherwise it holds the reason.
    EXPECT_EQ(!problem, c.plausible) << c.name << ": " << problem.value_or("");
  }
}

TEST(MacroPlausibility, LibraryFilesThatHoldNoMacrosAreRefused) {
  PcMacroLibrary library;
  library.records[0].name = *MacroNameStrToUnicode("Fire");
  std::ranges::copy(macroOfLength(7), library.records[0].body.begin());
  // A name with a surrogate pair and an empty body still makes a valid record.
  library.records[1].name = *MacroNameStrToUnicode("Ж😀");
  const auto good = library.bytes();
  EXPECT_FALSE(libraryFileProblem(std::span(good).first<kLibraryFileSize>()));
  const auto empty = PcMacroLibrary{}.bytes();
  EXPECT_FALSE(libraryFileProblem(std::span(empty).first<kLibraryFileSize>()));
  for (unsigned seed = 1; seed < 20; ++seed) {
    const auto bytes = junk(kLibraryFileSize, seed);
    EXPECT_TRUE(libraryFileProblem(std::span(bytes).first<kLibraryFileSize>())) << seed;
  }
  auto broken = good;
  // The broken name sits at the start of the second record, so the reason names record 1.
  std::ranges::copy(kBrokenName, broken.begin() + kLibraryRecordSize);
  const auto problem = libraryFileProblem(std::span(broken).first<kLibraryFileSize>());
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "record 1: its name is not a macro name");
}

TEST(LibraryImports, RightSizedJunkChangesNothing) {
  TempFolder folder;
  PcMacroStore store(folder / "QMTR7251B-Macro.bin");
  ASSERT_TRUE(store.loadLibrary().ok());
  ASSERT_TRUE(NewPcMacro(store, "Keep").result.ok());
  const auto before = readBytes(store.path());
  writeBytes(folder / "junk-all.bin", junk(kLibraryFileSize, 7));
  writeBytes(folder / "junk-one.bin", junk(kMacroFileSize, 7));
  // Right-sized random files are refused as BadFile by both imports, and neither the count nor the
  // file bytes change.
  const auto all = ImportAllMacros(store, folder / "junk-all.bin");
  EXPECT_EQ(all.outcome.kind, OutcomeKind::BadFile);
  EXPECT_NE(all.outcome.message.find("is no macro library"), std::string::npos) << all.outcome.message;
  EXPECT_EQ(ImportOneMacro(store, folder / "junk-one.bin").result.outcome.kind, OutcomeKind::BadFile);
  EXPECT_EQ(store.library().countInUse(), 1U);
  EXPECT_EQ(readBytes(store.path()), before);
}

// A simulated mouse that starts with one macro and a marked patch byte. The fixture also holds a
// temp folder for backups and a MouseMacros bound to the connection. start is static because it
// runs before the base object is built. folder is declared before backups, which is built from it.
struct Mouse : qmtr::testing::ConnectedMouse {
  explicit Mouse(device::SimulatedMouseOptions options = {})
      : ConnectedMouse(start(), options), backups(folder / "backups") {
    connection.showOfflineImage();
    EXPECT_TRUE(connect());
  }
  static Bytes start() {
    auto image = qmtr::testing::validImage();
    storeMacros(image, {{"old", macroOfLength(4)}});
    image[image::kPatchHeader.offset] = 0x5A;  // the mouse's own patch bytes, which a region import replaces
    return image;
  }
  TempFolder folder;
  image::ImageBackups backups;
  MouseMacros macros{connection};
};

TEST(RegionImport, KeepsTheMousesImageBeforeWriting) {
  Mouse mouse;
  // The mouse's image is snapshotted so the backup can be compared with it.
  const auto before = mouse.link.mouse->image();
  writeBytes(mouse.folder / "region.bin", regionOf({{"new", macroOfLength(9)}}));
  const auto result = mouse.macros.ImportMacroRegion(mouse.folder / "region.bin", mouse.backups);
  ASSERT_TRUE(result.ok()) << result.outcome.message;
  ASSERT_EQ(mouse.backups.list().size(), 1U);
  const auto backup = *mouse.backups.latest();
  EXPECT_EQ(readBytes(backup), before);
  // The success message carries the backup's path.
  EXPECT_NE(result.outcome.message.find(backup.string()), std::string::npos) << result.outcome.message;
  EXPECT_EQ(mouse.macros.names(), std::vector<std::string>{"new"});
}

TEST(RegionImport, JunkIsRefusedBeforeTheMouseIsTouched) {
  Mouse mouse;
  const auto before = mouse.link.mouse->image();
  // Draining the trace leaves only what the import itself sends.
  mouse.link.takeTrace();
  writeBytes(mouse.folder / "junk.bin", junk(kMacroBlockSize, 11));
  const auto result = mouse.macros.ImportMacroRegion(mouse.folder / "junk.bin", mouse.backups);
  EXPECT_EQ(result.outcome.kind, OutcomeKind::BadFile);
  EXPECT_NE(result.outcome.message.find("is no macro region file"), std::string::npos) << result.outcome.message;
  // No traffic, no image change and no backup: the file is judged before anything touches the
  // mouse.
  EXPECT_TRUE(mouse.link.takeTrace().empty());
  EXPECT_EQ(mouse.link.mouse->image(), before);
  EXPECT_TRUE(mouse.backups.list().empty());
  EXPECT_EQ(mouse.macros.names(), std::vector<std::string>{"old"});
}

TEST(RegionImport, AWriteThatStopsPartWayNamesTheBackupThatUndoesIt) {
  // Count the reports of a whole import, then fail the last one.
  std::size_t reports = 0;
  {
    Mouse mouse;
    writeBytes(mouse.folder / "region.bin", regionOf({{"new", macroOfLength(9)}}));
    ASSERT_TRUE(mouse.macros.ImportMacroRegion(mouse.folder / "region.bin", mouse.backups).ok());
    // Reports sent by a clean import; the second mouse's failSend option is set from this count.
    reports = mouse.link.mouse->counters().sent;
  }
  device::SimulatedMouseOptions options;
  options.failSend = reports;
  Mouse mouse(options);
  const auto before = mouse.link.mouse->image();
  writeBytes(mouse.folder / "region.bin", regionOf({{"new", macroOfLength(9)}}));
  const auto result = mouse.macros.ImportMacroRegion(mouse.folder / "region.bin", mouse.backups);
  EXPECT_EQ(result.outcome.kind, OutcomeKind::TransferFailed);
  ASSERT_EQ(mouse.backups.list().size(), 1U);
  const auto backup = *mouse.backups.latest();
  // The failure message names the recover command with the backup's path, so the partly written
  // image can be restored.
  EXPECT_NE(result.outcome.message.find("qmtrctl recover " + backup.string()), std::string::npos)
      << result.outcome.message;
  EXPECT_NE(mouse.link.mouse->image(), before) << "the first half went in";
  EXPECT_EQ(readBytes(backup), before);
}

}  // namespace
}  // namespace qmtr::macros
