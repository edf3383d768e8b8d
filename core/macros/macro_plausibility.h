#pragma once
// Whether bytes from a file of the right size are macros at all. An import
// replaces a whole library or the mouse's whole macro block; a file of junk
// that happens to have the size must be refused, not written.
//
// A macro kept by this program, in the library or in the mouse, has a name
// of up to eight printable code units padded with zeros, and its events end
// at the end byte. Junk almost never passes both.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/macros/macro_directory.h"
#include "core/macros/pc_macro_library.h"

namespace qmtr::macros {

// Why a macro's stored name and bytes are not a macro; nothing when they are.
// `body` is the room the macro has; it must end inside it.
std::optional<std::string> macroProblem(std::span<const std::uint8_t, kMacroNameSize> name,
                                        std::span<const std::uint8_t> body);

// The first reason a library file's bytes are no library; nothing when they are one.
std::optional<std::string> libraryFileProblem(std::span<const std::uint8_t, kLibraryFileSize> bytes);

// The first reason a macro block (a region file) is no macro block: every
// stored macro must be a macro, and the area behind the last one must be
// empty (zeros, or the erased 0xFF). The bytes behind the area are not
// checked: nothing here knows their format.
std::optional<std::string> macroBlockProblem(std::span<const std::uint8_t, kMacroBlockSize> block);

}  // namespace qmtr::macros
