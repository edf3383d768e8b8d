#include "core/engineer/patch_code.h"

#include "core/engineer/usb_identity.h"
#include "core/update/patch_update.h"

namespace qmtr::engineer {

Outcome loadPatchCode(device::Connection& connection, image::ImageBackups& backups,
                      const std::filesystem::path& file) {
  update::PatchUpdate patch;
  if (auto loaded = patch.loadRawFile(file); !loaded.ok()) return loaded;
  // The pair the mouse answers on now; the reconnect closes the link.
  const auto link = connection.transport().linkState();
  auto outcome = patch.program(connection, backups);
  if (outcome.ok()) {
    // A patch can leave the mouse unable to answer as before; say where to look for it.
    const auto pair = usbIdPairText({link.vendorId, link.productId});
    outcome.message = "Patch code from " + file.string() + ": " + outcome.message +
                      ". If it is not found again, reach it with --device " + pair + ".";
  }
  return outcome;
}

std::uint16_t patchCheckValue(const image::ConfigurationImage& image) {
  const auto block = image.controllerLedBlock();
  constexpr std::size_t kHigh = image::offset::kPatchCheckHigh - image::kControllerLedBlock.offset;
  return static_cast<std::uint16_t>(block[kHigh] << 8 | block[kHigh + 1]);
}

}  // namespace qmtr::engineer
