/*
 * Names, reads and vets profile files. readProfileFile accepts only a file of exactly 2048 bytes.
 * profileFitsMouse and checkLoadable then judge the loaded bytes before anything goes to the
 * mouse, with checkLoadable turning imageProblems into a BadFile outcome.
 */
#include "core/image/profile_file.h"

#include <algorithm>
#include <cctype>

#include "core/common/atomic_file.h"

namespace qmtr::image {

std::filesystem::path withProfileExtension(std::filesystem::path path) {
  // "X.BIN" is a profile name already; only a name without it gets ".bin".
  auto extension = path.extension().string();
  // Lowering the extension makes the check ignore case: "x" becomes "x.bin", "x.txt" becomes
  // "x.txt.bin", and "x.Bin" stays as it is.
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
  // A result longer than 2048 bytes is reported as "more than 2048" rather than by its count.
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
  // Only an RV914 mouse inspects the file. Byte 351, the last byte of the RV914 identity block,
  // must hold 0x58, the same value as the RV914 interface code. Every other type accepts any file.
  return deviceType != InterfaceType::RV914 || image[kRV914FileMarkerOffset] == kRV914FileMarker;
}

Outcome checkLoadable(const ImageBytes& image, const ImageExpectations& expected, const std::filesystem::path& path) {
  const auto problems = imageProblems(image, expected);
  if (problems.empty()) return Outcome::done();
  return Outcome::failure(OutcomeKind::BadFile, path.string() + " is not a profile this mouse can take: " +
                                                    describeProblems(problems) +
                                                    ". Nothing was written; load it with --force only if you are sure.");
}

}  // namespace qmtr::image
