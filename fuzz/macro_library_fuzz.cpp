// Any file as the macro library, a one-macro import or a whole-library
// import: a file of the wrong size changes nothing, a library of the right
// size is read byte for byte, an import is taken byte for byte or refused
// whole, and every record can be shown.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/macros/library_operations.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr::macros;
  static const auto folder =
      std::filesystem::temp_directory_path() / ("qmtr-macro-library-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto libraryPath = folder / "QMTR7251B-Macro.bin";
  const auto importPath = folder / "import.bin";

  // Odd first byte: the rest is the file as it stands. Even: the rest is
  // spread over a library-sized file, so whole libraries are explored too.
  std::vector<std::uint8_t> file;
  if (size > 0 && (data[0] & 1) == 0) {
    file.assign(kLibraryFileSize, 0);
    for (std::size_t i = 1; i < size; ++i) file[(i * 271) % file.size()] ^= data[i];
  } else if (size > 0) {
    file.assign(data + 1, data + size);
  }

  writeFile(libraryPath, file);
  // Read use: a store kept for a change holds the library's lock, and the
  // import below opens the same file again.
  PcMacroStore store(libraryPath);
  const auto loaded = store.loadLibrary(LibraryUse::Read);
  if (loaded.ok() != (file.size() == kLibraryFileSize)) __builtin_trap();
  if (loaded.ok() && store.library().bytes() != file) __builtin_trap();
  for (const auto& entry : store.library().list()) (void)SelectPcMacro(store.library(), entry.record);

  // The same bytes offered as imports into a library of one macro.
  std::filesystem::remove(libraryPath);
  PcMacroStore target(libraryPath);
  if (!target.loadLibrary().ok() || !NewPcMacro(target, "keep").result.ok()) __builtin_trap();
  const auto before = target.library();
  writeFile(importPath, file);
  const auto one = ImportOneMacro(target, importPath);
  if (file.size() != kMacroFileSize && target.library() != before) __builtin_trap();
  if (one.result.ok() && target.library().countInUse() != 2) __builtin_trap();
  // A whole library is taken only at its size and only when it holds macros;
  // anything refused leaves the library as it was.
  const auto beforeAll = target.library();
  const auto all = ImportAllMacros(target, importPath);
  if (all.ok() && file.size() != kLibraryFileSize) __builtin_trap();
  if (all.ok() && readFile(libraryPath) != file) __builtin_trap();
  if (!all.ok() && target.library() != beforeAll) __builtin_trap();
  return 0;
}
