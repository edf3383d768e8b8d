#pragma once
// Profile files to and from the mouse: save what it holds, load a file into it.

#include <filesystem>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/image/image_backups.h"
#include "core/image/profile_file.h"

namespace qmtr::wholeimage {

using image::ImageBackups;
using image::ImageBytes;

// Save: reads the mouse whole first, so the file is what the mouse holds.
// `savedTo` receives the final file name.
Outcome SaveProfile(device::Connection& connection, const std::filesystem::path& chosen,
                    std::filesystem::path* savedTo = nullptr);

enum class LoadCheck {
  Plausible,  // refuse a file the mouse would not accept afterwards (see image_check.h)
  Force,      // the user insists: only the size and the interface type are checked
};

// Load: checks the file, keeps a backup of the mouse, then `writeProfileImage`.
Outcome LoadProfile(device::Connection& connection, ImageBackups& backups,
                    const std::filesystem::path& path, LoadCheck check = LoadCheck::Plausible);

// Writes `image` (already checked) to the mouse whole and lets the mouse reconnect.
Outcome writeProfileImage(device::Connection& connection, ImageBackups& backups, const ImageBytes& image);

}  // namespace qmtr::wholeimage
