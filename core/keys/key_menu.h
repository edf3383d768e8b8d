#pragma once
// The cascading key menu as data: which panels exist, their rows in order
// with tags and caption keys, which rows show for the view, and which panels
// hovering a row shows or hides. The page draws and places what this says.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qmtr::shell {
class LanguageTable;
}

namespace qmtr::keys {

enum class MenuPanel { Main, MseKey, Special, Media, WWW, MyPC, CPIKey, FireKey, ACPI, Profile, AdjustXY, MacroList, ScriptList };

enum class MenuRowKind {
  Category,        // hovering opens `opens`
  Leaf,            // a click assigns `tag`
  KeyCombination,  // Key_Assembly: a click opens the key-combination dialog
  GunPage,         // Key_FireMacro: a click opens the gun page
};

struct MenuRow {
  std::string_view control;     // "Key_Left"
  MenuRowKind kind = MenuRowKind::Leaf;
  int tag = 0;
  std::string_view captionKey;  // "Str210"
  std::optional<MenuPanel> opens;
};

struct MenuPanelLayout {
  MenuPanel panel = MenuPanel::Main;
  int level = 0;             // 0 the main panel, 1 its sub-panels, 2 theirs
  std::vector<MenuRow> rows; // the rows shown, top to bottom
};

struct KeyMenuOptions {
  int profileView = 1;        // the profile the page shows, 1 or 2
  bool gunDisplay = false;    // the build shows the gun keys
  bool buttonEffect = false;  // the build offers the button-effect key
  bool engineer = false;      // opened from the engineer page
};

// The panels with the rows shown for these options (the lists have no rows:
// the macro names and the fire macro names fill them).
std::vector<MenuPanelLayout> BuildKeyMenu(const KeyMenuOptions& options);
const MenuPanelLayout* findPanel(const std::vector<MenuPanelLayout>& menu, MenuPanel panel);

// A row's caption: " " + "Str200" + " " + its text. The caption a chosen
// item gives its button is the text alone (the language text of its key).
std::string menuRowCaption(const shell::LanguageTable& language, std::string_view captionKey);

// Which panels are showing while the menu is open.
class KeyMenuState {
 public:
  explicit KeyMenuState(std::vector<MenuPanelLayout> menu, bool hasMacros, bool hasFireMacros);

  void open();   // only the main panel
  void close();  // HideAllMenu
  // The mouse entered `row` of `panel`.
  void hover(MenuPanel panel, std::size_t row);

  bool isOpen() const { return !visible_.empty(); }
  bool visible(MenuPanel panel) const { return visible_.contains(panel); }
  const std::vector<MenuPanelLayout>& menu() const { return menu_; }

 private:
  void hideFromLevel(int level);

  std::vector<MenuPanelLayout> menu_;
  bool hasMacros_;
  bool hasFireMacros_;
  std::set<MenuPanel> visible_;
};

}  // namespace qmtr::keys
