// A settings file is outside text: any input must either read as settings
// the model takes or be refused with problems, never crash. What reads must
// write back to the same settings, and must be safe to put over an image.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/image/default_images.h"
#include "core/model/settings_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = model::fromJsonText(text);
  if (!read.ok()) {
    for (const auto& problem : read.problems) {
      if (problem.message.empty()) std::abort();  // every refusal says why
    }
    return 0;
  }
  if (!model::checkSettings(read.settings).empty()) std::abort();
  const auto again = model::fromJson(model::toJson(read.settings));
  if (!again.ok() || !(again.settings == read.settings)) std::abort();
  static const auto base = *image::DefaultImage(1);
  if (model::checkEncodable(read.settings, base).empty()) (void)model::encode(read.settings, base);
  return 0;
}
