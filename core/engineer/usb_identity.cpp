/*
 * Reads and changes the USB id pair, the USB product string and the first two bytes of the
 * identity block. The id pair and the string go out as section-byte writes. When one of them
 * fails, the code asks for a reread at the next poll so the shown image catches up with the mouse.
 * The identity edit sends its whole block as one range and copies it into the working copy only
 * after success. For RV914 that copy also reaches the fire-key table, which shares those bytes. An
 * id-pair change, or an identity change the program would then refuse, first captures a
 * whole-image backup.
 */
#include "core/engineer/usb_identity.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/engineer/hex_text.h"
#include "core/settings/settings_write.h"
#include "core/wholeimage/restore.h"

namespace qmtr::engineer {

namespace {

// The vendor and product ids each take exactly four digits.
constexpr std::size_t kUsbIdDigits = 4;
// The product string sits at section offset 111 and is kUsbStringLength bytes long.
constexpr image::Region kUsbString{111, kUsbStringLength};
// The string goes out three bytes a frame; the last frame carries one.
constexpr std::size_t kBytesPerFrame = 3;

Outcome noMouse() { return Outcome::failure(OutcomeKind::NoMouse, "No mouse is connected; nothing was written."); }

// Builds the message as the caller's sentence followed by the link's own message in parentheses.
Outcome transferFailed(std::string what, const device::LinkResult& result) {
  return Outcome::failure(OutcomeKind::TransferFailed, what + " (" + std::string(result.message()) + ").");
}

// High byte first, so 0x1A2B gives {0x1A, 0x2B}.
std::array<std::uint8_t, 2> bigEndian(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
}

// The working copy that holds the identity block of a mouse of this type.
std::span<std::uint8_t> identityCopy(image::ConfigurationImage& image, const image::Region& region) {
  // The I2C block lives in image.identity. Any other block lies inside fireKeyBuffer, so its
  // offset is rebased on the fire-key presets region.
  if (region.offset == image::kIdentityI2C.offset) return image.identity;
  return std::span(image.fireKeyBuffer).subspan(region.offset - image::kFireKeyPresets.offset, region.size);
}

void storeIdentity(image::ConfigurationImage& image, const image::Region& region,
                   std::span<const std::uint8_t> block) {
  // The block is written to both the per-type copy and dataBuf at the block's own offset, so both
  // show the same bytes.
  std::ranges::copy(block, identityCopy(image, region).begin());
  std::ranges::copy(block, image.dataBuf.begin() + static_cast<std::ptrdiff_t>(region.offset));
  if (region.offset == image::kIdentityI2C.offset) return;
  // The fire-key table is cut from the same bytes; keep its entries in step.
  const auto at = region.offset - image::kFireKeyPresets.offset;
  // Each byte's position within the presets is split into an entry index (byte /
  // kFireKeyEntrySize) and a place within that entry (byte % kFireKeyEntrySize).
  for (std::size_t i = 0; i < block.size(); ++i) {
    const auto byte = at + i;
    image.fireKeyTable[byte / image::kFireKeyEntrySize][byte % image::kFireKeyEntrySize] = block[i];
  }
}

}  // namespace

std::optional<std::uint16_t> parseUsbId(std::string_view text) {
  // "12ab" gives 0x12AB, while "12A" or "012AB" gives nothing.
  return parseHexDigits(text, kUsbIdDigits, kUsbIdDigits);
}

std::optional<UsbIdPair> parseUsbIdPair(std::string_view text) {
  // The text is split at the first colon, so "1A2B:3C4D" gives 0x1A2B and 0x3C4D. A second colon
  // leaves the product part longer than four digits or holding a colon, and it is refused.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto vendor = parseUsbId(text.substr(0, colon));
  const auto product = parseUsbId(text.substr(colon + 1));
  if (!vendor || !product) return std::nullopt;
  return UsbIdPair{*vendor, *product};
}

std::string usbIdPairText(const UsbIdPair& pair) {
  char text[16];
  // %04X pads to four uppercase digits, so vendor 0x1A shows as "001A". Nine characters plus the
  // terminator fit in 16.
  std::snprintf(text, sizeof text, "%04X:%04X", pair.vendorId, pair.productId);
  return text;
}

UsbIdPair usbIdPair(const image::ConfigurationImage& image) {
  const auto& v = image.vendor;
  // The first four vendor-section bytes, read big-endian: bytes 12 34 56 78 give 1234:5678.
  return {static_cast<std::uint16_t>(v[0] << 8 | v[1]), static_cast<std::uint16_t>(v[2] << 8 | v[3])};
}

std::string usbString(const image::ConfigurationImage& image) {
  const auto bytes = std::span(image.vendor).subspan(kUsbString.offset, kUsbString.size);
  // Reading stops at the first zero; a string filling all 16 bytes with no zero is returned whole.
  const auto end = std::ranges::find(bytes, std::uint8_t{0});
  return {bytes.begin(), end};
}

Outcome setUsbIdentity(device::Connection& connection, image::ImageBackups& backups, const UsbIdPair& pair) {
  if (!connection.isOpen()) return noMouse();
  if (connection.suppressEdits()) return Outcome::done();
  // The backup is taken before any byte goes out, and if it fails nothing is written.
  const auto snapshot = wholeimage::captureBackup(connection, backups);
  if (!snapshot.outcome.ok()) return snapshot.outcome;
  const auto vendor = bigEndian(pair.vendorId);
  const auto product = bigEndian(pair.productId);
  auto result = settings::writeSectionBytes(connection, image::offset::kVendorIdHigh, vendor);
  // The product id is sent only if the vendor id write succeeded.
  result.andThen([&] { return settings::writeSectionBytes(connection, image::offset::kProductIdHigh, product); });
  if (!result) {
    connection.rereadAtNextPoll();
    return transferFailed("The USB id pair was not written completely", result);
  }
  const auto text = usbIdPairText(pair);
  return Outcome::done("The mouse takes the USB id pair " + text +
                       " when it is plugged in again; then reach it with --device " + text + ". " +
                       wholeimage::restoreAdvice(snapshot.backup));
}

Outcome setUsbString(device::Connection& connection, std::string_view text) {
  // Text checks come before the mouse check, so a usage error is reported even with no mouse
  // connected.
  if (text.size() > kUsbStringLength) {
    return Outcome::failure(OutcomeKind::Usage, "The USB product string holds at most 16 characters.");
  }
  // A zero byte would end the string early, since usbString stops at the first zero.
  if (std::ranges::find(text, '\0') != text.end()) {
    return Outcome::failure(OutcomeKind::Usage, "The USB product string cannot hold a zero byte.");
  }
  if (!connection.isOpen()) return noMouse();
  if (connection.suppressEdits()) return Outcome::done();
  // The array starts zero-filled, so a shorter text is padded with zeros and all 16 bytes are
  // rewritten, which clears any older, longer string.
  std::array<std::uint8_t, kUsbStringLength> bytes{};
  std::ranges::copy(text, bytes.begin());
  device::LinkResult result;
  // For 16 bytes the pieces start at 0, 3, 6, 9, 12 and 15: five pieces of three bytes and a last
  // piece of one.
  for (std::size_t at = 0; at < bytes.size(); at += kBytesPerFrame) {
    const auto piece = std::span(bytes).subspan(at, std::min(kBytesPerFrame, bytes.size() - at));
    result.andThen([&] { return settings::writeSectionBytes(connection, kUsbString.offset + at, piece); });
  }
  if (!result) {
    connection.rereadAtNextPoll();
    return transferFailed("The USB product string was not written completely", result);
  }
  return Outcome::done("The mouse reports \"" + std::string(text) + "\" when it is plugged in again.");
}

std::optional<image::Region> identityRegion(image::InterfaceType type) {
  if (type == image::InterfaceType::I2C) return image::kIdentityI2C;
  if (type == image::InterfaceType::RV914) return image::kIdentityRV914;
  return std::nullopt;
}

// For RV914 the two bytes come from inside fireKeyBuffer. Every other type reads image.identity.
std::array<std::uint8_t, 2> reserveIdentity(const image::ConfigurationImage& image, image::InterfaceType type) {
  if (type == image::InterfaceType::RV914) {
    const auto at = image::kIdentityRV914.offset - image::kFireKeyPresets.offset;
    return {image.fireKeyBuffer[at], image.fireKeyBuffer[at + 1]};
  }
  return {image.identity[0], image.identity[1]};
}

int clampReserveIdentity(long long value) { return settings::clampToMaximum(value, kReserveIdentityMaximum); }

bool identityAccepted(const device::Connection& connection, std::uint8_t vendor, std::uint8_t product) {
  const auto& config = connection.config();
  // The pair is accepted if it matches either the expected identity or the reserve identity in the
  // configuration.
  const bool expected = config.expectedIdentity[0] == vendor && config.expectedIdentity[1] == product;
  const bool reserve = config.reserveIdentity[0] == vendor && config.reserveIdentity[1] == product;
  return expected || reserve;
}

Outcome setReserveIdentity(device::Connection& connection, image::ImageBackups& backups, std::uint8_t vendor,
                           std::uint8_t product) {
  if (!connection.isOpen()) return noMouse();
  // Only I2C and RV914 have an identity region.
  const auto region = identityRegion(connection.deviceInterfaceType());
  if (!region) {
    return Outcome::failure(OutcomeKind::Refused, "This mouse's interface type keeps no identity block.");
  }
  if (connection.suppressEdits()) return Outcome::done();
  auto& image = connection.image();
  std::array<std::uint8_t, image::kIdentityI2C.size> block{};
  // The block starts from the working copy, so only its first two bytes change.
  std::ranges::copy(identityCopy(image, *region), block.begin());
  block[0] = vendor;
  block[1] = product;
  std::string backupNote;
  // A pair the configuration still accepts needs no backup. Any other pair gets a backup first,
  // because the next read will refuse the mouse.
  const bool stillAccepted = identityAccepted(connection, vendor, product);
  if (!stillAccepted) {
    const auto snapshot = wholeimage::captureBackup(connection, backups);
    if (!snapshot.outcome.ok()) return snapshot.outcome;
    backupNote = " This program refuses a mouse with that identity from its next read on. " +
                 wholeimage::restoreAdvice(snapshot.backup);
  }
  // The block goes out as a single range write.
  const auto result = connection.transport().WriteImageRange(region->offset, block);
  if (!result) {
    connection.rereadAtNextPoll();
    return transferFailed("The identity block was not written completely", result);
  }
  // The working copy is updated only after a successful write. A failure instead asks for a reread
  // at the next poll.
  storeIdentity(image, *region, block);
  return Outcome::done("The identity block at " + std::to_string(region->offset) + " now starts with " +
                       std::to_string(vendor) + ", " + std::to_string(product) + "." + backupNote);
}

}  // namespace qmtr::engineer
