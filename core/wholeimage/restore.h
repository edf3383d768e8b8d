#pragma once
// Replacing the whole image in the mouse: built-in defaults, the engineer's
// template default, and the shared steps every whole-image write takes
// (backup first, write, reconnect). This sits above both the image and the
// device layer, which know nothing of each other.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/image/image_backups.h"

namespace qmtr::wholeimage {

using image::ImageBackups;
using image::ImageBytes;
using image::ImageExpectations;

struct MouseSnapshot {
  Outcome outcome;
  ImageBytes image{};
  std::filesystem::path backup;  // where it was kept
};

// How to write a backup back, for messages about a write that stopped part-way.
std::string restoreAdvice(const std::filesystem::path& backup);

// Reads the mouse whole, as it is now, and keeps it as a backup. A whole-image
// write must not start when this fails.
MouseSnapshot captureBackup(device::Connection& connection, ImageBackups& backups);

// Writes `dataBuf` whole and asks the mouse to reconnect, so the next poll
// reads back what it accepted.
// When the write stops part-way nothing more is sent; the message names
// `backup` and how to write it back, and the next poll reads the mouse again.
Outcome writeWholeImageAndReconnect(device::Connection& connection, std::string_view what,
                                   const std::filesystem::path& backup);

// The steps every whole-image replacement takes: back the mouse up, put
// `makeImage(the mouse's image)` into `dataBuf`, show it (repaired copies),
// write it whole and reconnect. `what` names it in messages.
Outcome replaceWholeImage(device::Connection& connection, ImageBackups& backups, std::string_view what,
                          const std::function<ImageBytes(const ImageBytes& mouseImage)>& makeImage);

// The newest backup the mouse can take (see image_check.h), if any.
std::optional<std::filesystem::path> newestGoodBackup(const ImageBackups& backups,
                                                      const ImageExpectations& expected);

// Writes a backup back whole, after keeping what the mouse holds now as a
// backup too. It also reaches a mouse refused for its identity block, which
// a write that stopped part-way can break; `image` must already be checked.
Outcome recoverFromBackup(device::Connection& connection, ImageBackups& backups, const ImageBytes& image,
                          const std::filesystem::path& from);

// Default image n (1..3), keeping the mouse's
// own patch header and code unless our default images carry them.
Outcome restoreDefaultImage(device::Connection& connection, ImageBackups& backups, int n);

// The working copies rebuilt from the repair templates,
// the macro area emptied and the gun presets table cleared.
Outcome restoreTemplateImage(device::Connection& connection, ImageBackups& backups);

}  // namespace qmtr::wholeimage
