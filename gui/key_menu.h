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
#include "gui/key_menu_layout.h"
#include "gui/key_menu_panel.h"

namespace qmtr::gui {

class KeyMenu : public QObject {
  Q_OBJECT
public:
  explicit KeyMenu(QWidget* page);

  // ShowPnlMain_OnClick: Pnl_Main beside `label` (page coordinates).
  // `scriptNames` fill the engineer's fire macro list (`LB_Script`).
  void open(const keys::KeyMenuOptions& options, const std::vector<std::string>& macroNames, const QRect& label,
            const shell::LayoutSection& layout, const shell::LanguageTable& texts,
            const std::vector<std::string>& scriptNames = {});
  void close();  // HideAllMenu
  bool isOpen() const { return state_ && state_->isOpen(); }

  KeyMenuPanel* panel(keys::MenuPanel panel) const;
  // The row of that control name in any panel, for tests and accessibility.
  KeyMenuRow* row(const QString& control) const;

signals:
  void leafChosen(int tag);                 // assignButton
  void macroChosen(int index);              // assignStoredMacro
  void scriptChosen(int index);             // LB_ScriptClick: the index-th fire macro in use
  void keyCombinationChosen();              // Key_AssemblyClick
  void gunPageChosen();                     // Key_FireMacroClick

protected:
  // Up and Down move inside a panel, Right (or Return on a category) opens the
  // panel of the row, Left goes back, Esc closes the menu; Return chooses the
  // highlighted row only, so a key menu never chooses anything unseen.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void applyStyle(const shell::LayoutSection& layout, const shell::LanguageTable& texts);
  void rowEntered(keys::MenuPanel panel, std::size_t row);
  void rowClicked(keys::MenuPanel panel, std::size_t row);
  void showPanels();
  void highlight(keys::MenuPanel panel, std::optional<std::size_t> row);
  void keyboardMove(int step);
  void keyboardEnter(bool choose);
  void keyboardBack();
  int deeperWidth(keys::MenuPanel panel) const;
  MenuRect rectOf(const QWidget* widget) const;

  QWidget* page_;
  KeyMenuStyle style_;
  std::optional<keys::KeyMenuState> state_;
  std::map<keys::MenuPanel, KeyMenuPanel*> panels_;
  std::map<keys::MenuPanel, bool> leftward_;  // the panel opened to the left of its parent
  // Where the keyboard is: a panel, its highlighted row (none until a key or
  // the mouse picks one), and how each deeper panel was reached.
  keys::MenuPanel keyPanel_ = keys::MenuPanel::Main;
  std::map<keys::MenuPanel, std::size_t> keyRow_;
  std::map<keys::MenuPanel, std::pair<keys::MenuPanel, std::size_t>> parentOf_;
};

}  // namespace qmtr::gui
