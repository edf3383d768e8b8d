#include "core/image/profile_file.h"

#include <algorithm>
#include <cctype>

#include "core/common/atomic_file.h"
#include "core/image/restore.h"

namespace qmtr::image {

std::filesystem::path withProfileExtension(std::filesystem::path path) {
  // "X.BIN" is a profile name already; only a name without it gets ".bin".
  auto extension = path.extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != kProfileExtension) path += kProfileExtension;
  return path;
}

ProfileFile readProfileFile(const std::filesystem::path& path) {
  ProfileFile file;
  const auto read = readFileLimited(path, kImageSize);
  if (!read.error.empty()) {
    file.outcome = Outcome::failure(OutcomeKind::BadFile, read.error + "; nothing was written.");
    return file;
  }
  if (read.bytes.size() != kImageSize) {
    const auto size = read.bytes.size() > kImageSize ? "more than 2048"
                                                     : std::to_string(read.bytes.size());
    file.outcome = Outcome::failure(
        OutcomeKind::BadFile, path.string() + " holds " + size +
                                  " bytes, but a profile file is exactly 2048 bytes; nothing was written.");
    return file;
  }
  std::ranges::copy(read.bytes, file.image.begin());
  return file;
}

bool profileFitsMouse(const ImageBytes& image, InterfaceType deviceType) {
  return deviceType != InterfaceType::RV914 || image[kRV914FileMarkerOffset] == kRV914FileMarker;
}

Outcome SaveProfile(device::Connection& connection, const std::filesystem::path& chosen,
                    std::filesystem::path* savedTo) {
  if (!connection.isOpen()) {
    return Outcome::failure(OutcomeKind::NoMouse, "No mouse is connected; nothing was saved.");
  }
  const auto read = connection.Btn_Read();
  if (!read.link) {
    return Outcome::failure(OutcomeKind::TransferFailed,
                            "Could not read the mouse (" + std::string(read.link.message()) +
                                "); nothing was saved.");
  }
  if (!hasImage(connection.deviceInterfaceType())) {
    return Outcome::failure(OutcomeKind::Refused,
                            "This mouse's interface type has no image to save; no file was made.");
  }
  const auto path = withProfileExtension(chosen);
  if (auto error = writeFileAtomically(path, connection.image().dataBuf)) {
    return Outcome::failure(OutcomeKind::BadFile, *error);
  }
  if (savedTo != nullptr) *savedTo = path;
  return Outcome::done("Saved the mouse's settings to " + path.string());
}

Outcome checkLoadable(const ImageBytes& image, const ImageExpectations& expected, const std::filesystem::path& path) {
  const auto problems = imageProblems(image, expected);
  if (problems.empty()) return Outcome::done();
  return Outcome::failure(OutcomeKind::BadFile, path.string() + " is not a profile this mouse can take: " +
                                                    describeProblems(problems) +
                                                    ". Nothing was written; load it with --force only if you are sure.");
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
  if (check == LoadCheck::Plausible) {
    if (auto checked = checkLoadable(file.image, connection.imageExpectations(), path); !checked.ok()) return checked;
  }
  return writeProfileImage(connection, backups, file.image);
}

Outcome writeProfileImage(device::Connection& connection, ImageBackups& backups,
                              const ImageBytes& image) {
  return replaceWholeImage(connection, backups, "The profile",
                           [&image](const ImageBytes&) { return image; });
}

}  // namespace qmtr::image
