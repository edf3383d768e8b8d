#pragma once
// The macros stored in the mouse, with the event lines they play.

#include <cstdint>
#include <string>
#include <vector>

#include "core/image/configuration_image.h"
#include "core/macros/event_lines.h"

namespace qmtr::model {

struct StoredMacroSettings {
  std::uint16_t address = 0;  // what a button's macro code names
  std::string name;
  macros::EventLines lines;   // header first
  friend bool operator==(const StoredMacroSettings&, const StoredMacroSettings&) = default;
};

std::vector<StoredMacroSettings> decodeStoredMacros(const image::ImageBytes& image);

}  // namespace qmtr::model
