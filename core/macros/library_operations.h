#pragma once
// What the macro page does to the PC library: name, rename, delete, import
// and export macros, show one, and store edited event lines back. Every
// change is written to the library file at once.

#include <cstddef>
#include <filesystem>
#include <optional>

#include "core/macros/event_lines.h"
#include "core/macros/library_file.h"
#include "core/macros/macro_codec.h"
#include "core/macros/macro_modes.h"
#include "core/macros/macro_result.h"

namespace qmtr::macros {

struct PcMacroSelection {
  MacroView view;
  std::optional<std::size_t> length;  // measured; nothing when the body has no end byte
};

// The list selection after a change: a record index, nothing for none.
struct LibraryChange {
  MacroResult result;
  std::optional<std::size_t> selected;
};

struct ExportResult {
  MacroResult result;
  std::filesystem::path savedTo;
};

inline constexpr std::size_t kMacroFileSize = kLibraryRecordSize;  // one exported macro
inline constexpr std::string_view kMacroFileExtension = ".bin";

// A library record decoded; an empty macro has no lines.
PcMacroSelection SelectPcMacro(const PcMacroLibrary& library, std::size_t record);

// The name dialog confirmed for "New Macro": the first free record gets the name.
// Why `name` can never be a macro's name, whatever the library holds; done
// when it can. Lets a caller refuse it before opening (or making) a library.
MacroResult nameNeverUsable(std::string_view name);

LibraryChange NewPcMacro(PcMacroStore& store, std::string_view name);
// The name dialog confirmed for "Rename". A name already in the list (the
// macro's own included) is refused.
MacroResult RenamePcMacro(PcMacroStore& store, std::size_t record, std::string_view name);
// Later records move down, the last is emptied.
LibraryChange DeletePcMacro(PcMacroStore& store, std::size_t record);

// Import One works only while the library holds fewer macros than this.
inline constexpr std::size_t kImportOneLimit = 99;

// A 272-byte macro file as the first free record.
LibraryChange ImportOneMacro(PcMacroStore& store, const std::filesystem::path& file);
// A 27200-byte file replaces the whole library; a file
// whose records are no macros is refused.
MacroResult ImportAllMacros(PcMacroStore& store, const std::filesystem::path& file);
// One macro or the whole library to a file; ".bin" is added when missing.
ExportResult ExportOneMacro(const PcMacroLibrary& library, std::size_t record, const std::filesystem::path& chosen);
ExportResult ExportAllMacros(const PcMacroLibrary& library, const std::filesystem::path& chosen);
std::filesystem::path withMacroExtension(std::filesystem::path path);

// The commit that ends every change to a macro's events: the lines encoded
// with the release mode into the record and the library written. A macro
// that would not fit its record is refused ("Str103"), never cut short.
MacroResult CommitMacroLines(PcMacroStore& store, std::size_t record, const EventLines& lines,
                             const ReleaseMode& release);

}  // namespace qmtr::macros
