/*
 * Moves whole-image profiles between the mouse and files. SaveProfile reads the mouse image fresh,
 * then writes the working copy's dataBuf atomically under the chosen name with the profile
 * extension. LoadProfile reads a file and refuses one that does not fit the mouse's interface
 * type, and under LoadCheck::Plausible one that checkLoadable rejects. It then hands the image to
 * writeProfileImage, which goes through replaceWholeImage with its backup and reconnect.
 */
#include "core/wholeimage/profile_transfer.h"

#include "core/common/atomic_file.h"
#include "core/wholeimage/restore.h"

namespace qmtr::wholeimage {

using namespace image;

Outcome SaveProfile(device::Connection& connection, const std::filesystem::path& chosen,
                    std::filesystem::path* savedTo) {
  if (!connection.isOpen()) {
    return Outcome::failure(OutcomeKind::NoMouse, "No mouse is connected; nothing was saved.");
  }
  const auto read = connection.readImage();
  if (!read.link) {
    return Outcome::failure(OutcomeKind::TransferFailed,
                            "Could not read the mouse (" + std::string(read.link.message()) +
                                "); nothing was saved.");
  }
  // The read comes first, so a mouse with no image is still read before the refusal.
  if (!hasImage(connection.deviceInterfaceType())) {
    return Outcome::failure(OutcomeKind::Refused,
                            "This mouse's interface type has no image to save; no file was made.");
  }
  const auto path = withProfileExtension(chosen);
  if (auto error = writeFileAtomically(path, connection.image().dataBuf)) {
    return Outcome::failure(OutcomeKind::BadFile, *error);
  }
  // savedTo is set only on success, and only when a pointer is given.
  if (savedTo != nullptr) *savedTo = path;
  return Outcome::done("Saved the mouse's settings to " + path.string());
}

Outcome LoadProfile(device::Connection& connection, ImageBackups& backups,
                    const std::filesystem::path& path, LoadCheck check) {
  if (!connection.isOpen()) {
    return Outcome::failure(OutcomeKind::NoMouse, "No mouse is connected; nothing was written.");
  }
  const auto file = readProfileFile(path);
  if (!file.outcome.ok()) return file.outcome;
  if (!profileFitsMouse(file.image, connection.deviceInterfaceType())) {
    return Outcome::failure(OutcomeKind::Refused, "Loading .bin is error!");
  }
  // LoadCheck::Force skips only this check; the interface fit above still applies.
  if (check == LoadCheck::Plausible) {
    if (auto checked = checkLoadable(file.image, connection.imageExpectations(), path); !checked.ok()) return checked;
  }
  return writeProfileImage(connection, backups, file.image);
}

Outcome writeProfileImage(device::Connection& connection, ImageBackups& backups, const ImageBytes& image) {
  // The new image ignores what the mouse holds; the captured reference is used only while
  // replaceWholeImage runs.
  return replaceWholeImage(connection, backups, "The profile",
                           [&image](const ImageBytes&) { return image; });
}

}  // namespace qmtr::wholeimage
