#pragma once
// Profile files: the mouse's whole 2048-byte image, byte for byte. Saving
// and loading them to and from the mouse is in core/wholeimage/profile_transfer.h.

#include <filesystem>
#include <optional>

#include "core/common/outcome.h"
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

// A loaded file's problems as an outcome: ok when there are none.
Outcome checkLoadable(const ImageBytes& image, const ImageExpectations& expected, const std::filesystem::path& path);

}  // namespace qmtr::image
