#pragma once
// The library file "QMTR7251B-Macro.bin": loaded at start (made from the
// built-in empty library when missing) and replaced whole after every
// change. A file that is not exactly a library is never loaded and never
// overwritten: it may be the user's only copy of their macros.
//
// Two programs changing the library at once must not lose each other's
// change: a store opened for a change holds the library's lock from the
// read to the last write, and every write takes it when the store
// does not hold it already. A store opened for reading never writes.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/common/file_lock.h"

#include "core/macros/macro_result.h"
#include "core/macros/pc_macro_library.h"

namespace qmtr::macros {

inline constexpr std::string_view kLibraryFileName = "QMTR7251B-Macro.bin";

// `LibraryPath`: the layout's `Path=` put unchanged in front of the file name
// when it is set (so it should end with a separator), else the data folder.
std::filesystem::path LibraryPath(std::string_view pathSetting, const std::filesystem::path& dataFolder);

enum class LibraryUse {
  Read,    // look only: a missing file is shown as the built-in library, not made
  Change,  // read, change and write back, locked throughout
};

class PcMacroStore {
public:
  explicit PcMacroStore(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  PcMacroLibrary& library() { return library_; }
  const PcMacroLibrary& library() const { return library_; }

  // Loads the file, or creates it from "PCMacroData" when it
  // is missing. A file of another size is refused whole; the library in
  // memory stays as it was and the file is protected from being replaced.
  // For a change the lock is taken first and kept until the store goes; a
  // library another program holds for longer than a few seconds is refused.
  MacroResult loadLibrary(LibraryUse use = LibraryUse::Change);
  // Replaces the file with the 100 records. When the disk
  // will not take it, the library stays in memory and the result says so.
  MacroResult saveLibrary();

  // The file on disk was refused by the last `loadLibrary`.
  bool fileProtected() const { return fileProtected_; }

private:
  // An error text, empty when `lock` now holds the library.
  std::string lockLibrary(FileLock& lock) const;

  std::filesystem::path path_;
  PcMacroLibrary library_;
  bool fileProtected_ = false;
  FileLock lock_;
};

}  // namespace qmtr::macros
