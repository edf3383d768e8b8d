/*
 * Reads layout sections from embedded INI resources with typed getters. Each LayoutSection owns
 * its whole parsed IniDocument plus the name of the one section it reads. Every numeric getter
 * goes through integer, then text, then IniDocument::value, so keys match without regard to case
 * within that section. readGeneralSettings turns the general section into GeneralSettings,
 * clamping counts into their ranges.
 */
#include "core/shell/layout_config.h"

#include <algorithm>
#include <charconv>

#include "resources/embedded.h"

namespace qmtr::shell {
namespace {

constexpr int kEnabledValue = 1;
constexpr int kSlidersValue = 1;
constexpr int kAscendingValue = 0;
constexpr int kDescendingValue = 1;
constexpr int kHideNumbersValue = -1;
constexpr int kColourComponentMax = 255;

// For example, "Web" plus "_X" gives "Web_X".
std::string keyOf(std::string_view family, std::string_view suffix) {
  std::string key(family);
  key += suffix;
  return key;
}

std::optional<LayoutSection> loadSection(std::string_view name) {
  const auto bytes = resources::find(name);
  if (!bytes) return std::nullopt;
  // The resource bytes are read directly as 8-bit text with no decoding, unlike the UTF-16
  // language tables.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return LayoutSection::parse(text, name);
}

std::uint8_t colourComponent(int value) {
  // Clamping comes before the cast: 300 gives 255 and -5 gives 0, whereas a plain cast of 300
  // would wrap to 44.
  return static_cast<std::uint8_t>(std::clamp(value, 0, kColourComponentMax));
}

}  // namespace

std::string layoutSectionName(int languageIndex) { return "org" + std::to_string(languageIndex); }

LayoutSection::LayoutSection(IniDocument document, std::string sectionName)
    : document_(std::move(document)), sectionName_(std::move(sectionName)) {}

LayoutSection LayoutSection::parse(std::string_view iniText, std::string_view sectionName) {
  return LayoutSection(IniDocument::parse(iniText), std::string(sectionName));
}

std::optional<LayoutSection> LayoutSection::loadGeneral() { return loadSection(kGeneralSectionName); }

std::optional<LayoutSection> LayoutSection::loadForLanguage(int languageIndex) {
  return loadSection(layoutSectionName(languageIndex));
}

bool LayoutSection::contains(std::string_view key) const {
  return document_.value(sectionName_, key).has_value();
}

std::string_view LayoutSection::text(std::string_view key) const {
  return document_.value(sectionName_, key).value_or(std::string_view{});
}

int LayoutSection::integer(std::string_view key) const {
  std::string_view digits = text(key);
  // std::from_chars rejects a leading '+', so it is removed by hand. "+-5" would then parse as -5,
  // which is why it reads 0 instead. Surrounding blanks were already trimmed by IniDocument.
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    if (digits.starts_with('-')) return 0;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A partial parse, an empty value or an out-of-range number all read 0. For example, "12px"
  // gives 0.
  if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
  return value;
}

bool LayoutSection::enabled(std::string_view family) const {
  // Only exactly 1 enables; "2", "yes" or a missing key all disable.
  return integer(keyOf(family, "_Enable")) == kEnabledValue;
}

Rgb LayoutSection::colour(std::string_view prefix) const {
  return Rgb{colourComponent(integer(keyOf(prefix, "_R"))), colourComponent(integer(keyOf(prefix, "_G"))),
             colourComponent(integer(keyOf(prefix, "_B")))};
}

Point LayoutSection::position(std::string_view family) const {
  return Point{integer(keyOf(family, "_X")), integer(keyOf(family, "_Y"))};
}

int LayoutSection::width(std::string_view family) const {
  const auto longKey = keyOf(family, "_Width");
  // When the long key exists it is used even if its value is not a number (reading 0), and the
  // short key is not consulted.
  return integer(contains(longKey) ? longKey : keyOf(family, "_W"));
}

int LayoutSection::height(std::string_view family) const {
  const auto longKey = keyOf(family, "_Height");
  return integer(contains(longKey) ? longKey : keyOf(family, "_H"));
}

LabelStyle LayoutSection::labelStyle(std::string_view family) const {
  // The width goes through width(), so the short "_W" spelling also works for labels.
  return LabelStyle{position(family), colour(family), integer(keyOf(family, "_Size")), width(family)};
}

GeneralSettings readGeneralSettings(const LayoutSection& general) {
  GeneralSettings settings;
  settings.webEnabled = general.enabled("Web");
  settings.webLink = std::string(general.text("Web"));
  settings.webPosition = general.position("Web");
  // The identity values are kept as read, without clamping.
  settings.reserveIdentity = ReserveIdentity{general.integer("Rev_Manu_ID"), general.integer("Rev_Pro_ID")};
  settings.macroFolder = std::string(general.text("Path"));
  settings.textRolling = general.enabled("TR");
  settings.buttonEffect = general.enabled("BE");
  settings.gunDisplay = general.enabled("GD");
  // Any value other than 1, including a missing key, gives ProgressBars, even though the struct's
  // default is Sliders.
  settings.dpiLedStyle =
      general.integer("DPILED_Status") == kSlidersValue ? DpiLedStyle::Sliders : DpiLedStyle::ProgressBars;
  // A missing key reads 0 and becomes 1; a value of 5 becomes 2.
  settings.gun6Entries = std::clamp(general.integer("Gun6_Num"), 1, kMaximumGun6Entries);
  settings.gun7Entries = std::clamp(general.integer("Gun7_Num"), 1, kMaximumGun7Entries);
  // Only 0 and 1 name an order; every other value leaves the labels hidden,
  // as the shipped -1 does.
  switch (general.integer("Num_Order")) {
    case kAscendingValue: settings.stepRulerNumbering = StepRulerNumbering::Ascending; break;
    case kDescendingValue: settings.stepRulerNumbering = StepRulerNumbering::Descending; break;
    default: settings.stepRulerNumbering = StepRulerNumbering::Hidden; break;
  }
  // Only exactly -1 hides the numbers.
  settings.pointerNumbersHidden = general.integer("Num_Mouse_Order") == kHideNumbersValue;
  // A missing DPI_Count reads 0 and clamps to 2, not to the struct's default of 15.
  settings.dpiCount = std::clamp(general.integer("DPI_Count"), kMinimumDpiCount, kMaximumDpiCount);
  return settings;
}

}  // namespace qmtr::shell
