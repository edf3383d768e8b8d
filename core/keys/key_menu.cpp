/*
 * Describes the cascading key menu as plain data and tracks which panels are showing. BuildKeyMenu
 * picks each panel's rows for the view options and gives each panel a depth level. KeyMenuState
 * takes that list together with whether the macro and fire macro lists have entries. open shows
 * the main panel, each hover hides deeper panels and may show one, and close clears everything.
 */
#include "core/keys/key_menu.h"

#include <algorithm>

#include "core/keys/menu_tags.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {

namespace {

// Takes the control name and caption key from the menu tag table, so a leaf's tag must be listed
// there.
MenuRow leaf(int tagValue) {
  const auto* entry = findMenuTag(tagValue);
  return {entry->control, MenuRowKind::Leaf, tagValue, entry->captionKey, std::nullopt};
}

MenuRow category(std::string_view control, int tagValue, std::string_view captionKey, MenuPanel opens) {
  return {control, MenuRowKind::Category, tagValue, captionKey, opens};
}

MenuPanelLayout panel(MenuPanel id, int level, std::vector<MenuRow> rows) { return {id, level, std::move(rows)}; }

// Inclusive on both ends and relies on the tags in between being consecutive.
std::vector<MenuRow> leaves(int first, int last) {
  std::vector<MenuRow> rows;
  for (int t = first; t <= last; ++t) rows.push_back(leaf(t));
  return rows;
}

// Must agree with the levels given to panel() below, because hideFromLevel uses these values and
// not the stored ones; the two list panels and first-level panels fall to 1.
int levelOf(MenuPanel panel) {
  switch (panel) {
    case MenuPanel::Main: return 0;
    case MenuPanel::CPIKey:
    case MenuPanel::FireKey:
    case MenuPanel::ACPI:
    case MenuPanel::Profile:
    case MenuPanel::AdjustXY: return 2;
    default: return 1;
  }
}

}  // namespace

std::vector<MenuPanelLayout> BuildKeyMenu(const KeyMenuOptions& options) {
  // The gun rows appear only for profile view 2 with gun display on.
  const bool gunView = options.profileView == 2 && options.gunDisplay;
  std::vector<MenuRow> main{
      category("Key_Standard", 1, "Str201", MenuPanel::MseKey),
      category("Key_Special", 2, "Str202", MenuPanel::Special),
      category("Key_Media", 3, "Str203", MenuPanel::Media),
      category("Key_WWW", 4, "Str204", MenuPanel::WWW),
      category("Key_MyPC", 5, "Str207", MenuPanel::MyPC),
      {"Key_Assembly", MenuRowKind::KeyCombination, 0, "Str205", std::nullopt},
      category("Key_Macro", 6, "Str206", MenuPanel::MacroList),
  };
  // Engineer mode takes precedence, giving the script-list category in place of the gun page row
  // even when gunView is true.
  if (options.engineer) {
    main.push_back(category("Key_TLFireMacro", 13, "Str208", MenuPanel::ScriptList));
  } else if (gunView) {
    main.push_back({"Key_FireMacro", MenuRowKind::GunPage, 11, "Str208", std::nullopt});
  }

  std::vector<MenuRow> special{
      category("Key_CPIKey", 7, "Str220", MenuPanel::CPIKey),
      category("Key_Fire", 8, "Str230", MenuPanel::FireKey),
      category("Key_ACPIKey", 9, "Str240", MenuPanel::ACPI),
      category("Key_ProfileKey", 10, "Str250", MenuPanel::Profile),
      leaf(tag::kAim), leaf(tag::kLedMode), leaf(tag::kLedSwitch), leaf(tag::kReportRate), leaf(tag::kKeyOff),
  };
  // The gun rows go after the fixed special leaves and before the button-effect leaf.
  if (gunView) {
    special.push_back(leaf(tag::kFireMacroKey));
    special.push_back(leaf(tag::kFireMacroOff));
    special.push_back(category("Key_AdjustXY", 12, "Str267", MenuPanel::AdjustXY));
  }
  if (options.buttonEffect) special.push_back(leaf(tag::kButtonEffect));

  // findPanel returns the first panel with a given id, so each id appears once.
  std::vector<MenuPanelLayout> menu;
  menu.push_back(panel(MenuPanel::Main, 0, std::move(main)));
  menu.push_back(panel(MenuPanel::MseKey, 1, leaves(tag::kLeft, tag::kForward)));
  menu.push_back(panel(MenuPanel::Special, 1, std::move(special)));
  menu.push_back(panel(MenuPanel::Media, 1, leaves(tag::kPlayPause, tag::kMute)));
  menu.push_back(panel(MenuPanel::WWW, 1, leaves(tag::kWwwHome, tag::kWwwFavorites)));
  menu.push_back(panel(MenuPanel::MyPC, 1, {leaf(tag::kComputer), leaf(tag::kCalculator), leaf(tag::kDesktop)}));
  menu.push_back(panel(MenuPanel::CPIKey, 2, leaves(tag::kDpiLoop, tag::kDpiDown)));
  menu.push_back(panel(MenuPanel::FireKey, 2, leaves(tag::kFire1, tag::kFire3)));
  menu.push_back(panel(MenuPanel::ACPI, 2, {leaf(tag::kPowerDown), leaf(tag::kSleep)}));
  // The profile keys offer the other profile only.
  menu.push_back(panel(MenuPanel::Profile, 2,
                       {leaf(options.profileView == 2 ? tag::kProfile1 : tag::kProfile2)}));
  menu.push_back(panel(MenuPanel::AdjustXY, 2, leaves(tag::kAdjustXYFn, tag::kAdjustXYSwitch)));
  // The list panels start empty, and the caller fills them with names.
  menu.push_back({MenuPanel::MacroList, 1, {}});
  menu.push_back({MenuPanel::ScriptList, 1, {}});
  return menu;
}

