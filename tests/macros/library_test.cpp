/*
 * Checks the PC-side macro library. Names are stored in 16 bytes, and LibraryPath builds the
 * file's path. PcMacroStore loads, creates and guards the library file. The library operations
 * (new, rename, delete, import, export, commit, select) change the records and save the file. The
 * Library fixture opens a store on a fresh temp folder, so each such test starts from the built-in
 * empty library written to disk. The last tests check that a read-only load creates nothing and
 * that two threads each loading, adding and saving keep every change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/image/default_images.h"
#include "core/macros/library_operations.h"
#include "core/shell/program_texts.h"
#include "tests/macros/test_files.h"

namespace qmtr::macros {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

TEST(MacroNames, StoredHighByteFirstInSixteenBytes) {
  const auto one = MacroNameStrToUnicode("a");
  ASSERT_TRUE(one);
  // Each UTF-16 unit is stored high byte first at the front of the 16 bytes, and the rest stays
  // zero. Eight units fill all of it, so the last character lands at bytes 14 and 15.
  EXPECT_EQ(*one, (MacroName{0x00, 0x61}));
  const auto eight = MacroNameStrToUnicode("Macro 12");
  ASSERT_TRUE(eight);
  EXPECT_EQ((*eight)[14], 0x00);
  EXPECT_EQ((*eight)[15], '2');
  EXPECT_EQ(DecodeMacroName(*eight), "Macro 12");

  const auto wide = MacroNameStrToUnicode("Ж😀");  // one unit, then a surrogate pair
  ASSERT_TRUE(wide);
  // Ж is one unit (04 16) and the emoji is a surrogate pair (D8 3D DE 00), each unit stored high
  // byte first.
  EXPECT_EQ(std::vector(wide->begin(), wide->begin() + 6), (std::vector<std::uint8_t>{0x04, 0x16, 0xD8, 0x3D, 0xDE, 0x00}));
  EXPECT_EQ(DecodeMacroName(*wide), "Ж😀");

  // Control characters (C0, DEL, C1) would break every list that shows names one a line.
  for (const auto* refused : {"", "ninechars", "1234567😀", "\xFF", "a\nb", "tab\there", "\x7F", "nel\xC2\x85"}) {
    EXPECT_FALSE(MacroNameStrToUnicode(refused)) << refused;
  }
  // A broken surrogate from a file made elsewhere still reads.
  EXPECT_EQ(DecodeMacroName(MacroName{0xD8, 0x3D, 0x00, 0x41}), "\xEF\xBF\xBD" "A");
}

TEST(LibraryPath, PathSettingIsGluedToTheFileName) {
  // A non-empty setting is joined to the file name with no separator added, so "D:\\Data" yields
  // "D:\\DataQMTR7251B-Macro.bin". Only an empty setting falls back to the second argument, which
  // is then used as a folder.
  EXPECT_EQ(LibraryPath("D:\\Data", "/unused"), std::filesystem::path("D:\\DataQMTR7251B-Macro.bin"));
  EXPECT_EQ(LibraryPath("/srv/macros/", "/unused"), std::filesystem::path("/srv/macros/QMTR7251B-Macro.bin"));
  EXPECT_EQ(LibraryPath("", "/home/u/.local/share/qmtr-mouse"),
            std::filesystem::path("/home/u/.local/share/qmtr-mouse/QMTR7251B-Macro.bin"));
}

struct Library {
  TempFolder folder;
  PcMacroStore store{folder / "QMTR7251B-Macro.bin"};
  Library() { EXPECT_TRUE(store.loadLibrary().ok()); }
  PcMacroLibrary& library() { return store.library(); }
  std::size_t add(const std::string& name) {
    auto change = NewPcMacro(store, name);
    EXPECT_TRUE(change.result.ok()) << change.result.outcome.message;
    // 999 stands for no selection, so a failed add shows up as a wrong index.
    return change.selected.value_or(999);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const auto& entry : store.library().list()) names.push_back(entry.name);
    return names;
  }
};

TEST(LibraryFile, AMissingFileIsMadeFromTheBuiltInEmptyLibrary) {
  Library l;
  const auto resource = image::DefaultMacroLibrary();
  ASSERT_TRUE(resource);
  const auto file = readBytes(l.store.path());
  // A missing file is written from the built-in resource byte for byte, with no record in use.
  EXPECT_EQ(file, std::vector<std::uint8_t>(resource->begin(), resource->end()));
  EXPECT_EQ(file.size(), kLibraryFileSize);
  EXPECT_EQ(l.library().countInUse(), 0u);
}

TEST(LibraryFile, ExportAllThenImportAllRestoresItByteForByte) {
  Library l;
  const auto record = l.add("Fire");
  ASSERT_TRUE(CommitMacroLines(l.store, record, {"10", "1 A CODE:8204", "0 30", "2 A CODE:0204"},
                               {ReleaseKind::Stop}).ok());
  l.add("Build");
  const auto before = readBytes(l.store.path());

  // An export path without an extension gets ".bin", so "all" becomes "all.bin". Importing it
  // after a delete restores the file exactly.
  const auto exported = ExportAllMacros(l.library(), l.folder / "all");
  ASSERT_TRUE(exported.result.ok());
  EXPECT_EQ(exported.savedTo.filename(), "all.bin");
  EXPECT_TRUE(DeletePcMacro(l.store, 0).result.ok());
  EXPECT_TRUE(ImportAllMacros(l.store, exported.savedTo).ok());
  EXPECT_EQ(readBytes(l.store.path()), before);

  // A name that already ends in ".bin" is kept as given.
  EXPECT_EQ(ExportOneMacro(l.library(), 1, l.folder / "one.bin").savedTo.filename(), "one.bin");
  EXPECT_EQ(readBytes(l.folder / "one.bin").size(), kMacroFileSize);
}

TEST(LibraryFile, FilesOfTheWrongSizeChangeNothing) {
  Library l;
  l.add("Keep");
  const auto before = readBytes(l.store.path());
  // Empty files and near-miss sizes are refused by both imports, leaving the names and the file
  // unchanged.
  for (const std::size_t size : {0u, 271u, 273u, 27199u, 27201u}) {
    const auto file = l.folder / ("bad-" + std::to_string(size));
    auto bytes = std::vector<std::uint8_t>(size, 0x41);
    writeBytes(file, bytes);
    EXPECT_EQ(ImportAllMacros(l.store, file).outcome.kind, OutcomeKind::BadFile) << size;
    EXPECT_EQ(ImportOneMacro(l.store, file).result.outcome.kind, OutcomeKind::BadFile) << size;
  }
  EXPECT_EQ(l.names(), std::vector<std::string>{"Keep"});
  EXPECT_EQ(readBytes(l.store.path()), before);
}

TEST(LibraryFile, ALibraryFileOfAnotherSizeIsNeitherLoadedNorOverwritten) {
  TempFolder folder;
  const auto path = folder / "QMTR7251B-Macro.bin";
  const std::vector<std::uint8_t> truncated(5000, 0x41);
  writeBytes(path, truncated);
  PcMacroStore store(path);
  // A library file of the wrong size is refused and the store marks it protected. Later changes
  // live in memory only, and the file keeps its bytes.
  EXPECT_EQ(store.loadLibrary().outcome.kind, OutcomeKind::BadFile);
  EXPECT_TRUE(store.fileProtected());
  const auto change = NewPcMacro(store, "Mine");
  EXPECT_EQ(change.result.outcome.kind, OutcomeKind::BadFile);  // kept in memory only
  EXPECT_EQ(store.library().countInUse(), 1u);
  EXPECT_EQ(readBytes(path), truncated);
}

TEST(LibraryFile, ADiskThatWillNotTakeTheFileKeepsTheLibraryInMemory) {
  TempFolder folder;
  // The folder does not exist, so loading fails and the new macro stays in memory. Once the folder
  // exists, the next change writes the whole in-memory library, including that macro.
  PcMacroStore store(folder / "no-such-folder" / "QMTR7251B-Macro.bin");
  EXPECT_EQ(store.loadLibrary().outcome.kind, OutcomeKind::BadFile);
  const auto change = NewPcMacro(store, "Kept");
  EXPECT_EQ(change.result.outcome.kind, OutcomeKind::BadFile);
  EXPECT_NE(change.result.outcome.message.find("kept in memory"), std::string::npos);
  EXPECT_EQ(store.library().list().at(0).name, "Kept");
  std::filesystem::create_directories(folder / "no-such-folder");
  EXPECT_TRUE(RenamePcMacro(store, 0, "Saved").ok());
  EXPECT_EQ(readBytes(store.path()), store.library().bytes());
}

// The window shows the library's refusals and failures in the user's language:
// each message, with its path and reasons inside, must be in every table.
TEST(LibraryFile, WhatTheWindowIsToldIsInEveryLanguage) {
  const auto load = shell::Languages::loadBuiltIn();
  ASSERT_TRUE(load.languages);
  const shell::ProgramTexts texts(*load.languages);
  TempFolder folder;
  const auto truncatedPath = folder / "QMTR7251B-Macro.bin";
  writeBytes(truncatedPath, std::vector<std::uint8_t>(5000, 0x41));
  PcMacroStore truncated(truncatedPath);
  PcMacroStore unwritable(folder / "no-such-folder" / "QMTR7251B-Macro.bin");
  // A braced list evaluates its items left to right, so each load runs before the NewPcMacro that
  // follows it; the comma expression orders the unwritable pair the same way.
  const std::string messages[] = {
      truncated.loadLibrary().outcome.message,
      NewPcMacro(truncated, "Mine").result.outcome.message,
      (void(unwritable.loadLibrary()), NewPcMacro(unwritable, "Kept").result.outcome.message),
      nameNeverUsable("a\tb").outcome.message,
      nameNeverUsable("ninechars").outcome.message,
  };
  for (const auto& message : messages) {
    ASSERT_FALSE(message.empty());
    // Each language from 2 up must give a translation that differs from the message itself.
    for (int language = 2; language <= shell::kLanguageCount; ++language) {
      const auto translated = texts.translate(message, language);
      EXPECT_TRUE(translated && *translated != message) << "lang" << language << ": " << message;
    }
  }
}

TEST(LibraryOperations, NamesAreUniqueAndRecordsStayTogether) {
  Library l;
  EXPECT_EQ(l.add("A"), 0u);
  EXPECT_EQ(l.add("B"), 1u);
  EXPECT_EQ(l.add("C"), 2u);

  // Names must be unique, even when a record is renamed to its own name. An empty name is refused
  // quietly.
  const auto duplicate = NewPcMacro(l.store, "B");
  EXPECT_EQ(duplicate.result.messageKey, kMacroExistsKey);
  EXPECT_EQ(RenamePcMacro(l.store, 1, "B").messageKey, kMacroExistsKey);  // its own name too
  EXPECT_TRUE(NewPcMacro(l.store, "").result.quietInWindow);
  EXPECT_TRUE(RenamePcMacro(l.store, 1, "Bee").ok());

  // Deleting record 0 moves the others up, so "Bee" and "C" stay adjacent. The second delete
  // leaves slot 1 cleared to an empty record.
  const auto deleted = DeletePcMacro(l.store, 0);
  EXPECT_EQ(deleted.selected, 0u);
  EXPECT_EQ(l.names(), (std::vector<std::string>{"Bee", "C"}));
  EXPECT_EQ(DeletePcMacro(l.store, 1).selected, 0u);
  EXPECT_EQ(l.library().records[1], MacroRecord{});

  PcMacroStore reread(l.store.path());
  // A read-only reload matches the in-memory library, so every change reached the file.
  ASSERT_TRUE(reread.loadLibrary(LibraryUse::Read).ok());
  EXPECT_EQ(reread.library(), l.library());
}

TEST(LibraryOperations, TheLibraryHoldsAHundredMacrosButImportsOnlyUpTo99) {
  Library l;
  // 98 new macros plus one import gives 99. At 99 imports are refused quietly while one new name
  // still fits, and at 100 the library is full and everything is refused quietly.
  for (int i = 0; i < 98; ++i) l.add("M" + std::to_string(i));
  const auto file = l.folder / "one.bin";
  MacroRecord imported;
  imported.name = *MacroNameStrToUnicode("Extra");
  writeBytes(file, [&] { const auto b = imported.bytes(); return std::vector<std::uint8_t>(b.begin(), b.end()); }());
  EXPECT_EQ(ImportOneMacro(l.store, file).selected, 98u);
  // At 99 an import is refused, quietly in the window; a new name still fits.
  const auto refused = ImportOneMacro(l.store, file);
  EXPECT_TRUE(refused.result.quietInWindow);
  EXPECT_FALSE(refused.selected);
  EXPECT_FALSE(l.library().full());
  EXPECT_EQ(NewPcMacro(l.store, "Last").selected, 99u);
  EXPECT_TRUE(l.library().full());
  EXPECT_TRUE(NewPcMacro(l.store, "More").result.quietInWindow);
  EXPECT_TRUE(ImportOneMacro(l.store, file).result.quietInWindow);
}

TEST(LibraryOperations, ImportOneRefusesANameTheLibraryHas) {
  Library l;
  l.add("Same");
  MacroRecord other;
  other.name = *MacroNameStrToUnicode("Same");
  // The name alone decides the refusal. An all-zero record file has no name and is refused as
  // BadFile.
  other.body[0] = 0xA1;  // a different body does not matter
  const auto bytes = other.bytes();
  writeBytes(l.folder / "same.bin", {bytes.begin(), bytes.end()});
  EXPECT_EQ(ImportOneMacro(l.store, l.folder / "same.bin").result.messageKey, kMacroExistsKey);
  writeBytes(l.folder / "blank.bin", std::vector<std::uint8_t>(kMacroFileSize, 0));
  EXPECT_EQ(ImportOneMacro(l.store, l.folder / "blank.bin").result.outcome.kind, OutcomeKind::BadFile);
  EXPECT_EQ(l.library().countInUse(), 1u);
}

TEST(LibraryOperations, SelectingShowsTheEventsAndModes) {
  Library l;
  const auto record = l.add("Show");
  // A freshly added record has no lines and no release mode.
  EXPECT_TRUE(SelectPcMacro(l.library(), record).view.lines.empty());  // empty: nothing shown, modes kept
  EXPECT_FALSE(SelectPcMacro(l.library(), record).view.releaseMode);
  // The header is rebuilt from the stored bytes, so "01" is shown as "10". Length 9 is the
  // three-byte delay, the two-byte key and the end byte (6), plus the three-byte Count wrapper.
  ASSERT_TRUE(CommitMacroLines(l.store, record, {"01", "0 30", "1 A CODE:8204"}, {ReleaseKind::Count, 3}).ok());
  const auto selection = SelectPcMacro(l.library(), record);
  EXPECT_EQ(selection.length, 9u);
  EXPECT_EQ(selection.view.lines, (EventLines{"10", "0 30", "1 A CODE:8204"}));
  EXPECT_EQ(selection.view.releaseMode, (ReleaseMode{ReleaseKind::Count, 3}));
}

TEST(LibraryOperations, AMacroLongerThanItsRecordIsRefusedWhole) {
  Library l;
  const auto record = l.add("Long");
  EventLines lines{"00"};
  // 85 three-byte delays make 255 bytes plus the end byte, 256 in all. Adding the three-byte Stop
  // wrapper would overflow, so that commit is refused and the record stays as it was.
  for (int i = 0; i < 85; ++i) lines.push_back("0 1");  // 255 bytes and the end byte: fits
  ASSERT_TRUE(CommitMacroLines(l.store, record, lines, {}).ok());
  const auto stored = l.library().records[record];
  EXPECT_EQ(CommitMacroLines(l.store, record, lines, {ReleaseKind::Stop}).messageKey, kMacroTooLongKey);
  EXPECT_EQ(l.library().records[record], stored);
}

}  // namespace
}  // namespace qmtr::macros

namespace qmtr::macros {
namespace {

TEST(LibraryFile, ReadingNeverWritesTheFile) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "elsewhere");
  struct Case {
    std::string name;
    std::function<std::filesystem::path()> prepare;  // the library's name
  };
  const Case cases[] = {
      {"missing", [&] { return folder / "missing.bin"; }},
      {"dangling link",
       [&] {
         // The link points at a file that does not exist, so it dangles.
         std::filesystem::create_symlink(folder / "elsewhere" / "lib.bin", folder / "link.bin");
         return folder / "link.bin";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = c.prepare();
    PcMacroStore store(path);
    // A read-only load of a missing or dangling path gives an empty library and creates nothing.
    EXPECT_TRUE(store.loadLibrary(LibraryUse::Read).ok());
    EXPECT_EQ(store.library().countInUse(), 0U);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bin"));
  // Opened for a change, the link's file is made and the link stays.
  PcMacroStore store(folder / "link.bin");
  ASSERT_TRUE(store.loadLibrary().ok());
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bin"));
  // A load for change writes the library file through the link to its target and leaves the link
  // itself in place.
  EXPECT_EQ(readBytes(folder / "elsewhere" / "lib.bin").size(), kLibraryFileSize);
}

TEST(LibraryFile, TwoProgramsChangingTheLibraryNeverLoseAChange) {
  TempFolder folder;
  const auto path = folder / "QMTR7251B-Macro.bin";
  constexpr int kEach = 15;
  // Each change opens the library as a separate command would: read, add, write.
  auto changer = [&path](char prefix) {
    for (int n = 0; n < kEach; ++n) {
      PcMacroStore store(path);
      const auto loaded = store.loadLibrary();
      EXPECT_TRUE(loaded.ok()) << loaded.outcome.message;
      const auto added = NewPcMacro(store, std::string(1, prefix) + std::to_string(n));
      EXPECT_TRUE(added.result.ok()) << added.result.outcome.message;
    }
  };
  std::thread one(changer, 'a');
  std::thread two(changer, 'b');
  one.join();
  two.join();
  PcMacroStore reread(path);
  ASSERT_TRUE(reread.loadLibrary(LibraryUse::Read).ok());
  // 2 × 15 = 30 records, so neither thread's save overwrote the other's additions.
  EXPECT_EQ(reread.library().countInUse(), 2U * kEach);
}

}  // namespace
}  // namespace qmtr::macros
