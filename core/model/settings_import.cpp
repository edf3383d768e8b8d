/*
 * Writes MouseSettings to a connected mouse. A change to the vendor id, product id or product
 * string goes through a whole-image replace. Otherwise a backup snapshot is taken first, the
 * settings are checked again against it and encoded, and the connection's working copies take the
 * new image. Each changed range is then sent the way a single change to it is sent, with the
 * profile tables last. If any byte outside those ranges changed, the whole image is written and
 * the mouse is reconnected.
 */
#include "core/model/settings_import.h"

#include <algorithm>

#include "core/wholeimage/restore.h"
#include "core/keys/profile_tables.h"

namespace qmtr::model {

namespace {

using image::ImageBytes;
using image::Region;

bool differs(const ImageBytes& a, const ImageBytes& b, Region region) {
  const auto first = static_cast<std::ptrdiff_t>(region.offset);
  return !std::equal(a.begin() + first, a.begin() + first + static_cast<std::ptrdiff_t>(region.size),
                     b.begin() + first);
}

// The ranges a single change is ever sent in; a change anywhere else takes the whole image.
constexpr Region kSentAlone[] = {image::kVendorSection, image::kUserSection,   image::kBothProfiles,
                                 image::kIdentityI2C,    image::kFireKeyPresets, image::kControllerLedBlock};

// Checks every changed byte. It returns false at the first changed byte that lies in none of
// kSentAlone's ranges. Example: a change inside kUserSection alone gives true, while one changed
// byte outside every listed range gives false.
bool onlyInPartsSentAlone(const ImageBytes& next, const ImageBytes& was) {
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (next[i] == was[i]) continue;
    if (std::ranges::none_of(kSentAlone, [i](Region r) { return i >= r.offset && i < r.end(); })) return false;
  }
  return true;
}

// The repair step runs first. The section bytes are written only if it succeeded; otherwise its
// failure is returned.
device::LinkResult sendSection(device::Connection& connection, Region section, std::span<const std::uint8_t> bytes,
                               const image::SectionRepairs& which) {
  auto result = connection.beforeSendingSections(which);
  return result.andThen([&] { return connection.transport().WriteSectionBytes(section.offset, bytes); });
}

// The interface type is not compared here; checkEncodable refuses a change to it.
bool identityDiffers(const IdentitySettings& a, const IdentitySettings& b) {
  return a.vendorId != b.vendorId || a.productId != b.productId || a.usbString != b.usbString;
}

}  // namespace

SettingsWrite writeSettings(device::Connection& connection, image::ImageBackups& backups,
                            const MouseSettings& settings) {
  if (!connection.isOpen()) return {Outcome::failure(OutcomeKind::NoMouse, "No mouse is connected."), false, {}};
  // Compared with the connection's current image. The whole-image path encodes over the image that
  // replaceWholeImage hands to the lambda, so it does not use the snapshot below.
  if (identityDiffers(settings.identity, decodeIdentity(connection.image().dataBuf))) {
    auto outcome = wholeimage::replaceWholeImage(connection, backups, "The settings", [&settings](const ImageBytes& was) {
      return encode(settings, was);
    });
    return {std::move(outcome), true, {"whole image"}};
  }
  // The backup is taken before anything is checked or written. If it fails, nothing is sent.
  const auto snapshot = wholeimage::captureBackup(connection, backups);
  if (!snapshot.outcome.ok()) return {snapshot.outcome, false, {}};
  const auto& was = snapshot.image;
  // The mouse may have changed since the settings were checked against it.
  if (const auto problems = checkEncodable(settings, was); !problems.empty()) {
    return {Outcome::failure(OutcomeKind::Refused, problems.front().path + " " + problems.front().message +
                                                       "; nothing was written."),
            false, {}};
  }
  const auto next = encode(settings, was);
  // Identical bytes mean nothing is sent, and written is false.
  if (next == was) return {Outcome::done("The mouse already holds these settings; nothing was written."), false, {}};

  // The working copies take the new image, so each write sends them as a single change would.
  auto& image = connection.image();
  image.dataBuf = next;
  // Must run before the sends below, which read image.vendor, image.user and image.fireKeyBuffer
  // rather than next.
  image.SplitImage(connection.repairContext());
  image.DataBufToUI();
  // Only on success is the backup's message added to the outcome.
  if (!onlyInPartsSentAlone(next, was)) {
    auto outcome = wholeimage::writeWholeImageAndReconnect(connection, "The settings", snapshot.backup);
    if (outcome.ok()) outcome.message += " " + snapshot.outcome.message;
    return {std::move(outcome), true, {"whole image"}};
  }
  SettingsWrite write{Outcome::done(), true, {}};
  auto link = device::LinkResult::ok();
  // A step is skipped when its range did not change or when an earlier send failed, so the first
  // failure stops every later send. A part's name is recorded only once its send succeeded.
  const auto step = [&](bool changed, std::string part, const auto& send) {
    if (!changed || !link) return;
    link = send();
    if (link) write.parts.push_back(std::move(part));
  };
  step(differs(next, was, image::kVendorSection), "vendor section",
       [&] { return sendSection(connection, image::kVendorSection, image.vendor, {.vendor = true}); });
  step(differs(next, was, image::kUserSection), "user section",
       [&] { return sendSection(connection, image::kUserSection, image.user, {.user = true}); });
  step(differs(next, was, image::kFireKeyPresets), "gun presets",
       [&] { return connection.transport().WriteImageRange(image::kFireKeyPresets.offset, image.fireKeyBuffer); });
  step(differs(next, was, image::kControllerLedBlock), "controller LED block", [&] {
    return connection.transport().WriteImageRange(image::kControllerLedBlock.offset, image.controllerLedBlock());
  });
  // Last, as the tables' write makes the mouse reload its profile.
  if (differs(next, was, image::kIdentityI2C)) {
    step(true, "buttons and fire keys", [&] { return keys::WriteProfileTablesAndIdentity(connection); });
  } else {
    step(differs(next, was, image::kBothProfiles), "buttons", [&] { return keys::WriteProfileTables(connection); });
  }
  if (!link) {
    // Part was sent: read the mouse again so what is shown is what it holds.
    connection.rereadAtNextPoll();
    write.outcome = Outcome::failure(OutcomeKind::TransferFailed,
                                     "Writing the settings stopped (" + std::string(link.message()) + "). " +
                                         wholeimage::restoreAdvice(snapshot.backup));
    return write;
  }
  // Joins the sent parts with ", ". Example: "vendor section, buttons".
  std::string sent;
  for (const auto& part : write.parts) sent += (sent.empty() ? "" : ", ") + part;
  write.outcome = Outcome::done("The settings were written (" + sent + "). " + snapshot.outcome.message);
  return write;
}

}  // namespace qmtr::model
