// The pointer settings file is the user's to edit: any text must parse, and
// what we write back must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings/pointer_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr::settings;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto sections = parsePointerStoreText(text);
  for (const auto& [key, values] : sections) {
    for (const auto& [name, value] : values) (void)storeInteger(values, name);
  }
  // Names and values never hold line breaks or outer blanks once parsed, so
  // the written form must give the same sections back.
  if (parsePointerStoreText(pointerStoreText(sections)) != sections) std::abort();
  return 0;
}
