/*
 * Replaces the mouse's whole image after first taking a backup. captureBackup reads the full image
 * and saves it through ImageBackups. replaceWholeImage is the shared path: it checks the
 * connection and interface type and takes the backup. It then builds the new dataBuf from a
 * callback given the bytes just read, refreshes the window, and calls writeWholeImageAndReconnect,
 * which sends the image from offset 0 and requests a reconnect. recoverFromBackup and
 * restoreDefaultImage differ only in their callback and wording. restoreTemplateImage builds its
 * image from the section templates itself, and newestGoodBackup picks a backup to recover from.
 */
#include "core/wholeimage/restore.h"

#include <algorithm>

#include "core/image/default_images.h"
#include "core/image/profile_file.h"

namespace qmtr::wholeimage {

using namespace image;

namespace {

Outcome noMouse() {
  return Outcome::failure(OutcomeKind::NoMouse, "No mouse is connected; nothing was written.");
}

// Copies the half-open range [first, end) to the same offsets; end must not pass the image size.
void copyRange(const ImageBytes& from, ImageBytes& to, std::size_t first, std::size_t end) {
  std::copy(from.begin() + static_cast<std::ptrdiff_t>(first),
            from.begin() + static_cast<std::ptrdiff_t>(end),
            to.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace

std::string restoreAdvice(const std::filesystem::path& backup) {
  // The backup path appears twice: as the file that is kept and as the argument to the recover
  // command.
  return "The mouse's previous settings are kept in " + backup.string() + "; `qmtrctl recover " + backup.string() +
         "` (or Load in the window) writes them back.";
}

MouseSnapshot captureBackup(device::Connection& connection, ImageBackups& backups) {
  MouseSnapshot snapshot;
  // The whole image is read from offset 0 into the snapshot, apart from the working copy.
  const auto read = connection.transport().ReadImageRange(0, snapshot.image, true);
  if (!read) {
    snapshot.outcome = Outcome::failure(
        OutcomeKind::TransferFailed,
        "Could not read the mouse to back it up (" + std::string(read.message()) +
            "); nothing was written.");
    // On failure the backup path stays empty and the outcome says nothing was written.
    return snapshot;
  }
  const auto saved = backups.save(snapshot.image);
  if (!saved.error.empty()) {
    snapshot.outcome = Outcome::failure(
        OutcomeKind::BadFile, "Could not save a backup of the mouse (" + saved.error +
                                  "); nothing was written.");
    return snapshot;
  }
  // This message is later appended to the final success message.
  snapshot.outcome = Outcome::done("The mouse's previous settings are saved in " + saved.path.string());
  snapshot.backup = saved.path;
  return snapshot;
}

Outcome writeWholeImageAndReconnect(device::Connection& connection, std::string_view what,
                                   const std::filesystem::path& backup) {
  const auto written = connection.transport().WriteImageRange(0, connection.image().dataBuf);
  if (!written) {
    // Nothing more is sent, not even the reconnect request: the next poll
    // reads what the mouse now holds.
    connection.rereadAtNextPoll();
    // Only a partial write says how far it got; otherwise only the transport's message is shown.
    const auto taken = written.partial() ? "the mouse took " + std::to_string(written.bytesTaken()) + " of " +
                                               std::to_string(kImageSize) + " bytes, then "
                                         : std::string();
    return Outcome::failure(OutcomeKind::TransferFailed,
                            std::string(what) + " was not written completely (" + taken +
                                std::string(written.message()) + "). " + restoreAdvice(backup));
  }
  // A reconnect is requested only after the full write succeeded.
  const auto reconnect = connection.requestReconnect();
  if (!reconnect) {
    return Outcome::failure(OutcomeKind::TransferFailed,
                            std::string(what) + " was written, but the mouse did not take the "
                                                "reconnect request (" + std::string(reconnect.message()) + ").");
  }
  return Outcome::done(std::string(what) + " was written; the mouse reconnects.");
}

Outcome replaceWholeImage(device::Connection& connection, ImageBackups& backups, std::string_view what,
                          const std::function<ImageBytes(const ImageBytes& mouseImage)>& makeImage) {
  if (!connection.isOpen()) return noMouse();
  // The scope covers the backup, the write and the reconnect.
  device::LongOperationScope operation(connection);
  if (!hasImage(connection.deviceInterfaceType())) {
    // On a mouse with no image the window is still refreshed from dataBuf, and a reconnect is
    // requested before refusing.
    connection.image().DataBufToUI();
    (void)connection.requestReconnect();
    return Outcome::failure(OutcomeKind::Refused, "This mouse's interface type takes no image.");
  }
  const auto snapshot = captureBackup(connection, backups);
  // No backup means no write, and the working copy is left untouched.
  if (!snapshot.outcome.ok()) return snapshot.outcome;
  // The callback receives the bytes just read, the same bytes that went into the backup.
  connection.image().dataBuf = makeImage(snapshot.image);
  // The window shows the repaired copies; the mouse gets `dataBuf` as it is.
  connection.image().SplitImage(connection.repairContext());
  connection.image().DataBufToUI();
  auto outcome = writeWholeImageAndReconnect(connection, what, snapshot.backup);
  // The backup location is added only on success; a failed write carries restore advice instead.
  if (outcome.ok()) outcome.message += " " + snapshot.outcome.message;
  return outcome;
}

std::optional<std::filesystem::path> newestGoodBackup(const ImageBackups& backups,
                                                      const ImageExpectations& expected) {
  // Returns the first backup, in the order list gives, that reads as a profile and shows no
  // problems against expected; nullopt when none does.
  for (const auto& path : backups.list()) {
    const auto file = readProfileFile(path);
    if (file.outcome.ok() && imageProblems(file.image, expected).empty()) return path;
  }
  return std::nullopt;
}

Outcome recoverFromBackup(device::Connection& connection, ImageBackups& backups, const ImageBytes& image,
                          const std::filesystem::path& from) {
  if (!connection.isOpen()) return noMouse();
  auto& transport = connection.transport();
  // Writes are allowed for the recovery, and the earlier setting is put back afterwards only while
  // the transport is still open.
  const bool wasAllowed = transport.writesAllowed();
  transport.setWritesAllowed(true);
  auto outcome = replaceWholeImage(connection, backups, "The backup " + from.filename().string(),
                                   [&image](const ImageBytes&) { return image; });
  if (transport.isOpen()) transport.setWritesAllowed(wasAllowed);
  return outcome;
}

Outcome restoreDefaultImage(device::Connection& connection, ImageBackups& backups, int n) {
  // The number is checked before the connection, so a bad number is a usage error even with no
  // mouse.
  if (n < 1 || n > static_cast<int>(kDefaultImageCount)) {
    return Outcome::failure(OutcomeKind::Usage, "There are default images 1, 2 and 3.");
  }
  if (!connection.isOpen()) return noMouse();
  // Defaults come from the build's interface type, not the connected mouse's.
  const auto defaults = LoadDefaultImages(connection.config().buildInterfaceType);
  if (!defaults) return Outcome::failure(OutcomeKind::Refused, "This build carries no default images.");
  // n counts from 1: Default 2 is the second entry.
  const auto& chosen = (*defaults)[static_cast<std::size_t>(n - 1)];
  return replaceWholeImage(connection, backups, "Default " + std::to_string(n),
                           [&chosen](const ImageBytes& mouseImage) {
                             auto next = chosen;
                             // Our defaults hold no patch code: the mouse's own bytes
                             // from the patch header on stay as they are.
                             copyRange(mouseImage, next, kRestoredFromDefaultImage.end(), kImageSize);
                             return next;
                           });
}

Outcome restoreTemplateImage(device::Connection& connection, ImageBackups& backups) {
  if (!connection.isOpen()) return noMouse();
  device::LongOperationScope operation(connection);
  auto& image = connection.image();
  // Rewrites each section of the working copy from its template and refreshes the window; both
  // paths below use it.
  const auto applyTemplates = [&] {
    const auto context = connection.repairContext();
    applyVendorTemplate(image.vendor, context);
    applyUserTemplate(image.user, context);
    applyProfileTemplate(image.profile1, context);
    applyProfileTemplate(image.profile2, context);
    applyIdentityPattern(image.identity, connection.deviceInterfaceType());
    image.DataBufToUI();
  };
  if (!hasImage(connection.deviceInterfaceType())) {
    // Without an image the templates are only shown, never written.
    applyTemplates();
    (void)connection.requestReconnect();
    return Outcome::done("The templates are shown; this mouse's type has no image to write.");
  }
  // The backup comes first: when it cannot be made, nothing was written and
  // the pages must still show what the mouse holds, not the templates.
  const auto snapshot = captureBackup(connection, backups);
  if (!snapshot.outcome.ok()) return snapshot.outcome;
  applyTemplates();
  // The macro area empties; the controller-LED block and the patch code that
  // share the macro block stay the mouse's.
  std::fill_n(image.macroBuffer.begin(), kMacroArea.size, std::uint8_t{0});
  std::copy(snapshot.image.begin() + static_cast<std::ptrdiff_t>(kControllerLedBlock.offset),
            snapshot.image.begin() + static_cast<std::ptrdiff_t>(kMacroBlock.end()),
            image.macroBuffer.begin() + static_cast<std::ptrdiff_t>(kMacroArea.size));
  // Every fire-key entry is cleared.
  for (auto& entry : image.fireKeyTable) entry.fill(0);
  // dataBuf restarts from the mouse's own bytes before JoinImage runs over the edited sections and
  // buffers.
  image.dataBuf = snapshot.image;
  image.JoinImage();
  auto outcome = writeWholeImageAndReconnect(connection, "The template default", snapshot.backup);
  if (outcome.ok()) outcome.message += " " + snapshot.outcome.message;
  return outcome;
}

}  // namespace qmtr::wholeimage
