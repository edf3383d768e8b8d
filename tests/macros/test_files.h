/*
 * Gives each test its own scratch folder under the system temp directory and removes the folder,
 * with everything in it, when the object is destroyed. The folder name uses the process id and a
 * counter shared by every instance, so two folders in one process never share a name. writeBytes
 * and readBytes move raw byte vectors to and from files in binary mode.
 */
#pragma once
// Scratch folders and byte files for the macro tests.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qmtr::macros::testing {

class TempFolder {
public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("qmtr-macros-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports failures instead of throwing, because an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads up to end of file; a file that cannot be opened yields an empty vector.
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace qmtr::macros::testing
