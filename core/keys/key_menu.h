#pragma once
// The cascading key menu as data: which panels exist, their rows in order
// with tags and caption keys, which rows show for the view, the panels'
// heights, where a panel opens, and which panels hovering a row shows or
// hides. The page draws what this says.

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

inline constexpr int kMenuRowHeight = 24;
inline constexpr int kMenuRowFirstTop = 1;   // row i stands at 1 + 24 i
inline constexpr int kMenuPanelBorder = 2;   // a panel is 24 per row + 2 high
inline constexpr int kSubPanelGap = 2;       // a sub-panel opens 2 pixels right of its row

struct MenuRow {
  std::string_view control;     // "Key_Left"
  MenuRowKind kind = MenuRowKind::Leaf;
  int tag = 0;
  std::string_view captionKey;  // "Str210"
  std::optional<MenuPanel> opens;
  int top = 0;                  // within the panel
};

struct MenuPanelLayout {
  MenuPanel panel = MenuPanel::Main;
  std::string_view control;  // "Pnl_Main"
  int level = 0;             // 0 the main panel, 1 its sub-panels, 2 theirs
  std::vector<MenuRow> rows; // the rows shown, top to bottom
  int height = 0;
};

struct KeyMenuOptions {
  int profileView = 1;        // rb_1 / rb_2
  bool gunDisplay = false;    // "GD_Enable"
  bool buttonEffect = false;  // "BE_Enable"
  bool engineer = false;      // opened from the engineer page
};

// The panels with the rows shown for these options (the lists have no rows:
// the macro names and the fire macro names fill them).
std::vector<MenuPanelLayout> BuildKeyMenu(const KeyMenuOptions& options);
const MenuPanelLayout* findPanel(const std::vector<MenuPanelLayout>& menu, MenuPanel panel);

// A row's caption: " " + "Str200" + " " + its text. The caption a chosen
// item gives its button is the text alone (the language text of its key).
std::string menuRowCaption(const shell::LanguageTable& language, std::string_view captionKey);

struct MenuRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const MenuRect&, const MenuRect&) = default;
};
struct MenuSize {
  int width = 0;
  int height = 0;
};

// Where Pnl_Main opens beside the clicked label of the key page.
MenuRect placeMainPanel(const MenuRect& label, MenuSize panel, MenuSize window);
// Where a sub-panel opens beside its row (`row` within `parent`). It opens
// to the right unless it, and the widest panel that can still open from it
// (`deeperWidth`), would run past the window's right edge; then to the left.
MenuRect placeSubPanel(const MenuRect& parent, const MenuRect& row, MenuSize panel, MenuSize window,
                       int deeperWidth = 0);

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
