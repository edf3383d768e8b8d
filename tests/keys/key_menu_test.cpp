/*
 * Checks the key-assignment menu that BuildKeyMenu lays out from a profile and view flags, and the
 * cascade that KeyMenuState opens and closes as rows are hovered. The first test compares row
 * counts and the positions of named rows across profiles and flags. The second walks hovers down
 * from Main and checks which panels stay visible. The helpers find rows by control name, so the
 * cases check positions rather than whole layouts.
 */
#include <gtest/gtest.h>

#include "core/keys/key_menu.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {
namespace {

// Linear search by control name. The returned pointer points into panel.rows, so it is only valid
// while that layout lives unchanged. Null means no row has that control.
const MenuRow* rowNamed(const MenuPanelLayout& panel, std::string_view control) {
  for (const auto& row : panel.rows) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

// The row's place in its panel; -1 when the view leaves it out.
int rowIndex(const MenuPanelLayout& panel, std::string_view control) {
  const auto* row = rowNamed(panel, control);
  // Subtracting rows.data() turns the pointer into a position, which works because the rows are
  // contiguous. A match on the third row gives 2.
  return row == nullptr ? -1 : static_cast<int>(row - panel.rows.data());
}

TEST(KeyMenu, PanelRowsFollowTheView) {
  struct Case {
    int profile;
    bool gunDisplay;
    bool buttonEffect;
    std::size_t mainRows;
    std::size_t specialRows;
    int buttonEffectRow;  // -1: not shown
  };
  // The table shows that buttonEffect adds one Special row, always last: 10 rows puts Key_BtnEFT
  // at 9, and 13 rows at 12. Profile 1 gives 7 and 9 rows whether or not gunDisplay is set.
  // Profile 2 grows to 8 and 12 only with gunDisplay.
  const Case cases[] = {
      {1, false, false, 7, 9, -1}, {1, true, false, 7, 9, -1},  {1, false, true, 7, 10, 9},
      {2, true, false, 8, 12, -1}, {2, true, true, 8, 13, 12}, {2, false, true, 7, 10, 9},
  };
  for (const auto& c : cases) {
    // The first three Case fields fill the options in order, and the fourth option stays false
    // here.
    const auto menu = BuildKeyMenu({c.profile, c.gunDisplay, c.buttonEffect, false});
    // findPanel's result is dereferenced unchecked, so Main and Special must exist in every case.
    const auto& main = *findPanel(menu, MenuPanel::Main);
    const auto& special = *findPanel(menu, MenuPanel::Special);
    EXPECT_EQ(main.rows.size(), c.mainRows) << c.profile << c.gunDisplay << c.buttonEffect;
    EXPECT_EQ(special.rows.size(), c.specialRows) << c.profile << c.gunDisplay << c.buttonEffect;
    EXPECT_EQ(rowIndex(special, "Key_BtnEFT"), c.buttonEffectRow) << c.profile << c.gunDisplay << c.buttonEffect;
    // Key_FireMacro appears exactly in the cases whose Main panel has 8 rows.
    EXPECT_EQ(rowNamed(main, "Key_FireMacro") != nullptr, c.mainRows == 8);
  }
  const auto profile1 = BuildKeyMenu({1, true, false, false});
  EXPECT_EQ(findPanel(profile1, MenuPanel::Profile)->rows.at(0).tag, 2301) << "the other profile";
  EXPECT_EQ(rowIndex(*findPanel(BuildKeyMenu({2, true, false, false}), MenuPanel::Special), "Key_FireMacroKey"), 9);
  const auto engineer = BuildKeyMenu({2, true, false, true});
  // With the fourth option set, Main lists Key_TLFireMacro and drops Key_FireMacro.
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
  // The hover indices match the controls named in the comments only for this profile 2,
  // gun-display layout.
  EXPECT_TRUE(state.visible(MenuPanel::CPIKey));
  state.hover(MenuPanel::Special, 1);  // Key_Fire
  // Hovering a sibling row replaces the open sub-panel, so one level shows one cascade at a time.
  EXPECT_FALSE(state.visible(MenuPanel::CPIKey));
  EXPECT_TRUE(state.visible(MenuPanel::FireKey));
  state.hover(MenuPanel::Special, 4);  // Key_AIM, a leaf
  // A leaf row closes the open child but keeps its own panel up.
  EXPECT_FALSE(state.visible(MenuPanel::FireKey));
  EXPECT_TRUE(state.visible(MenuPanel::Special));
  state.hover(MenuPanel::Main, 6);  // Key_Macro with no macros stays closed
  EXPECT_FALSE(state.visible(MenuPanel::MacroList));
  // Moving to another Main row closes the whole branch opened under the previous one.
  EXPECT_FALSE(state.visible(MenuPanel::Special));
  state.hover(MenuPanel::Main, 0);
  state.hover(MenuPanel::Main, 5);  // Key_Assembly
  EXPECT_FALSE(state.visible(MenuPanel::MseKey));
  // Key_Assembly leaves MseKey hidden while Main stays shown.
  EXPECT_TRUE(state.visible(MenuPanel::Main));
  state.close();
  EXPECT_FALSE(state.isOpen());
}

}  // namespace
}  // namespace qmtr::keys
