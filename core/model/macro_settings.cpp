/*
 * Reads the stored macros from the image. It cuts the macro block out of the image and builds its
 * directory. Each entry in use then becomes one StoredMacroSettings, holding its address, its
 * display name and its decoded event lines.
 */
#include "core/model/macro_settings.h"

#include "core/macros/macro_codec.h"
#include "core/macros/macro_directory.h"

namespace qmtr::model {

std::vector<StoredMacroSettings> decodeStoredMacros(const image::ImageBytes& image) {
  const auto block = std::span(image).subspan<image::kMacroBlock.offset, image::kMacroBlock.size>();
  const auto directory = macros::BuildMacroDirectory(block);
  std::vector<StoredMacroSettings> stored;
  for (const auto& entry : directory.entries) {
    if (!entry.inUse()) continue;
    stored.push_back({entry.address, entry.displayName(), macros::DecodeMacroBytes(entry.macroBytes()).lines});
  }
  return stored;
}

}  // namespace qmtr::model
