#pragma once
// Before the program replaces the whole image in the mouse (defaults, a
// profile file, an update) it keeps the mouse's current image here, so the
// user can always go back.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/image/configuration_image.h"

namespace qmtr::image {

class ImageBackups {
public:
  explicit ImageBackups(std::filesystem::path folder, std::size_t keep = 20);

  struct Saved {
    std::filesystem::path path;
    std::string error;  // empty when saved
  };
  Saved save(const ImageBytes& image);

  std::vector<std::filesystem::path> list() const;  // newest first
  std::optional<std::filesystem::path> latest() const;
  const std::filesystem::path& folder() const { return folder_; }

private:
  void prune() const;

  std::filesystem::path folder_;
  std::size_t keep_;
};

}  // namespace qmtr::image
