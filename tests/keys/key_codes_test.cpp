/*
 * Checks how menu tags become four-byte key function codes, how codes are named back for display,
 * and the HID usage name table. A shared parameters() fixture supplies the combination bits, AIM
 * step, fire key settings and offset that tag codes draw on. KeyNamingInputs carry the language
 * table, interface type, fire keys and macro list that naming draws on. Codes are compared as
 * eight-digit upper-case hex text.
 */
#include <gtest/gtest.h>

#include "core/keys/key_function_name.h"
#include "core/keys/key_usage_names.h"
#include "core/keys/menu_tags.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {
namespace {

const shell::Languages& languages() {
  static const auto load = shell::Languages::loadBuiltIn();
  return *load.languages;
}

// Each call returns a fresh copy, so a test can change its parameters without affecting the
// others.
CodeParameters parameters() {
  CodeParameters p;
  // The fourth to sixth bits are the ones that appear in the DPI tags: 2000, 2001 and 2002 end in
  // 10, 20 and 40.
  p.combinationBits = {0x08, 0x02, 0x04, 0x10, 0x20, 0x40};
  p.aimStep = 7;
  // Fire key 1's 30 appears as 1E at the end of tag 2100's code, and fire key 2's 0x1234 as the
  // last two bytes of tag 2101's.
  p.fireKeys = {FireKeySetting{3, 30, true}, FireKeySetting{16, 0x1234, true}, FireKeySetting{1, 5, false}};
  p.offset = 0x12;
  return p;
}

TEST(MenuTags, EveryTagGivesItsCode) {
  struct Case {
    int tag;
    const char* code;
  };
  const Case cases[] = {
      {0, "00000000"},    {900, "01010000"},  {901, "01020000"},  {902, "01040008"},  {903, "01080002"},
      {904, "01100004"},  {1000, "05060000"}, {1001, "0E000000"}, {1002, "08000000"}, {1003, "08010000"},
      {1004, "0C000000"}, {1005, "100130FF"}, {1006, "0B8F0000"}, {1007, "00000000"}, {1100, "0300CD00"},
      {1101, "0300B700"}, {1102, "0300B600"}, {1103, "0300B500"}, {1104, "0300E900"}, {1105, "0300EA00"},
      {1106, "0300E200"}, {1200, "03022300"}, {1201, "03022100"}, {1202, "03022400"}, {1203, "03022500"},
      {1204, "03022600"}, {1205, "03022700"}, {1206, "03022A00"}, {1300, "03019400"}, {1301, "03019200"},
      {1302, "03018A00"}, {1303, "02080700"}, {2000, "09000010"}, {2001, "09010020"}, {2002, "09020040"},
      {2100, "0692001E"}, {2101, "069F1234"}, {2102, "06100005"}, {2200, "04010000"}, {2201, "04020000"},
      {2202, "04030000"}, {2300, "07800000"}, {2301, "07810000"}, {2302, "07820000"}, {2303, "07000000"},
      {2400, "0A000000"}, {2401, "0A010000"}, {999, ""},          {-1, ""},
  };
  // Tags with no entry, such as 999 and -1, give empty text.
  for (const auto& c : cases) EXPECT_EQ(CodeTextForMenuTag(c.tag, parameters()), c.code) << c.tag;
  // Every listed tag must produce a code.
  for (const auto& entry : menuTagEntries()) EXPECT_TRUE(CodeForMenuTag(entry.tag, parameters())) << entry.tag;
}

TEST(MenuTags, ProfileSwitchFormsAndTheFireMacroKey) {
  auto p = parameters();
  // With gunDisplay set, profiles 1 and 2 carry F0 and the offset 0x12, while profile 3 keeps its
  // plain code.
  p.gunDisplay = true;
  EXPECT_EQ(CodeTextForMenuTag(tag::kProfile1, p), "07D0F012");
  EXPECT_EQ(CodeTextForMenuTag(tag::kProfile2, p), "07D1F012");
  EXPECT_EQ(CodeTextForMenuTag(tag::kProfile3, p), "07820000");

  CodeOptionControls controls;
  // Colour items 1, 3 and 10 become the high digit 1, 3 and F of the third byte for profiles 1, 2
  // and 3.
  controls.profileColourItems = {1, 3, 10};
  controls.returnToZero = true;
  controls.changeColour = true;
  controls.offset = 0x18;
  p = CollectCodeParameters(controls, p);
  p.fromCombinationSlot = true;
  EXPECT_EQ(CodeTextForMenuTag(tag::kProfile1, p), "07D01018");
  EXPECT_EQ(CodeTextForMenuTag(tag::kProfile2, p), "07D13018");
  EXPECT_EQ(CodeTextForMenuTag(tag::kProfile3, p), "07D2F018");
  // syncLed makes profile 1 use F0 in place of its chosen colour.
  controls.syncLed = true;
  EXPECT_EQ(CodeTextForMenuTag(tag::kProfile1, CollectCodeParameters(controls, p)), "07D0F018");

  p.interfaceType = image::InterfaceType::Flash;
  // Under a Flash interface the Fire Macro Key tag yields no code.
  EXPECT_FALSE(CodeForMenuTag(tag::kFireMacroKey, p));
}

TEST(MenuTags, CollectCodeParametersMapsSelectorItems) {
  CodeOptionControls controls;
  // Item n from 1 to 8 gives bit 1 << (n-1), so 4 gives 0x08 and 8 gives 0x80; 0 and 9 give no
  // bit.
  controls.combinationItems = {0, 1, 2, 4, 8, 9};
  const auto p = CollectCodeParameters(controls);
  EXPECT_EQ(p.combinationBits, (std::array<std::uint8_t, 6>{0x00, 0x01, 0x02, 0x08, 0x80, 0x00}));
  // Lookup goes by the entry name, and an unknown name returns nullptr.
  EXPECT_EQ(findMenuTagByName("cpii")->tag, tag::kDpiUp);
  EXPECT_EQ(findMenuTagByName("Key_WWWHome")->tag, 1200);
  EXPECT_EQ(findMenuTagByName("Wheel"), nullptr);
}

TEST(KeyFunctionName, RulesInOrder) {
  KeyNamingInputs in;
  in.language = &languages().table(1);
  in.interfaceType = image::InterfaceType::I2C;
  in.fireKeys = {FireKeySetting{3, 30, false}, FireKeySetting{3, 30, false}, FireKeySetting{5, 60, false}};
  // The third macro repeats the second's 552 with 0 in the second field, and 10022800 still names
  // "second".
  in.macros = {{512, 40, "first"}, {552, 30, "second"}, {552, 0, "freed"}};
  struct Case {
    const char* code;
    const char* name;
  };
  const Case cases[] = {
      {"00000000", "Key Off"},        {"01010000", "Left Key"},         {"01010001", ""},
      {"01020000", "Right Key"},      {"010400FF", "Middle Key"},       {"01080002", "Backward"},
      {"01100000", "Forward"},        {"01200000", ""},                 {"05FF0000", "AIM Key"},
      {"0E000000", "LED Mode"},       {"08000000", "LED On/Off"},       {"08010000", "Button Effect"},
      {"0C000000", "Report Rate Switch"}, {"100710FF", "Fire Macro Key"}, {"107000FF", "Fire Macro Key"},
      {"100130FF", "Fire Macro Key"}, {"09000008", "DPI Loop"},         {"09010000", "DPI +"},
      {"09020000", "DPI -"},          {"0692001E", "Fire Key1"},        {"0614003C", "Fire Key3"},
      {"06150000", ""},               {"04020000", "Sleep"},            {"0300CD00", "Play/Pause"},
      {"03022A00", "Browser Favorites"}, {"03018A00", "E-mail"},        {"02080700", "Desktop"},
      {"0A010000", "Adjust XY Switch"}, {"0B8F0000", "Fire Macro Off"}, {"07000000", "KB Switch Loop"},
      {"07D0F012", "Office Mode"},    {"07F11018", "Game Mode"},        {"07820000", "Profile 3"},
      {"07830000", ""},               {"02000000", "User-defined"},     {"02010000", "Ctrl"},
      {"02030405", "Ctrl+Shift+A+B"}, {"02043D00", "Alt+F4"},           {"02000405", "A+B"},
      {"02080000", "Win"},            {"0B000100", "AKM Fire"},         {"0B160302", "UZI Fire"},
      {"0B050300", ""},               {"0B170100", ""},                 {"10020000", "first"},
      {"10022800", "second"},         {"10030000", ""},                 {"0D000000", ""},
      {"zz", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFunctionName(c.code, in).text, c.name) << c.code;

  // Without an interface, macro codes get no name.
  in.interfaceType = image::InterfaceType::None;
  EXPECT_EQ(KeyFunctionName("10020000", in).text, "") << "macros need a mouse that plays them";
  in.fireMacroFile.emplace();
  (*in.fireMacroFile)[2] = *KeyFunctionCode::fromText("0B000100");
  (*in.fireMacroFile)[6] = *KeyFunctionCode::fromText("0B0001FF");
  // Entries 2 and 6 of the fire macro file both match, and the name uses entry 6, numbered from 1
  // as Fire Macro7.
  EXPECT_EQ(KeyFunctionName("0B000108", in).text, "Fire Macro7") << "the last match wins";
  EXPECT_EQ(KeyFunctionName("0B010100", in).text, "");
  in.language = &languages().table(3);
  // Names come from whichever language table the inputs point to.
  EXPECT_EQ(KeyFunctionName("01010000", in).text, languages().table(3).text("Str210"));
}

TEST(KeyFunctionName, ReportsTheControlsItDecides) {
  KeyNamingInputs in;
  in.language = &languages().table(1);
  in.fireKeys = {FireKeySetting{3, 30, false}, FireKeySetting{1, 1, false}, FireKeySetting{1, 1, false}};
  const auto fire = KeyFunctionName("0692001E", in);
  // The fire key code reports fire key 1 as ticked; while fire keys are updating, no fireContinue
  // is reported.
  ASSERT_TRUE(fire.fireContinue);
  EXPECT_EQ(fire.fireContinue->fireKey, 1);
  EXPECT_TRUE(fire.fireContinue->ticked);
  in.fireKeysUpdating = true;
  EXPECT_FALSE(KeyFunctionName("0692001E", in).fireContinue);

  struct Case {
    const char* code;
    int profile;
    int item;  // -1: the selector is left alone
  };
  // The third byte's high digit gives the colour item (F gives 10, 3 gives 3, 9 gives 9); A gives
  // none, so the selector is left alone.
  const Case cases[] = {{"07D0F012", 1, 10}, {"07813000", 2, 3}, {"07C29018", 3, 9}, {"0781A000", 2, -1}};
  for (const auto& c : cases) {
    const auto name = KeyFunctionName(c.code, in);
    if (c.item < 0) {
      EXPECT_FALSE(name.profileColour) << c.code;
      continue;
    }
    ASSERT_TRUE(name.profileColour) << c.code;
    EXPECT_EQ(name.profileColour->profile, c.profile) << c.code;
    EXPECT_EQ(name.profileColour->item, c.item) << c.code;
  }
}

TEST(KeyUsageName, FixedNames) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x04, "A"},     {0x1D, "Z"},         {0x1E, "1"},          {0x27, "0"},  {0x2C, "Space bar"},
      {0x3A, "F1"},    {0x45, "F12"},       {0x68, "F13"},        {0x73, "F24"}, {0x62, "0 (numeric pad)"},
      {0x59, "1 (numeric pad)"}, {0x9C, "Clear"}, {0xE3, "Win"}, {0xE7, "Win"}, {0xD1, "Launch_Media_Select"},
      {0x32, ""},      {0x00, ""},          {0xFF, ""},
  };
  // Both Windows usages share the name Win; 0x32 and the ends of the range give empty text.
  for (const auto& [usage, name] : cases) EXPECT_EQ(KeyUsageName(usage), name) << int(usage);
  // Lookup by name ignores case, and "win" maps to E3, the left Windows usage.
  EXPECT_EQ(usageForKeyName("f4"), 0x3D);
  EXPECT_EQ(usageForKeyName("win"), 0xE3);
  EXPECT_FALSE(usageForKeyName("Hyper"));
}

TEST(KeyFunctionCode, TextRoundTrip) {
  // Lower-case hex is accepted and printed in upper case.
  const auto code = KeyFunctionCode::fromText("0b12ff08");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->text(), "0B12FF08");
  // Exactly eight hex digits are required, so empty, short, long, non-hex and leading-space text
  // are rejected.
  for (const char* bad : {"", "0B12FF0", "0B12FF080", "0B12FG08", " B12FF08"}) {
    EXPECT_FALSE(KeyFunctionCode::fromText(bad)) << bad;
  }
}

}  // namespace
}  // namespace qmtr::keys
