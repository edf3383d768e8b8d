#pragma once
// The controller's option bits (image bytes 4..8) and the button-effect byte
// (167) as one table. Decoding a read image, encoding a change, the engineer
// page's combos, qmtrctl's `sensor` commands and the tests all read it, so an
// item's bit pattern is written down exactly once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qmtr::settings {

struct OptionItem {
  std::string_view text;  // as the combo lists it
  std::uint8_t pattern;   // the field's bits, unshifted
};

// A pattern no item writes, and what a read shows for it.
inline constexpr int kKeepShownItem = -2;  // the control keeps what it showed
struct OptionAlias {
  std::uint8_t pattern;
  int item;  // an item index, or kKeepShownItem
};

enum class OptionOwner { Sensor, Lighting };

struct OptionField {
  std::string_view name;     // qmtrctl's name for it
  std::string_view caption;  // its label
  std::size_t offset;        // image offset of the byte
  unsigned shift;            // lowest bit of the field
  std::uint8_t width;        // mask of the field, unshifted
  std::span<const OptionItem> items;
  std::span<const OptionAlias> aliases;
  OptionOwner owner = OptionOwner::Sensor;

  constexpr std::uint8_t mask() const { return static_cast<std::uint8_t>(width << shift); }
};

// Every option field, in the engineer page's order.
std::span<const OptionField> optionFields();
const OptionField* findOptionField(std::string_view name);
const OptionField& reportRateField();
const OptionField& packageField();
const OptionField& buttonEffectField();

// The item a byte shows: an item index, `shownItem` again for a pattern the
// control leaves as it was, or -1 when no item has the pattern.
int decodeOption(const OptionField& field, std::uint8_t byte, int shownItem = -1);
// The byte with the field set to the item's pattern; every other bit kept.
std::uint8_t encodeOption(const OptionField& field, std::uint8_t byte, int item);
// An item named by its text (exact, else ignoring case and outer blanks) or by its index.
std::optional<int> findOptionItem(const OptionField& field, std::string_view textOrIndex);

}  // namespace qmtr::settings
