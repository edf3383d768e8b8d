#pragma once
// The layout configuration: the general section [org] (resource "org") and
// one layout section per language, [org1] ... [org3] (resources "org1" ...
// "org3"). Every value is text read as an integer; a key that is missing or
// does not hold a number reads as 0 (position 0, size 0, black, hidden), and
// nothing is ever reported, so a damaged layout still opens the window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/ini_document.h"

namespace qmtr::shell {

inline constexpr std::string_view kGeneralSectionName = "org";

// Resource and section name of the layout of language n: "org1" ... "org3".
std::string layoutSectionName(int languageIndex);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  // The packed form the layout describes: R + 256 G + 65536 B.
  constexpr std::uint32_t packed() const {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
  }
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A caption label family: `<family>_X`, `_Y`, `_R`, `_G`, `_B`, `_Size`, `_Width`.
struct LabelStyle {
  Point position;
  Rgb colour;
  int fontSize = 0;
  int width = 0;
};

// One section of the layout configuration with typed lookups.
class LayoutSection {
 public:
  LayoutSection() = default;

  // The section `sectionName` of INI text; an absent section gives an empty
  // layout in which every key reads 0.
  static LayoutSection parse(std::string_view iniText, std::string_view sectionName);

  // The embedded [org] section, or the layout section of language n (1..3).
  // nullopt only when the program carries no such resource.
  static std::optional<LayoutSection> loadGeneral();
  static std::optional<LayoutSection> loadForLanguage(int languageIndex);

  bool contains(std::string_view key) const;
  std::string_view text(std::string_view key) const;  // empty when missing

  // Decimal integer with an optional sign and surrounding blanks; anything
  // else (missing, empty, words, out of the int range) reads 0.
  int integer(std::string_view key) const;

  // `<family>_Enable`: on only when it is exactly 1.
  bool enabled(std::string_view family) const;

  // `<prefix>_R`, `<prefix>_G`, `<prefix>_B`, each clamped to 0 ... 255 so a
  // wild value never spills into the neighbouring component.
  Rgb colour(std::string_view prefix) const;

  Point position(std::string_view family) const;  // `<family>_X`, `<family>_Y`

  // `<family>_Width`, or `<family>_W` where the family spells it short; the
  // same for `_Height` / `_H`.
  int width(std::string_view family) const;
  int height(std::string_view family) const;

  LabelStyle labelStyle(std::string_view family) const;

 private:
  explicit LayoutSection(IniDocument document, std::string sectionName);

  IniDocument document_;
  std::string sectionName_;
};

// How the DPI levels and the lighting step are drawn.
enum class DpiLedStyle { Sliders, ProgressBars };

// Numbering of the eight ruler labels under the lighting step slider.
enum class StepRulerNumbering { Ascending, Descending, Hidden };

// The reserve identity the identity check accepts besides the expected one.
struct ReserveIdentity {
  int manufacturerId = 0;
  int productId = 0;

  // Values outside 0 ... 255 can never equal an identity byte.
  constexpr bool matches(std::uint8_t manufacturer, std::uint8_t product) const {
    return manufacturerId == manufacturer && productId == product;
  }
};

inline constexpr int kMinimumDpiCount = 2;  // a slider needs two stops; fewer would divide by zero
inline constexpr int kMaximumDpiCount = 15;  // the DPI value table has fifteen texts
inline constexpr int kMaximumGun6Entries = 2;
inline constexpr int kMaximumGun7Entries = 3;

// The general section, read once at start.
struct GeneralSettings {
  bool webEnabled = false;            // Web_Enable
  std::string webLink;                // Web
  Point webPosition;                  // Web_X, Web_Y
  ReserveIdentity reserveIdentity;    // Rev_Manu_ID, Rev_Pro_ID
  std::string macroFolder;            // Path: empty = the program's data folder
  bool textRolling = false;           // TR_Enable
  bool buttonEffect = false;          // BE_Enable
  bool gunDisplay = false;            // GD_Enable
  DpiLedStyle dpiLedStyle = DpiLedStyle::Sliders;                         // DPILED_Status
  int gun6Entries = 1;                // Gun6_Num, 1 ... 2
  int gun7Entries = 1;                // Gun7_Num, 1 ... 3
  StepRulerNumbering stepRulerNumbering = StepRulerNumbering::Hidden;  // Num_Order
  bool pointerNumbersHidden = false;  // Num_Mouse_Order = -1
  int dpiCount = kMaximumDpiCount;    // DPI_Count, 2 ... 15
};

GeneralSettings readGeneralSettings(const LayoutSection& general);

}  // namespace qmtr::shell