const MenuPanelLayout* findPanel(const std::vector<MenuPanelLayout>& menu, MenuPanel panel) {
  const auto found = std::ranges::find(menu, panel, &MenuPanelLayout::panel);
  return found == menu.end() ? nullptr : &*found;
}

std::string menuRowCaption(const shell::LanguageTable& language, std::string_view captionKey) {
  return " " + std::string(language.text("Str200")) + " " + std::string(language.text(captionKey));
}

KeyMenuState::KeyMenuState(std::vector<MenuPanelLayout> menu, bool hasMacros, bool hasFireMacros)
    : menu_(std::move(menu)), hasMacros_(hasMacros), hasFireMacros_(hasFireMacros) {}

// Resets to the main panel alone, dropping whatever was showing before.
void KeyMenuState::open() { visible_ = {MenuPanel::Main}; }

void KeyMenuState::close() { visible_.clear(); }

// Removes every visible panel at or below the given depth, so hiding level 1 leaves only the main
// panel.
void KeyMenuState::hideFromLevel(int level) {
  std::erase_if(visible_, [level](MenuPanel panel) { return levelOf(panel) >= level; });
}

// Ignored when the menu is closed, the panel is unknown or the row index is out of range. For
// example, hovering Key_CPIKey in Special (level 1) hides every level-2 panel and then shows
// CPIKey.
void KeyMenuState::hover(MenuPanel panelId, std::size_t rowIndex) {
  const auto* layout = findPanel(menu_, panelId);
  if (!isOpen() || layout == nullptr || rowIndex >= layout->rows.size()) return;
  const auto& row = layout->rows[rowIndex];
  switch (row.kind) {
    case MenuRowKind::Category: {
      hideFromLevel(layout->level + 1);
      // An empty macro or script list stays hidden, though the deeper panels are still cleared.
      const bool listIsEmpty = (row.opens == MenuPanel::MacroList && !hasMacros_) ||
                               (row.opens == MenuPanel::ScriptList && !hasFireMacros_);
      if (row.opens && !listIsEmpty) visible_.insert(*row.opens);
      break;
    }
    case MenuRowKind::KeyCombination:
    case MenuRowKind::GunPage:
      // These main-panel rows open dialogs, so every sub-panel closes.
      hideFromLevel(1);
      break;
    case MenuRowKind::Leaf:
      // A leaf in Special hides Special's open sub-panels, while leaves in other panels change
      // nothing.
      if (panelId == MenuPanel::Special) hideFromLevel(2);
      break;
  }
}

}  // namespace qmtr::keys
