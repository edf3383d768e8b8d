#pragma once
// Who the mouse says it is on the bus, and the identity block this program
// checks before it writes anything. Changing either can make the mouse
// unreachable for a program that looks for the old values, so the writes
// that can do so keep a backup first and say how to reach the mouse after.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/image/image_backups.h"

namespace qmtr::engineer {

inline constexpr std::size_t kUsbStringLength = 16;
inline constexpr int kReserveIdentityMaximum = 255;

struct UsbIdPair {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  friend bool operator==(const UsbIdPair&, const UsbIdPair&) = default;
};

// Exactly four hexadecimal digits ("1209", "00aF"); anything else, shorter
// text included, is nothing: a half-typed id is never written.
std::optional<std::uint16_t> parseUsbId(std::string_view text);
// "VVVV:PPPP", each exactly four hexadecimal digits.
std::optional<UsbIdPair> parseUsbIdPair(std::string_view text);
// "1209:0001", as `--device` takes it.
std::string usbIdPairText(const UsbIdPair& pair);

// The id pair and the product string as the working copy holds them.
UsbIdPair usbIdPair(const image::ConfigurationImage& image);
std::string usbString(const image::ConfigurationImage& image);

// Keeps a backup, then writes the vendor id at 0 and the product id at 2
// (high byte first, one frame each). The message says how to reach the
// mouse once it comes back with the new pair.
Outcome setUsbIdentity(device::Connection& connection, image::ImageBackups& backups, const UsbIdPair& pair);

// Up to 16 characters, one byte each (none zero), zero-padded to 16 bytes
// at 111..126 and sent in six frames (five of three bytes, then one).
Outcome setUsbString(device::Connection& connection, std::string_view text);

// The identity block where the mouse's type keeps it: 290 for "I2C", 340 for "RV914".
std::optional<image::Region> identityRegion(image::InterfaceType type);
// Bytes 0 and 1 of that block, as last read.
std::array<std::uint8_t, 2> reserveIdentity(const image::ConfigurationImage& image, image::InterfaceType type);

// What the edits show: a value above 255 is shown as 255, a negative one as 0.
int clampReserveIdentity(long long value);
// Whether this program would still accept the mouse with that identity.
bool identityAccepted(const device::Connection& connection, std::uint8_t vendor, std::uint8_t product);

// Puts the two values into bytes 0 and 1 of the identity block as last read
// and writes the 12 bytes back where the mouse's type keeps them. When the
// program would refuse the mouse afterwards, a backup is kept first and the
// message says so.
Outcome setReserveIdentity(device::Connection& connection, image::ImageBackups& backups, std::uint8_t vendor,
                           std::uint8_t product);

}  // namespace qmtr::engineer
