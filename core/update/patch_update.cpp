/*
 * Stages a 16-byte patch block from a file and programs it into the mouse. load first clears any
 * staged block and reads at most 16 bytes. It refuses a shorter file and, unless called through
 * loadRawFile, a block whose trailing controller-LED settings fail their checksum; only then are
 * the bytes stored in staged_. program needs an open connection and a staged block. It saves a
 * backup of the whole mouse, copies the staged bytes into the working copy's controller-LED block,
 * writes that range and asks the mouse to reconnect.
 */
#include "core/update/patch_update.h"

#include <algorithm>

#include "core/common/atomic_file.h"
#include "core/image/checksum.h"
#include "core/image/image_layout.h"
#include "core/wholeimage/restore.h"

namespace qmtr::update {

void PatchUpdate::pageOpened() { staged_.reset(); }

Outcome PatchUpdate::loadFile(const std::filesystem::path& path) { return load(path, true); }

Outcome PatchUpdate::loadRawFile(const std::filesystem::path& path) { return load(path, false); }

Outcome PatchUpdate::load(const std::filesystem::path& path, bool checkSettings) {
  // Cleared first, so a failed load leaves nothing chosen.
  staged_.reset();
  const auto read = readFileLimited(path, kPatchBlockSize);
  if (!read.error.empty()) return Outcome::failure(OutcomeKind::BadFile, read.error);
  if (read.bytes.size() < kPatchBlockSize) {
    return Outcome::failure(OutcomeKind::BadFile,
                            path.string() + " holds fewer than 16 bytes; an update file starts with "
                                            "the 16-byte patch header. Nothing was loaded.");
  }
  // The last 8 bytes are the controller-LED settings with their own
  // checksum: a file without it is no update (a profile, a random file) and
  // would program garbage into the controller.
  const auto settings = std::span(read.bytes).subspan(kPatchBlockSize - image::kControllerLedSettings.size,
                                                      image::kControllerLedSettings.size);
  // The settings checked are the last bytes of the block, taken from the file itself.
  if (checkSettings && !image::checksumValid(settings)) {
    return Outcome::failure(OutcomeKind::BadFile,
                            path.string() + " is not an update file: its controller-LED settings fail their "
                                            "checksum. Nothing was loaded.");
  }
  staged_.emplace();
  std::copy_n(read.bytes.begin(), kPatchBlockSize, staged_->begin());
  return Outcome::done("Loaded " + path.string());
}

Outcome PatchUpdate::program(device::Connection& connection, image::ImageBackups& backups) {
  if (!connection.isOpen()) {
    return Outcome::failure(OutcomeKind::NoMouse, "No mouse is connected; nothing was written.");
  }
  if (!staged_) return Outcome::failure(OutcomeKind::Usage, "Choose an update file first.");
  // The scope lasts for the rest of program, including each early return below.
  device::LongOperationScope operation(connection);

  if (!image::hasImage(connection.deviceInterfaceType())) {
    (void)connection.requestReconnect();
    return Outcome::failure(OutcomeKind::Refused, "This mouse's interface type takes no update.");
  }
  const auto snapshot = wholeimage::captureBackup(connection, backups);
  // Without a backup nothing is written.
  if (!snapshot.outcome.ok()) return snapshot.outcome;
  auto block = connection.image().controllerLedBlock();
  std::ranges::copy(*staged_, block.begin());
  const auto written = connection.transport().WriteImageRange(image::kControllerLedBlock.offset, block);
  if (!written) {
    // After a failed write the working copy may differ from the mouse, so the next poll reads the
    // mouse again; the message points at the backup.
    connection.rereadAtNextPoll();
    return Outcome::failure(OutcomeKind::TransferFailed, "The update was not written completely (" +
                                                             std::string(written.message()) + "). " +
                                                             wholeimage::restoreAdvice(snapshot.backup));
  }
  const auto reconnect = connection.requestReconnect();
  if (!reconnect) {
    return Outcome::failure(OutcomeKind::TransferFailed, "The update was written, but the mouse did "
                                                         "not take the reconnect request.");
  }
  // staged_ is kept after programming, and the success message adds where the backup was saved.
  return Outcome::done("The update was programmed; the mouse reconnects. " + snapshot.outcome.message);
}

}  // namespace qmtr::update
