#pragma once
// Files the program writes are replaced whole: written beside the target and
// renamed over it, so a crash or a full disk never leaves half a file. The
// replacement keeps what the user chose for the file: its permissions, and,
// when the name is a symbolic link, the link (the file it points at is the
// one replaced).
//
// Input files are read only when they are regular files: a FIFO would block
// the read for ever, a device never ends, a folder holds no bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qmtr {

// An error text, or nothing when the file now holds exactly these bytes.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const std::uint8_t> bytes);

// Writes a file that must not exist yet: nothing is ever replaced. A file
// left short by a failed write is removed again. `existed` tells a name
// already taken from other failures.
struct NewFileWrite {
  std::string error;  // empty on success
  bool existed = false;
};
NewFileWrite writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The file a name finally stands for: symbolic links followed, a relative
// link read from the link's own folder. A dangling link gives the name it
// points at. An error text when the links loop or cannot be read.
struct ResolvedPath {
  std::filesystem::path path;
  std::string error;  // empty on success
};
ResolvedPath resolveLinks(const std::filesystem::path& path);

struct FileRead {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
};

// Reads at most `limit` + 1 bytes, so an oversized file is noticed without
// reading all of it. Anything but a regular file is refused before a byte is read.
FileRead readFileLimited(const std::filesystem::path& path, std::size_t limit);

// Why `mode` (a stat st_mode) is no file to read or replace, e.g. "a FIFO";
// nothing for a regular file.
std::optional<std::string> notRegularFile(unsigned mode);

}  // namespace qmtr
