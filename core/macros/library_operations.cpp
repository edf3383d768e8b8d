/*
 * The macro page's operations on the PC library held by a PcMacroStore. Each change checks its
 * record index and name, edits the library in memory, then saves the whole library through
 * `written`, whose result carries the page's message. Imports read files of one exact size and
 * check names and macro bytes before anything changes, so a refused import leaves the library as
 * it was. Exports write a record's or the library's bytes atomically under a path ending in the
 * macro extension. Operations returning LibraryChange also report which record the list should
 * select next.
 */
#include "core/macros/library_operations.h"

#include <algorithm>

#include "core/common/atomic_file.h"
#include "core/macros/macro_codec.h"
#include "core/macros/macro_plausibility.h"

namespace qmtr::macros {

namespace {

// A record counts only when its index is below kLibraryRecordCount and it is in use, so an empty
// place is refused like an index out of range.
bool validRecord(const PcMacroLibrary& library, std::size_t record) {
  return record < kLibraryRecordCount && library.records[record].inUse();
}

MacroResult noSuchMacro() { return MacroResult::quiet("No macro of the library is selected."); }

// The checks that hold whatever the library holds come first, so an empty or malformed name is
// reported as such rather than as an existing name. The duplicate check then covers every record,
// the renamed one included.
MacroResult nameRefusal(const PcMacroLibrary& library, std::string_view name) {
  if (auto refused = nameNeverUsable(name); !refused.ok()) return refused;
  if (library.findByName(name)) return MacroResult::refusedWith(kMacroExistsKey, kMacroExistsText);
  return MacroResult::done();
}

// A change in memory is done even when the disk would not take it; the
// store's result says so.
MacroResult written(PcMacroStore& store, std::string text) {
  // On a failed save the store's own result is returned and `text` is dropped, but the library in
  // memory keeps the change.
  auto result = store.saveLibrary();
  if (result.ok()) result.outcome.message = std::move(text);
  return result;
}

struct FileBytes {
  MacroResult result;
  std::vector<std::uint8_t> bytes;
};

// Import files must be exactly their size: a part of a file is never taken.
FileBytes readExactly(const std::filesystem::path& file, std::size_t size, std::string_view what) {
  // A read that went wrong yields its error and nothing is imported. Otherwise the count must
  // equal `size`: 100 bytes against 272 reports "holds 100 bytes", while any count above `size` is
  // reported only as "more than 272".
  auto read = readFileLimited(file, size);
  if (!read.error.empty()) {
    return {MacroResult::failure(OutcomeKind::BadFile, read.error + "; nothing was imported."), {}};
  }
  if (read.bytes.size() != size) {
    const auto held = read.bytes.size() > size ? "more than " + std::to_string(size)
                                               : std::to_string(read.bytes.size());
    return {MacroResult::failure(OutcomeKind::BadFile, file.string() + " holds " + held + " bytes, but " +
                                                           std::string(what) + " is exactly " +
                                                           std::to_string(size) + " bytes; nothing was imported."), {}};
  }
  return {MacroResult::done(), std::move(read.bytes)};
}

ExportResult writeExport(std::span<const std::uint8_t> bytes, const std::filesystem::path& chosen) {
  // The extended path is both where the file goes and what savedTo returns; on failure savedTo
  // stays empty and the writer's error text becomes the message.
  const auto path = withMacroExtension(chosen);
  if (auto error = writeFileAtomically(path, bytes)) {
    return {MacroResult::failure(OutcomeKind::BadFile, *error), {}};
  }
  return {MacroResult::done("Exported to " + path.string()), path};
}

}  // namespace

MacroResult nameNeverUsable(std::string_view name) {
  // An empty name is answered quietly, not refused, so the dialog simply changes nothing.
  if (name.empty()) return MacroResult::quiet("An empty name changes nothing.");
  if (auto problem = checkMacroName(name)) return MacroResult::refused("Cannot use that name: " + *problem + ".");
  return MacroResult::done();
}

std::filesystem::path withMacroExtension(std::filesystem::path path) {
  // `+=` appends to the whole path: "macro.txt" becomes "macro.txt.bin", while "macro.bin" stays
  // as it is.
  if (path.extension() != kMacroFileExtension) path += kMacroFileExtension;
  return path;
}

PcMacroSelection SelectPcMacro(const PcMacroLibrary& library, std::size_t record) {
  PcMacroSelection selection;
  // An index out of range gives an empty view and no length.
  if (record >= kLibraryRecordCount) return selection;
  const auto& body = library.records[record].body;
  // A body whose first byte is the end byte measures 1, which viewMacro shows as no lines with the
  // mode controls left alone.
  selection.length = MeasureMacro(body);
  // A body without an end byte is shown as far as its events go.
  selection.view = viewMacro(std::span(body).first(selection.length.value_or(body.size())));
  return selection;
}

LibraryChange NewPcMacro(PcMacroStore& store, std::string_view name) {
  auto& library = store.library();
  const auto free = library.firstFreeRecord();
  if (!free) return {MacroResult::quiet("The library already holds 100 macros."), std::nullopt};
  if (auto refusal = nameRefusal(library, name); !refusal.ok()) return {std::move(refusal), std::nullopt};
  auto& record = library.records[*free];
  // The record is reset before the name goes in, so the new macro starts with an empty body
  // whatever the place held before.
  record = {};
  record.name = *MacroNameStrToUnicode(name);
  // The new record is selected even when the save fails, since it exists in memory.
  return {written(store, "New macro " + std::string(name) + "."), *free};
}

MacroResult RenamePcMacro(PcMacroStore& store, std::size_t record, std::string_view name) {
  auto& library = store.library();
  if (!validRecord(library, record)) return noSuchMacro();
  if (auto refusal = nameRefusal(library, name); !refusal.ok()) return refusal;
  library.records[record].name = *MacroNameStrToUnicode(name);
  return written(store, "Renamed to " + std::string(name) + ".");
}

LibraryChange DeletePcMacro(PcMacroStore& store, std::size_t record) {
  auto& library = store.library();
  if (!validRecord(library, record)) return {noSuchMacro(), std::nullopt};
  // The name is read before the shift, which writes the next record over this place.
  const auto name = library.records[record].displayName();
  // Example: deleting record 3 moves records 4..99 to 3..98, and the last place is then reset to
  // empty.
  std::shift_left(library.records.begin() + static_cast<std::ptrdiff_t>(record), library.records.end(), 1);
  library.records.back() = {};
  std::optional<std::size_t> selected;
  // Selection goes to the record before the deleted one, or to the new record 0 after deleting the
  // first; when that place is empty, nothing is selected.
  const auto next = record == 0 ? 0 : record - 1;
  if (library.records[next].inUse()) selected = next;
  return {written(store, "Deleted " + name + "."), selected};
}

LibraryChange ImportOneMacro(PcMacroStore& store, const std::filesystem::path& file) {
  auto& library = store.library();
  const auto free = library.firstFreeRecord();
  // An import takes a library of at most 98 macros: the last place is kept
  // for a macro made here, never filled from a file.
  if (!free || *free >= kImportOneLimit) {
    return {MacroResult::quiet("Import One takes a library of fewer than 99 macros; this one holds " +
                               std::to_string(free.value_or(kLibraryRecordCount)) + "."),
            std::nullopt};
  }
  auto read = readExactly(file, kMacroFileSize, "a macro file");
  if (!read.result.ok()) return {std::move(read.result), std::nullopt};
  // kMacroFileSize equals kLibraryRecordSize, so the file's bytes are exactly one record: name and
  // body.
  const auto imported = MacroRecord::fromBytes(std::span(read.bytes).first<kLibraryRecordSize>());
  if (!imported.inUse()) {
    return {MacroResult::failure(OutcomeKind::BadFile,
                                 file.string() + " holds no macro name; nothing was imported."),
            std::nullopt};
  }
  // The name's own rules first: they say more than "no macro file".
  if (auto problem = checkMacroName(imported.displayName())) {
    return {MacroResult::failure(OutcomeKind::BadFile, file.string() + " holds a macro name that cannot be used (" +
                                                           *problem + "); nothing was imported."),
            std::nullopt};
  }
  // Name and body together must then pass macroProblem before the duplicate test.
  if (auto problem = macroProblem(imported.name, imported.body)) {
    return {MacroResult::failure(OutcomeKind::BadFile,
                                 file.string() + " is no macro file (" + *problem + "); nothing was imported."),
            std::nullopt};
  }
  // Duplicates are found by the stored name bytes, not by the displayed text.
  if (library.findByStoredName(imported.name)) {
    return {MacroResult::refusedWith(kMacroExistsKey, kMacroExistsText), std::nullopt};
  }
  // The record is written only after every check has passed, so any refusal leaves the library
  // unchanged.
  library.records[*free] = imported;
  return {written(store, "Imported " + imported.displayName() + "."), *free};
}

MacroResult ImportAllMacros(PcMacroStore& store, const std::filesystem::path& file) {
  auto read = readExactly(file, kLibraryFileSize, "a macro library");
  if (!read.result.ok()) return std::move(read.result);
  // readExactly has already ensured the size, so the fixed-extent span cannot fall short.
  const auto bytes = std::span(read.bytes).first<kLibraryFileSize>();
  // The import replaces every macro the user has: junk of the right size
  // must not.
  if (auto problem = libraryFileProblem(bytes)) {
    return MacroResult::failure(OutcomeKind::BadFile, file.string() + " is no macro library (" + *problem +
                                                          "); nothing was imported.");
  }
  auto imported = PcMacroLibrary::fromBytes(bytes);
  // Every in-use record's name is checked before anything changes. The first bad name refuses the
  // whole file and is reported by its 1-based number, so record 0 is "macro 1".
  for (std::size_t i = 0; i < kLibraryRecordCount; ++i) {
    if (!imported.records[i].inUse()) continue;
    if (auto problem = checkMacroName(imported.records[i].displayName())) {
      return MacroResult::failure(OutcomeKind::BadFile, file.string() + ": the name of macro " + std::to_string(i + 1) +
                                                            " cannot be used (" + *problem + "); nothing was imported.");
    }
  }
  // The whole library is replaced at once, empty records included.
  store.library() = std::move(imported);
  // The count is taken from the library just installed.
  return written(store, "Imported " + std::to_string(store.library().countInUse()) + " macros.");
}

ExportResult ExportOneMacro(const PcMacroLibrary& library, std::size_t record, const std::filesystem::path& chosen) {
  if (!validRecord(library, record)) return {noSuchMacro(), {}};
  // The record is exported whole, name and body.
  return writeExport(library.records[record].bytes(), chosen);
}

ExportResult ExportAllMacros(const PcMacroLibrary& library, const std::filesystem::path& chosen) {
  // The full library is written, empty records and all.
  return writeExport(library.bytes(), chosen);
}

MacroResult CommitMacroLines(PcMacroStore& store, std::size_t record, const EventLines& lines,
                             const ReleaseMode& release) {
  auto& library = store.library();
  if (!validRecord(library, record)) return noSuchMacro();
  const auto bytes = EncodeMacroLines(lines, release);
  // The encoded length includes any repeat wrapper and the end byte; when it exceeds
  // kMacroBodySize, nothing in the record changes.
  if (bytes.size() > kMacroBodySize) return MacroResult::refusedWith(kMacroTooLongKey, kMacroTooLongText);
  auto& body = library.records[record].body;
  // The body is zeroed first so no bytes of a longer earlier macro remain after the new end byte:
  // storing 10 bytes leaves bytes 10..255 zero.
  body.fill(0);
  std::ranges::copy(bytes, body.begin());
  return written(store, "Stored " + std::to_string(bytes.size()) + " bytes.");
}

}  // namespace qmtr::macros
