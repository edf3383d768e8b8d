/*
 * Holds every controller option and the button-effect control in one constant table, each row
 * naming an image byte, the field's lowest bit, its unshifted width and its items' bit patterns.
 * decodeOption shifts and masks a byte and looks the pattern up among items, then aliases;
 * encodeOption replaces only the field's bits; findOptionItem turns user text or an index into an
 * item. Fixed row indexes, checked at compile time, let callers reach three rows without a name
 * search. All lookups are linear scans of a table that lives for the whole program, so returned
 * pointers and references stay valid.
 */
#include "core/settings/option_table.h"

#include <array>
#include <cctype>
#include <charconv>

namespace qmtr::settings {

namespace {

// Byte 4: controller type, report rate, sensor enhancement (bits 2..0 belong to no control).
constexpr std::size_t kOptionByte0 = 4;
// Byte 5: LED package, CPI indication, CPI set, CPI level.
constexpr std::size_t kOptionByte4 = 5;
// Byte 6: sensor rotation, CPI pre-scale, the controller's fire-key timing.
constexpr std::size_t kOptionByte5 = 6;
// Byte 7: LED wiring, USB clock recovery, sensor sleep (bit 3 is the combo-key time of the key page).
constexpr std::size_t kOptionByte6 = 7;
// Byte 8: EFT options and profile information (bits 7..4 belong to no control).
constexpr std::size_t kOptionByte7 = 8;
// The button-effect field takes this whole byte, with shift 0 and width 0xFF.
constexpr std::size_t kButtonEffectByte = 167;

// Patterns stay unshifted here; ic-type's shift of 6 turns "7261" (0b10) into 0x80 in byte 4.
constexpr std::array<OptionItem, 4> kIcType{{{"7262", 0b00}, {"7265", 0b01}, {"7261", 0b10}, {"7263", 0b11}}};
constexpr std::array<OptionItem, 4> kReportRate{
    {{"125Hz", 0b00}, {"250Hz", 0b01}, {"500Hz", 0b10}, {"1000Hz", 0b11}}};
constexpr std::array<OptionItem, 2> kDisableEnable{{{"Disable", 0}, {"Enable", 1}}};
// Reversed polarity: a set bit means Disable, as sensor-sleep uses it.
constexpr std::array<OptionItem, 2> kEnableDisable{{{"Enable", 0}, {"Disable", 1}}};
constexpr std::array<OptionItem, 3> kPackage{{{"A-Tech LED", 0b00}, {"Single LED", 0b10}, {"RGB LED", 0b11}}};
// Package pattern 0b01 has no item, so a read of it leaves the combo on what it already showed.
constexpr std::array<OptionAlias, 1> kPackageAliases{{{0b01, kKeepShownItem}}};
constexpr std::array<OptionItem, 3> kCpiIndication{{{"No Indication", 0b01}, {"Fade ", 0b10}, {"Flash", 0b11}}};
// A read of 0b00 shows item 0, but item 0 writes 0b01, so rewriting that item changes the stored
// pattern.
constexpr std::array<OptionAlias, 1> kCpiIndicationAliases{{{0b00, 0}}};
// Item order is not pattern order: item 0 writes 0b11 and item 3 writes 0b00.
constexpr std::array<OptionItem, 4> kCpiSet{{{"800,1200,1600,2400", 0b11},
                                             {"600,1200,2400,4800", 0b10},
                                             {"1000,2400,3200,6000", 0b01},
                                             {"400,800,1600,2400", 0b00}}};
constexpr std::array<OptionItem, 4> kCpiLevel{{{"1st", 0b00}, {"4th", 0b01}, {"3rd", 0b10}, {"2nd", 0b11}}};
constexpr std::array<OptionItem, 4> kSensorRotation{
    {{"270°", 0b00}, {"180°", 0b01}, {"90°", 0b10}, {"0 °", 0b11}}};
constexpr std::array<OptionItem, 4> kCpiPrescale{
    {{"1.00x", 0b11}, {"1.12x", 0b01}, {"1.25x", 0b10}, {"1.33x", 0b00}}};
constexpr std::array<OptionItem, 4> kFireKeyFreq{{{"Random", 0b00}, {"3Hz", 0b01}, {"4Hz", 0b10}, {"5Hz", 0b11}}};
constexpr std::array<OptionItem, 4> kFireKeyCount{
    {{"Continue", 0b00}, {"4 times", 0b01}, {"3 times", 0b10}, {"2 times", 0b11}}};
constexpr std::array<OptionItem, 2> kUsbCdr{{{"CDR2", 0}, {"CDR1", 1}}};
constexpr std::array<OptionItem, 2> kLedControl0{{{"open drain", 0}, {"drive high", 1}}};
constexpr std::array<OptionItem, 2> kLedControl1{{{"high active", 0}, {"low active", 1}}};
constexpr std::array<OptionItem, 4> kLedModeFuse{{{"1/F3(ZK LED)", 0b00},
                                                  {"2/F2(ZK LED)", 0b01},
                                                  {"5/F1(ZK LED)", 0b10},
                                                  {"4/2(28s Sync LED)", 0b11}}};
constexpr std::array<OptionItem, 2> kLedPower{{{"drive high", 0}, {"open drain", 1}}};
// Off and on; the mode pages add 4 to the byte when the gun display is on.
constexpr std::array<OptionItem, 2> kButtonEffect{{{"关闭", 0}, {"打开", 1}}};
// Byte values 4 and 5 read as items 0 and 1; since the field spans the whole byte, encoding either
// item writes back 0 or 1.
constexpr std::array<OptionAlias, 2> kButtonEffectAliases{{{4, 0}, {5, 1}}};

// Row order is the engineer page's combo order and must match the row constants below.
constexpr std::array<OptionField, 22> kFields{{
    {"ic-type", "IC Type:", kOptionByte0, 6, 0b11, kIcType, {}},
    {"report-rate", "USB Report:", kOptionByte0, 4, 0b11, kReportRate, {}},
    {"sensor-enhance", "Sensor enhance:", kOptionByte0, 3, 0b1, kDisableEnable, {}},
    {"package", "LED Type:", kOptionByte4, 6, 0b11, kPackage, kPackageAliases},
    {"cpi-indication", "CPI Indication:", kOptionByte4, 4, 0b11, kCpiIndication,
     kCpiIndicationAliases},
    {"cpi-set", "CPI Set:", kOptionByte4, 2, 0b11, kCpiSet, {}},
    {"cpi-level", "CPI Level:", kOptionByte4, 0, 0b11, kCpiLevel, {}},
    {"sensor-rotation", "Sensor Rotation:", kOptionByte5, 6, 0b11, kSensorRotation, {}},
    {"cpi-prescale", "CPI Pre-scale Sel:", kOptionByte5, 4, 0b11, kCpiPrescale, {}},
    {"fire-key-freq", "Fire Key  Freq:", kOptionByte5, 2, 0b11, kFireKeyFreq, {}},
    {"fire-key-count", "Frie Key Count:", kOptionByte5, 0, 0b11, kFireKeyCount, {}},
    {"led-control-0", "LED control 0:", kOptionByte6, 7, 0b1, kLedControl0, {}, OptionOwner::Lighting},
    {"led-control-1", "LED control 1:", kOptionByte6, 6, 0b1, kLedControl1, {}, OptionOwner::Lighting},
    {"led-mode-fuse", "LED mode fuse:", kOptionByte6, 4, 0b11, kLedModeFuse, {},
     OptionOwner::Lighting},
    {"usb-cdr", "USB CDR Sel:", kOptionByte6, 2, 0b1, kUsbCdr, {}},
    {"sensor-sleep", "Sensor Sleep:", kOptionByte6, 1, 0b1, kEnableDisable, {}},
    {"led-power", "LED power:", kOptionByte6, 0, 0b1, kLedPower, {}, OptionOwner::Lighting},
    {"eft-rely-nak", "EFT-rely NAK:", kOptionByte7, 3, 0b1, kDisableEnable, {}},
    {"eft-replug", "EFT-relug:", kOptionByte7, 2, 0b1, kDisableEnable, {}},
    {"keep-profile-info", "Keep profile Info:", kOptionByte7, 1, 0b1, kDisableEnable, {}},
    {"profile-led-flash", "Profile LED flash:", kOptionByte7, 0, 0b1, kDisableEnable, {},
     OptionOwner::Lighting},
    {"button-effect", "Button Effect Switch:", kButtonEffectByte, 0, 0xFF, kButtonEffect,
     kButtonEffectAliases},
}};

// These rows are tied to the names by the static_asserts, so moving a row breaks the build instead
// of returning the wrong field.
constexpr std::size_t kReportRateRow = 1;
constexpr std::size_t kPackageRow = 3;
constexpr std::size_t kButtonEffectRow = kFields.size() - 1;
static_assert(kFields[kReportRateRow].name == "report-rate");
static_assert(kFields[kPackageRow].name == "package");
static_assert(kFields[kButtonEffectRow].name == "button-effect");

// Strips blanks from both ends; all-blank text becomes empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // Texts of different lengths never match, so no character is compared past the shorter one.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// The span views the static table, so it never dangles.
std::span<const OptionField> optionFields() { return kFields; }

// Names are compared exactly and case-sensitively; an unknown name gives nullptr.
const OptionField* findOptionField(std::string_view name) {
  for (const auto& field : kFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

const OptionField& reportRateField() { return kFields[kReportRateRow]; }
const OptionField& packageField() { return kFields[kPackageRow]; }
const OptionField& buttonEffectField() { return kFields[kButtonEffectRow]; }

int decodeOption(const OptionField& field, std::uint8_t byte, int shownItem) {
  // Example: byte 4 = 0xD0 for report-rate (shift 4, width 0b11) gives (0xD0 >> 4) & 3 = 1, item
  // "250Hz".
  const auto pattern = static_cast<std::uint8_t>((byte >> field.shift) & field.width);
  // Items are searched before aliases, so a pattern an item writes always decodes to that item.
  for (std::size_t i = 0; i < field.items.size(); ++i) {
    if (field.items[i].pattern == pattern) return static_cast<int>(i);
  }
  for (const auto& alias : field.aliases) {
    // kKeepShownItem hands back the caller's shownItem, which is -1 when the caller gives none.
    if (alias.pattern == pattern) return alias.item == kKeepShownItem ? shownItem : alias.item;
  }
  return -1;
}

std::uint8_t encodeOption(const OptionField& field, std::uint8_t byte, int item) {
  // An out-of-range item returns the byte untouched rather than writing a pattern.
  if (item < 0 || static_cast<std::size_t>(item) >= field.items.size()) return byte;
  const auto pattern = static_cast<std::uint8_t>(field.items[static_cast<std::size_t>(item)].pattern << field.shift);
  // Example: cpi-level item "2nd" (0b11, shift 0) on byte 0x5C gives (0x5C & ~0x03) | 0x03 = 0x5F.
  return static_cast<std::uint8_t>((byte & ~field.mask()) | (pattern & field.mask()));
}

std::optional<int> findOptionItem(const OptionField& field, std::string_view textOrIndex) {
  // The exact pass comes first, so a text with outer blanks, such as "Fade ", still matches itself
  // unchanged.
  for (std::size_t i = 0; i < field.items.size(); ++i) {
    if (field.items[i].text == textOrIndex) return static_cast<int>(i);
  }
  // The second pass trims both sides and ignores case, so "fade" also finds "Fade ".
  const auto wanted = trimmed(textOrIndex);
  for (std::size_t i = 0; i < field.items.size(); ++i) {
    if (equalIgnoringCase(trimmed(field.items[i].text), wanted)) return static_cast<int>(i);
  }
  // Last, the whole trimmed text must parse as an in-range decimal index: "2" picks item 2, while
  // "2x" fails because parsing stops before the end; since text matches come first, "7262" names
  // that ic-type item and not an index.
  int index = -1;
  const auto* end = wanted.data() + wanted.size();
  if (const auto parsed = std::from_chars(wanted.data(), end, index); parsed.ec == std::errc{} && parsed.ptr == end &&
                                                                      index >= 0 &&
                                                                      static_cast<std::size_t>(index) < field.items.size()) {
    return index;
  }
  return std::nullopt;
}

}  // namespace qmtr::settings
