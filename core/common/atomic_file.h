#pragma once
// Files the program writes are replaced whole: written beside the target and
// renamed over it, so a crash or a full disk never leaves half a file.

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

struct FileRead {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
};

// Reads at most `limit` + 1 bytes, so an oversized file is noticed without
// reading all of it.
FileRead readFileLimited(const std::filesystem::path& path, std::size_t limit);

}  // namespace qmtr
