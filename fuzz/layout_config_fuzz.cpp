// The layout configuration is outside text: any input must read (missing and
// malformed keys as 0) without crashing, and the settings that feed divisions
// and table lookups must stay in their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shell/layout_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr::shell;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto general = readGeneralSettings(LayoutSection::parse(text, kGeneralSectionName));
  if (general.dpiCount < kMinimumDpiCount || general.dpiCount > kMaximumDpiCount) std::abort();
  if (general.gun6Entries < 1 || general.gun6Entries > kMaximumGun6Entries) std::abort();
  if (general.gun7Entries < 1 || general.gun7Entries > kMaximumGun7Entries) std::abort();

  const auto layout = LayoutSection::parse(text, "org1");
  for (const std::string_view family : {"Key1", "Btn_A2", "DelayTime", "PCMacroName", "DPI_Note_Lable"}) {
    (void)layout.enabled(family);
    (void)layout.position(family);
    (void)layout.width(family);
    (void)layout.height(family);
    (void)layout.labelStyle(family).colour.packed();
  }
  const auto document = IniDocument::parse(text);
  for (const auto& [key, value] : document.entries("org1")) {
    if (layout.text(key) != value) std::abort();  // the first entry of a key is the one read
    (void)layout.integer(key);
  }
  return 0;
}
