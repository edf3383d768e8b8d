#pragma once
// Profile files: the mouse's whole 2048-byte image, byte for byte.

#include <filesystem>
#include <optional>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/image/image_backups.h"
#include "core/image/image_check.h"

namespace qmtr::image {

inline constexpr std::string_view kProfileExtension = ".bin";
inline constexpr std::size_t kRV914FileMarkerOffset = 351;
inline constexpr std::uint8_t kRV914FileMarker = 0x58;

// The chosen name with ".bin" added only when it does not end in it already.
std::filesystem::path withProfileExtension(std::filesystem::path path);

struct ProfileFile {
  Outcome outcome;
  ImageBytes image{};
};

// A profile file must be exactly 2048 bytes; anything else is refused whole.
ProfileFile readProfileFile(const std::filesystem::path& path);
// Whether a file fits the mouse's interface type ("Loading .bin is error!" when not).
bool profileFitsMouse(const ImageBytes& image, InterfaceType deviceType);

// Save: reads the mouse whole first, so the file is what the mouse holds.
// `savedTo` receives the final file name.
Outcome SaveProfile(device::Connection& connection, const std::filesystem::path& chosen,
                    std::filesystem::path* savedTo = nullptr);

enum class LoadCheck {
  Plausible,  // refuse a file the mouse would not accept afterwards (see image_check.h)
  Force,      // the user insists: only the size and the interface type are checked
};

// A loaded file's problems as an outcome: ok when there are none.
Outcome checkLoadable(const ImageBytes& image, const ImageExpectations& expected, const std::filesystem::path& path);

// Load: checks the file, keeps a backup of the mouse, then `writeProfileImage`.
Outcome LoadProfile(device::Connection& connection, ImageBackups& backups,
                    const std::filesystem::path& path, LoadCheck check = LoadCheck::Plausible);

// Writes `image` (already checked) to the mouse whole and lets the mouse reconnect.
Outcome writeProfileImage(device::Connection& connection, ImageBackups& backups,
                              const ImageBytes& image);

}  // namespace qmtr::image
