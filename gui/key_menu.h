#pragma once
// The cascading key menu on the key page, drawn from the core's menu data:
// the panels are child widgets of the page, built afresh each time the menu
// opens (so they follow the view, the layout switches, the language and the
// macros the mouse holds), placed and shown as `KeyMenuState` says.

#include <QObject>
#include <QRect>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/keys/key_menu.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "gui/key_menu_panel.h"

namespace qmtr::gui {

class KeyMenu : public QObject {
  Q_OBJECT
public:
  explicit KeyMenu(QWidget* page);

  // ShowPnlMain_OnClick: Pnl_Main beside `label` (page coordinates).
  void open(const keys::KeyMenuOptions& options, const std::vector<std::string>& macroNames, const QRect& label,
            const shell::LayoutSection& layout, const shell::LanguageTable& texts);
  void close();  // HideAllMenu
  bool isOpen() const { return state_ && state_->isOpen(); }

  KeyMenuPanel* panel(keys::MenuPanel panel) const;
  // The row of that control name in any panel, for tests and accessibility.
  KeyMenuRow* row(const QString& control) const;

signals:
  void leafChosen(int tag);                 // KeyStatusOnClick
  void macroChosen(int index);              // LB_NameClick
  void keyCombinationChosen();              // Key_AssemblyClick
  void gunPageChosen();                     // Key_FireMacroClick

private:
  void applyStyle(const shell::LayoutSection& layout, const shell::LanguageTable& texts);
  void rowEntered(keys::MenuPanel panel, std::size_t row);
  void rowClicked(keys::MenuPanel panel, std::size_t row);
  void showPanels();
  int deeperWidth(keys::MenuPanel panel) const;
  keys::MenuRect rectOf(const QWidget* widget) const;

  QWidget* page_;
  KeyMenuStyle style_;
  std::optional<keys::KeyMenuState> state_;
  std::map<keys::MenuPanel, KeyMenuPanel*> panels_;
  std::map<keys::MenuPanel, bool> leftward_;  // the panel opened to the left of its parent
};

}  // namespace qmtr::gui
