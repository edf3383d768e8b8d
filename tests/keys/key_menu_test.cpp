#include <gtest/gtest.h>

#include "core/keys/key_menu.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {
namespace {

const MenuRow* rowNamed(const MenuPanelLayout& panel, std::string_view control) {
  for (const auto& row : panel.rows) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

TEST(KeyMenu, PanelHeightsAndRowsFollowTheView) {
  struct Case {
    int profile;
    bool gunDisplay;
    bool buttonEffect;
    int mainHeight;
    int specialHeight;
    int buttonEffectTop;  // 0: not shown
  };
  const Case cases[] = {
      {1, false, false, 170, 218, 0}, {1, true, false, 170, 218, 0}, {1, false, true, 170, 242, 217},
      {2, true, false, 194, 290, 0},  {2, true, true, 194, 314, 289}, {2, false, true, 170, 242, 217},
  };
  for (const auto& c : cases) {
    const auto menu = BuildKeyMenu({c.profile, c.gunDisplay, c.buttonEffect, false});
    const auto& main = *findPanel(menu, MenuPanel::Main);
    const auto& special = *findPanel(menu, MenuPanel::Special);
    EXPECT_EQ(main.height, c.mainHeight) << c.profile << c.gunDisplay << c.buttonEffect;
    EXPECT_EQ(special.height, c.specialHeight) << c.profile << c.gunDisplay << c.buttonEffect;
    const auto* effect = rowNamed(special, "Key_BtnEFT");
    EXPECT_EQ(effect ? effect->top : 0, c.buttonEffectTop) << c.profile << c.gunDisplay << c.buttonEffect;
    EXPECT_EQ(rowNamed(main, "Key_FireMacro") != nullptr, c.mainHeight == 194);
  }
  const auto profile1 = BuildKeyMenu({1, true, false, false});
  EXPECT_EQ(findPanel(profile1, MenuPanel::Profile)->rows.at(0).tag, 2301) << "the other profile";
  EXPECT_EQ(rowNamed(*findPanel(BuildKeyMenu({2, true, false, false}), MenuPanel::Special), "Key_FireMacroKey")->top, 217);
  const auto engineer = BuildKeyMenu({2, true, false, true});
  EXPECT_TRUE(rowNamed(*findPanel(engineer, MenuPanel::Main), "Key_TLFireMacro"));
  EXPECT_FALSE(rowNamed(*findPanel(engineer, MenuPanel::Main), "Key_FireMacro"));

  const auto load = shell::Languages::loadBuiltIn();
  EXPECT_EQ(menuRowCaption(load.languages->table(1), "Str210"), " \xE2\x80\xA2 Left Key");
}

TEST(KeyMenu, HoverShowsAndHidesTheCascade) {
  KeyMenuState state(BuildKeyMenu({2, true, false, false}), false, false);
  state.open();
  state.hover(MenuPanel::Main, 1);  // Key_Special
  state.hover(MenuPanel::Special, 0);  // Key_CPIKey
  EXPECT_TRUE(state.visible(MenuPanel::CPIKey));
  state.hover(MenuPanel::Special, 1);  // Key_Fire
  EXPECT_FALSE(state.visible(MenuPanel::CPIKey));
  EXPECT_TRUE(state.visible(MenuPanel::FireKey));
  state.hover(MenuPanel::Special, 4);  // Key_AIM, a leaf
  EXPECT_FALSE(state.visible(MenuPanel::FireKey));
  EXPECT_TRUE(state.visible(MenuPanel::Special));
  state.hover(MenuPanel::Main, 6);  // Key_Macro with no macros stays closed
  EXPECT_FALSE(state.visible(MenuPanel::MacroList));
  EXPECT_FALSE(state.visible(MenuPanel::Special));
  state.hover(MenuPanel::Main, 0);
  state.hover(MenuPanel::Main, 5);  // Key_Assembly
  EXPECT_FALSE(state.visible(MenuPanel::MseKey));
  EXPECT_TRUE(state.visible(MenuPanel::Main));
  state.close();
  EXPECT_FALSE(state.isOpen());
}

TEST(KeyMenu, PlacementStaysInsideTheWindow) {
  const MenuSize window{1030, 662};
  EXPECT_EQ(placeMainPanel({100, 100, 80, 20}, {150, 170}, window), (MenuRect{140, 110, 150, 170}));
  EXPECT_EQ(placeMainPanel({900, 600, 80, 20}, {150, 170}, window), (MenuRect{790, 440, 150, 170}));
  const MenuRect parent{600, 500, 150, 218};
  const MenuRect row{0, 25, 148, 24};
  EXPECT_EQ(placeSubPanel(parent, row, {150, 74}, window), (MenuRect{750, 525, 150, 74}));
  EXPECT_EQ(placeSubPanel(parent, row, {150, 170}, window), (MenuRect{750, 379, 150, 170}));
  EXPECT_EQ(placeSubPanel(parent, row, {150, 74}, window, 150), (MenuRect{450, 525, 150, 74}));
}

}  // namespace
}  // namespace qmtr::keys
