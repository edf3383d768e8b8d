#include "core/macros/library_file.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/image/default_images.h"

namespace qmtr::macros {

namespace {

// Long enough for another program's change to finish, short enough that a
// program holding the library open (a recording) is reported, not waited for.
constexpr std::chrono::seconds kLockPatience{3};

}  // namespace

std::filesystem::path LibraryPath(std::string_view pathSetting, const std::filesystem::path& dataFolder) {
  if (!pathSetting.empty()) return std::filesystem::path(std::string(pathSetting) + std::string(kLibraryFileName));
  return dataFolder / kLibraryFileName;
}

PcMacroStore::PcMacroStore(std::filesystem::path path) : path_(std::move(path)) {}

std::string PcMacroStore::lockLibrary(FileLock& lock) const {
  // Every write renames a new file over the old, so the lock lives beside it.
  auto attempt = lockBeside(path_, kLockPatience);
  if (!attempt.ok()) return attempt.error;
  lock = std::move(attempt.lock);
  return {};
}

MacroResult PcMacroStore::loadLibrary(LibraryUse use) {
  if (use == LibraryUse::Change && !lock_.held()) {
    if (const auto error = lockLibrary(lock_); !error.empty()) {
      return MacroResult::failure(OutcomeKind::BadFile,
                                  "Cannot change the macro library " + path_.string() + " (" + error + ").");
    }
  }
  std::error_code error;
  const bool exists = std::filesystem::exists(path_, error);
  if (error) {
    fileProtected_ = true;
    return MacroResult::failure(OutcomeKind::BadFile, "Cannot look for the macro library " + path_.string() +
                                                          " (" + error.message() + "); it was not loaded.");
  }
  if (!exists) {
    fileProtected_ = false;
    library_ = {};
    if (const auto defaults = image::DefaultMacroLibrary(); defaults && defaults->size() == kLibraryFileSize) {
      library_ = PcMacroLibrary::fromBytes(defaults->first<kLibraryFileSize>());
    }
    if (use == LibraryUse::Read) return MacroResult::done();
    return saveLibrary();
  }
  const auto read = readFileLimited(path_, kLibraryFileSize);
  if (!read.error.empty()) {
    fileProtected_ = true;
    return MacroResult::failure(OutcomeKind::BadFile, "Cannot read the macro library " + path_.string() + " (" +
                                                          read.error + "); it was not loaded.");
  }
  if (read.bytes.size() != kLibraryFileSize) {
    fileProtected_ = true;
    const auto size = read.bytes.size() > kLibraryFileSize ? std::string("more than 27200")
                                                           : std::to_string(read.bytes.size());
    return MacroResult::failure(
        OutcomeKind::BadFile,
        "The macro library " + path_.string() + " holds " + size +
            " bytes, but a library is exactly 27200 bytes. It was not loaded and will not be overwritten; "
            "move it away to start a new library.");
  }
  fileProtected_ = false;
  library_ = PcMacroLibrary::fromBytes(std::span(read.bytes).first<kLibraryFileSize>());
  return MacroResult::done();
}

MacroResult PcMacroStore::saveLibrary() {
  if (fileProtected_) {
    return MacroResult::failure(OutcomeKind::BadFile,
                                "The macro library " + path_.string() +
                                    " was not loaded, so it is left as it is; this change is kept in memory only.");
  }
  FileLock forThisWrite;
  if (!lock_.held()) {
    if (const auto error = lockLibrary(forThisWrite); !error.empty()) {
      return MacroResult::failure(OutcomeKind::BadFile, "Could not write the macro library " + path_.string() + " (" +
                                                            error + "); the macros are kept in memory.");
    }
  }
  if (auto error = writeFileAtomically(path_, library_.bytes())) {
    return MacroResult::failure(OutcomeKind::BadFile,
                                "Could not write the macro library " + path_.string() + " (" + *error +
                                    "); the macros are kept in memory and written again at the next change.");
  }
  return MacroResult::done();
}

}  // namespace qmtr::macros
