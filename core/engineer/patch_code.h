#pragma once
// The engineer's "Load Patch Code": the first 16 bytes of any file become
// the patch header and controller-LED block, written raw. Unlike the update
// page it checks nothing in the bytes, so callers ask the user first; a
// backup is kept, and the mouse reconnects to run what it got.

#include <filesystem>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/image/image_backups.h"

namespace qmtr::engineer {

Outcome loadPatchCode(device::Connection& connection, image::ImageBackups& backups,
                      const std::filesystem::path& file);

// Bytes 6 and 7 of the controller-LED block (6 high), the patch check value.
std::uint16_t patchCheckValue(const image::ConfigurationImage& image);

}  // namespace qmtr::engineer
