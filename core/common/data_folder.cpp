/*
 * Picks the program's data folder in this order: a non-empty override, then $XDG_DATA_HOME, then
 * $HOME, then the system temporary folder. It tries to create the folder, then returns it.
 */
#include "core/common/data_folder.h"

#include <cstdlib>
#include <system_error>

namespace qmtr {

std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& override) {
  std::filesystem::path folder;
  if (override && !override->empty()) {
    folder = *override;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    folder = std::filesystem::path(xdg) / "qmtr-mouse";
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folder = std::filesystem::path(home) / ".local" / "share" / "qmtr-mouse";
  } else {
    folder = std::filesystem::temp_directory_path() / "qmtr-mouse";
  }
  std::error_code ignored;  // a folder that cannot be made shows up as a write error later
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace qmtr
