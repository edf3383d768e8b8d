/*
 * Checks how LayoutSection reads one INI section of window layout: integers, enable flags,
 * colours, positions, sizes and label styles, with anything that is not a plain number reading as
 * zero. readGeneralSettings is checked to clamp values that would break the window. The shipped
 * layout resources must give a usable general section, place every enabled button inside a 1030 by
 * 662 window, and carry the same keys in [org1], [org2] and [org3].
 */
#include <gtest/gtest.h>

#include <span>

#include "core/shell/layout_config.h"
#include "core/shell/layout_families.h"
#include "resources/embedded.h"

namespace qmtr::shell {
namespace {

// Prefixes the entries with an [org1] header and parses that section, so each test can list bare
// key=value lines.
LayoutSection section(std::string_view entries) {
  return LayoutSection::parse("[org1]\n" + std::string(entries), "org1");
}

TEST(LayoutConfig, IntegersReadZeroUnlessTheTextIsANumber) {
  // Each key probes one reading rule; the expectations below show that only whole decimal text,
  // with surrounding blanks and at most one sign, counts as a number.
  const auto layout = section(
      "Plain=12\nBlanks=  34 \t\nNegative=-1\nPlus=+7\nEmpty=\nWords=abc\nTrailing=12px\n"
      "Huge=99999999999\nHex=0x10\nDouble=+-3\n");
  // Huge reads 0 because 99999999999 does not fit an int; Trailing, Hex and Double read 0 because
  // text remains after the digits or a second sign follows; an absent key also reads 0.
  const std::pair<std::string_view, int> cases[] = {
      {"Plain", 12}, {"Blanks", 34}, {"Negative", -1}, {"Plus", 7}, {"Empty", 0}, {"Words", 0},
      {"Trailing", 0}, {"Huge", 0}, {"Hex", 0}, {"Double", 0}, {"Missing", 0},
  };
  for (const auto& [key, value] : cases) EXPECT_EQ(layout.integer(key), value) << key;
}

TEST(LayoutConfig, IniRulesCaseCommentsAndFirstEntry) {
  // The text opens with a UTF-8 byte order mark and an entry before any header, then comment
  // lines, a header in other case, a key repeated in other case, blanks around key and value, and
  // a second section.
  const auto layout = LayoutSection::parse(
      "\xEF\xBB\xBF"
      "Before=9\r\n"
      "; comment=1\r\n"
      "//Inert=1\r\n"
      "[ORG1]\r\n"
      "size_a=11\r\n"
      "Size_A=99\r\n"
      "  Key1_X = 40  \r\n"
      "[org2]\r\n"
      "Key1_Y=50\r\n",
      "org1");
  // Keys match regardless of case and the first of duplicate keys wins, so size_a=11 beats
  // Size_A=99.
  EXPECT_EQ(layout.integer("Size_A"), 11);
  // Blanks around key and value are trimmed, and section names match regardless of case, since
  // [ORG1] serves a request for org1.
  EXPECT_EQ(layout.integer("KEY1_x"), 40);
  // Entries under [org2] or before the first header lie outside the requested section and read 0.
  EXPECT_EQ(layout.integer("Key1_Y"), 0);
  EXPECT_EQ(layout.integer("Before"), 0);
  // Lines starting with // or ; add no key to the section.
  EXPECT_FALSE(layout.contains("//Inert"));
  EXPECT_FALSE(layout.contains("; comment"));
}

TEST(LayoutConfig, EnableIsOnOnlyForOne) {
  // enabled reads family + "_Enable" and is true only when that reads the integer 1; E shows the
  // leading blank is trimmed, while 2, true and -1 all read as off.
  const auto layout = section("A_Enable=1\nB_Enable=2\nC_Enable=true\nD_Enable=-1\nE_Enable= 1\n");
  EXPECT_TRUE(layout.enabled("A"));
  EXPECT_FALSE(layout.enabled("B"));
  EXPECT_FALSE(layout.enabled("C"));
  EXPECT_FALSE(layout.enabled("D"));
  EXPECT_TRUE(layout.enabled("E"));
  EXPECT_FALSE(layout.enabled("Missing"));
}

TEST(LayoutConfig, ColoursPackAndClampEachComponent) {
  // colour reads the _R, _G and _B keys under one prefix; each component is clamped to 0..255, so
  // 300 becomes 255 and -5 becomes 0, and a missing component reads 0.
  const auto layout = section(
      "Color_B_R=255\nColor_B_G=0\nColor_B_B=0\n"
      "Color_D_R=300\nColor_D_G=-5\nColor_D_B=128\n"
      "Color_G_B=1\n");
  EXPECT_EQ(layout.colour("Color_B").packed(), 0x0000FFu);  // pure red
  EXPECT_EQ(layout.colour("Color_D"), (Rgb{255, 0, 128}));
  // packed puts red in the low byte and blue in the third byte, so blue 1 alone gives 0x010000 and
  // red 255 alone gives 0x0000FF.
  EXPECT_EQ(layout.colour("Color_G").packed(), 0x010000u);
  EXPECT_EQ(layout.colour("Color_Missing"), Rgb{});
}

TEST(LayoutConfig, GeometryAndLabelStyleTakeLongOrShortSpellings) {
  // Sizes come from _Width/_Height or the short _W/_H spellings; Both has both spellings, and the
  // long one wins, giving 10 rather than 20.
  const auto layout = section(
      "DelayTime_X=708\nDelayTime_Y=282\nDelayTime_Width=286\nDelayTime_Height=274\n"
      "PCMacroName_W=190\nPCMacroName_H=440\nBoth_Width=10\nBoth_W=20\n"
      "DPI_Note_Lable_X=236\nDPI_Note_Lable_Y=398\nDPI_Note_Lable_R=1\nDPI_Note_Lable_G=2\n"
      "DPI_Note_Lable_B=3\nDPI_Note_Lable_Size=9\nDPI_Note_Lable_Width=370\n");
  EXPECT_EQ(layout.position("DelayTime"), (Point{708, 282}));
  EXPECT_EQ(layout.width("DelayTime"), 286);
  EXPECT_EQ(layout.height("DelayTime"), 274);
  EXPECT_EQ(layout.width("PCMacroName"), 190);
  EXPECT_EQ(layout.height("PCMacroName"), 440);
  EXPECT_EQ(layout.width("Both"), 10);
  // labelStyle gathers _X/_Y, _R/_G/_B, _Size and _Width under one prefix into a single style.
  const auto note = layout.labelStyle("DPI_Note_Lable");
  EXPECT_EQ(note.position, (Point{236, 398}));
  EXPECT_EQ(note.colour, (Rgb{1, 2, 3}));
  EXPECT_EQ(note.fontSize, 9);
  EXPECT_EQ(note.width, 370);
}

TEST(LayoutConfig, GeneralSettingsClampWhatWouldBreakTheWindow) {
  struct Case {
    std::string_view entries;
    int dpiCount, gun6, gun7;
    StepRulerNumbering numbering;
  };
  // The cases trace the clamps. DPI_Count below 2 becomes 2 and above 15 becomes 15. Gun6_Num and
  // Gun7_Num below 1 become 1, and above 2 and 3 become 2 and 3. Num_Order 0 gives Ascending and 1
  // gives Descending, while -1 and 7 both give Hidden.
  const Case cases[] = {
      {"", 2, 1, 1, StepRulerNumbering::Ascending},  // everything missing reads 0
      {"DPI_Count=1\nGun6_Num=0\nGun7_Num=-4\nNum_Order=1", 2, 1, 1, StepRulerNumbering::Descending},
      {"DPI_Count=8\nGun6_Num=2\nGun7_Num=3\nNum_Order=-1", 8, 2, 3, StepRulerNumbering::Hidden},
      {"DPI_Count=99\nGun6_Num=5\nGun7_Num=4\nNum_Order=7", 15, 2, 3, StepRulerNumbering::Hidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    // Even the empty case gets a section header, so every setting reads as a missing key, that is
    // 0, before clamping.
    const auto settings = readGeneralSettings(LayoutSection::parse("[org]\n" + std::string(c.entries), "org"));
    EXPECT_EQ(settings.dpiCount, c.dpiCount);
    EXPECT_EQ(settings.gun6Entries, c.gun6);
    EXPECT_EQ(settings.gun7Entries, c.gun7);
    EXPECT_EQ(settings.stepRulerNumbering, c.numbering);
  }
}

TEST(LayoutConfig, ShippedGeneralSectionReadsAsDesigned) {
  // loadGeneral reads the general section from the embedded resources; these expectations pin the
  // shipped values, so a change to that resource must be matched here.
  const auto general = LayoutSection::loadGeneral();
  ASSERT_TRUE(general);
  const auto settings = readGeneralSettings(*general);
  EXPECT_FALSE(settings.webEnabled);
  EXPECT_EQ(settings.webPosition, (Point{9400, 16}));
  EXPECT_TRUE(settings.reserveIdentity.matches(0, 0));
  EXPECT_FALSE(settings.reserveIdentity.matches(0xFF, 0xFF));
  EXPECT_EQ(settings.macroFolder, "");
  EXPECT_FALSE(settings.textRolling);
  EXPECT_FALSE(settings.buttonEffect);
  EXPECT_FALSE(settings.gunDisplay);
  EXPECT_EQ(settings.dpiLedStyle, DpiLedStyle::Sliders);
  EXPECT_EQ(settings.gun6Entries, 1);
  EXPECT_EQ(settings.gun7Entries, 1);
  EXPECT_EQ(settings.stepRulerNumbering, StepRulerNumbering::Hidden);
  EXPECT_FALSE(settings.pointerNumbersHidden);
  EXPECT_EQ(settings.dpiCount, 15);
}

TEST(LayoutConfig, ShippedLayoutsShareTheirKeysAndKeepButtonsInsideTheWindow) {
  // This is the bound for every enabled button's position; positions must lie strictly inside it,
  // so 0 on either axis fails too.
  constexpr int kWindowWidth = 1030;
  constexpr int kWindowHeight = 662;
  const auto first = LayoutSection::loadForLanguage(1);
  ASSERT_TRUE(first);
  // Only three layouts are embedded, so language 4 finds none.
  EXPECT_FALSE(LayoutSection::loadForLanguage(4));
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const auto layout = LayoutSection::loadForLanguage(n);
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->enabled("Btn_A3"));  // restore button 2 stays hidden
    // Each slot of both button groups is checked through its layout family, and only when the
    // layout enables it; disabled slots may sit anywhere.
    for (const auto& group : {std::span<const ButtonSlot>(kButtonGroupA), std::span<const ButtonSlot>(kButtonGroupB)}) {
      for (const auto& slot : group) {
        if (!layout->enabled(slot.layoutFamily)) continue;
        const auto at = layout->position(slot.layoutFamily);
        EXPECT_TRUE(at.x > 0 && at.x < kWindowWidth && at.y > 0 && at.y < kWindowHeight) << slot.layoutFamily;
      }
    }
    // Key1 to Key12 must be enabled in every language.
    for (int key = 1; key <= 12; ++key) EXPECT_TRUE(layout->enabled("Key" + std::to_string(key))) << key;
  }
  // What the window reads in one language it reads in all: every key of
  // [org1] is in [org2] and [org3] as well.
  const auto text = [](int n) {
    // A missing resource becomes an empty string, which parses to no entries, so the size checks
    // below fail rather than the lambda.
    const auto bytes = resources::find(layoutSectionName(n));
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string();
  };
  const auto org1 = IniDocument::parse(text(1));
  for (int n = 2; n <= 3; ++n) {
    const auto other = IniDocument::parse(text(n));
    const auto keys = org1.entries("org1");
    // The floor of 900 keys makes a parse that found a nearly empty section fail.
    EXPECT_GT(keys.size(), 900u);
    // Equal counts, together with the per-key lookup below, catch keys the other section has
    // beyond those of org1.
    EXPECT_EQ(other.entries(layoutSectionName(n)).size(), keys.size());
    for (const auto& [key, value] : keys) EXPECT_TRUE(other.value(layoutSectionName(n), key)) << n << " " << key;
  }
}

}  // namespace
}  // namespace qmtr::shell
