#pragma once
// Before the program replaces the whole image in the mouse (defaults, a
// profile file, an update, an import into the macro block) it keeps the
// mouse's current image here, so the user can always go back.
//
// Names carry the time in UTC ("mouse-backup-20260102-030405Z-678-00.bin"),
// so a time-zone or daylight-saving change never makes a new backup look
// older than it is. Names of earlier versions, in local time without the
// "Z", are still listed, in their place by time.
//
// What pruning keeps: the `keep` newest, the backup just saved (even when a
// clock set back makes it look old), and the oldest backup of each day
// (UTC), so the image from before a series of failing retries is never
// pruned away by the retries' own backups.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/image/configuration_image.h"

namespace qmtr::image {

class ImageBackups {
public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // `clock` tells the time a backup is named after; the system clock when empty.
  explicit ImageBackups(std::filesystem::path folder, std::size_t keep = 20, Clock clock = {});

  struct Saved {
    std::filesystem::path path;
    std::string error;  // empty when saved
  };
  // Never replaces an existing file: two programs saving at the same
  // moment get two backups.
  Saved save(const ImageBytes& image);

  std::vector<std::filesystem::path> list() const;  // newest first
  std::optional<std::filesystem::path> latest() const;
  const std::filesystem::path& folder() const { return folder_; }

private:
  void prune(const std::filesystem::path& justSaved) const;

  std::filesystem::path folder_;
  std::size_t keep_;
  Clock clock_;
};

}  // namespace qmtr::image
