/*
 * Builds the cascading key menu's panels from the core's menu description each time it opens,
 * places them on the page and keeps them in step with `KeyMenuState`. Mouse hover and keyboard
 * moves both end in `rowEntered`. It updates the state, the highlight and the position of any
 * panel the row opens, then `showPanels` shows just the panels the state calls visible. Clicks and
 * Return end in `rowClicked`, which turns a row into one of the signals. `keyPanel_`, `keyRow_`
 * and `parentOf_` track where the keyboard is and how it got there, so Left can walk back.
 */
#include "gui/key_menu.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <algorithm>

#include "gui/dialogs/key_entry_window.h"

namespace qmtr::gui {

namespace {

// Used when the layout gives no positive Size_G.
constexpr int kDefaultFontSize = 9;

QColor qtColour(const shell::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// Turns one panel's layout into row contents. Each macro or script list row is named after the
// list and its index ("LB_Name_0", "LB_Name_1", ...) and never shows a chevron. Other panels take
// their rows, captions and categories from the layout.
std::vector<KeyMenuRowContent> rowContents(const keys::MenuPanelLayout& layout, const std::vector<std::string>& macroNames,
                                     const std::vector<std::string>& scriptNames, const shell::LanguageTable& texts) {
  std::vector<KeyMenuRowContent> rows;
  const auto listRows = [&](const char* list, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      rows.push_back({QStringLiteral("%1_%2").arg(QLatin1String(list)).arg(i), qtText(names[i]), false});
    }
    return rows;
  };
  if (layout.panel == keys::MenuPanel::MacroList) return listRows("LB_Name", macroNames);
  if (layout.panel == keys::MenuPanel::ScriptList) return listRows("LB_Script", scriptNames);
  for (const auto& row : layout.rows) {
    // A list row shows no chevron while there is no list to open.
    const bool opensNothing = (row.opens == keys::MenuPanel::MacroList && macroNames.empty()) ||
                              (row.opens == keys::MenuPanel::ScriptList && scriptNames.empty());
    rows.push_back({qtText(row.control), qtText(keys::menuRowCaption(texts, row.captionKey)),
                    row.kind == keys::MenuRowKind::Category && !opensNothing});
  }
  return rows;
}

}  // namespace

KeyMenu::KeyMenu(QWidget* page) : QObject(page), page_(page) {}

void KeyMenu::applyStyle(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  style_.font = QFont(qtText(texts.fontName()));
  style_.font.setPointSize(layout.integer("Size_G") > 0 ? layout.integer("Size_G") : kDefaultFontSize);
  style_.text = qtColour(layout.colour("Color_G"));
  style_.background = qtColour(layout.colour("Color_G_Back"));
  style_.border = qtColour(layout.colour("Color_G_Border"));
  style_.hoverText = qtColour(layout.colour("Color_G_SF"));
  style_.hoverBack = qtColour(layout.colour("Color_G_SP"));
}

void KeyMenu::open(const keys::KeyMenuOptions& options, const std::vector<std::string>& macroNames,
                   const QRect& label, const shell::LayoutSection& layout, const shell::LanguageTable& texts,
                   const std::vector<std::string>& scriptNames) {
  // The old panels are hidden, then deleted. They are children of the page, so clearing the map
  // alone would leave them there.
  close();
  for (auto& [id, panel] : panels_) delete panel;
  panels_.clear();
  // The style must be set before any panel is built. Every panel and row keeps a reference to
  // `style_`, and panel widths are measured in its font.
  applyStyle(layout, texts);

  auto menu = keys::BuildKeyMenu(options);
  for (const auto& each : menu) {
    const auto rows = rowContents(each, macroNames, scriptNames, texts);
    auto* panel = new KeyMenuPanel(menuPanelObjectName(each.panel), rows, style_, page_);
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 150));
    panel->setGraphicsEffect(shadow);
    const auto id = each.panel;
    // A panel reports only row indices. The lambda adds the panel's id, so one handler serves
    // every panel.
    connect(panel, &KeyMenuPanel::rowEntered, this, [this, id](std::size_t row) { rowEntered(id, row); });
    connect(panel, &KeyMenuPanel::rowClicked, this, [this, id](std::size_t row) { rowClicked(id, row); });
    // Every panel's key presses pass through eventFilter, whichever panel holds the focus.
    panel->installEventFilter(this);
    panels_[id] = panel;
  }
  state_.emplace(std::move(menu), !macroNames.empty(), !scriptNames.empty());
  state_->open();

  // Main must be among the built panels, since `at` throws otherwise.
  KeyMenuPanel* main = panels_.at(keys::MenuPanel::Main);
  const auto placed = placeMainPanel({label.x(), label.y(), label.width(), label.height()},
                                           {main->width(), main->height()}, {page_->width(), page_->height()});
  main->move(placed.left, placed.top);
  leftward_.clear();
  // Records whether the main panel landed left of the label. This seeds the leftward rule in
  // rowEntered for its sub-panels.
  leftward_[keys::MenuPanel::Main] = placed.left < label.x();
  keyPanel_ = keys::MenuPanel::Main;
  // No row starts highlighted, so the first Down picks row 0 and the first Up picks the last row.
  keyRow_.clear();
  parentOf_.clear();
  showPanels();
  // Focus on the main panel sends key presses into eventFilter at once.
  main->setFocus(Qt::PopupFocusReason);
}

void KeyMenu::close() {
  if (state_) state_->close();
  bool hadKeyboard = false;
  for (auto& [id, panel] : panels_) {
    // Focus is read before hiding, because hiding a focused widget moves the focus on.
    hadKeyboard = hadKeyboard || panel->hasFocus();
    panel->hide();
  }
  // The keyboard goes back to the window, never on to a command.
  if (hadKeyboard) page_->window()->setFocus(Qt::PopupFocusReason);
}

bool KeyMenu::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses while the menu is open are taken over; every other event goes on as usual.
  if (event->type() != QEvent::KeyPress || !isOpen()) return QObject::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down: keyboardMove(1); break;
    case Qt::Key_Up: keyboardMove(-1); break;
    case Qt::Key_Right: keyboardEnter(false); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: keyboardEnter(true); break;
    case Qt::Key_Left: keyboardBack(); break;
    case Qt::Key_Escape: close(); break;
    default: break;  // every other key stays inside the menu
  }
  // Returning true swallows every key press, handled or not, so none reaches the page behind the
  // menu.
  return true;
}

// Highlights the given row and clears every other row of that panel. With no row, the panel's
// entry leaves `keyRow_`, so the next move starts from an end again.
void KeyMenu::highlight(keys::MenuPanel id, std::optional<std::size_t> row) {
  KeyMenuPanel* owner = panel(id);
  if (owner == nullptr) return;
  for (std::size_t i = 0; i < owner->rows().size(); ++i) owner->rows()[i]->setHighlighted(row && *row == i);
  if (row) {
    keyRow_[id] = *row;
  } else {
    keyRow_.erase(id);
  }
}

void KeyMenu::keyboardMove(int step) {
  KeyMenuPanel* owner = panel(keyPanel_);
  if (owner == nullptr || owner->rows().empty()) return;
  const auto count = static_cast<int>(owner->rows().size());
  const auto found = keyRow_.find(keyPanel_);
  // With nothing highlighted, Down starts before the first row and Up after the last. The double
  // modulo wraps both ways: with 5 rows, Up from row 0 gives ((0-1)%5+5)%5 = 4, and Down from row
  // 4 gives 0.
  const int from = found == keyRow_.end() ? (step > 0 ? -1 : count) : static_cast<int>(found->second);
  const auto row = static_cast<std::size_t>(((from + step) % count + count) % count);
  highlight(keyPanel_, row);
  // Going through rowEntered gives a keyboard move everything hovering does, including placing and
  // showing the row's sub-panel.
  rowEntered(keyPanel_, row);
}

void KeyMenu::keyboardEnter(bool choose) {
  const auto found = keyRow_.find(keyPanel_);
  if (found == keyRow_.end()) return;  // nothing highlighted: nothing chosen
  const auto row = found->second;
  KeyMenuPanel* owner = panel(keyPanel_);
  // The row must still look highlighted. Once the mouse leaves a row its hover is cleared, and
  // Return then does nothing.
  if (owner == nullptr || row >= owner->rows().size() || !owner->rows()[row]->hovered()) return;
  const auto* layout = keys::findPanel(state_->menu(), keyPanel_);
  // Macro and script list rows are never categories. For any other panel, the layout row decides.
  const bool category = keyPanel_ != keys::MenuPanel::MacroList && keyPanel_ != keys::MenuPanel::ScriptList && layout != nullptr && row < layout->rows.size() &&
                        layout->rows[row].kind == keys::MenuRowKind::Category;
  if (!category) {
    if (choose) rowClicked(keyPanel_, row);
    return;
  }
  const auto& opens = layout->rows[row].opens;
  // Only a built child panel that the state shows can be entered; otherwise Right or Return on the
  // category does nothing.
  if (!opens || !state_->visible(*opens) || panel(*opens) == nullptr) return;
  // Remembers the panel and row it came from, so Left can return to that row and highlight it
  // again.
  parentOf_[*opens] = {keyPanel_, row};
  keyPanel_ = *opens;
  highlight(keyPanel_, std::size_t{0});
  rowEntered(keyPanel_, 0);
  panel(keyPanel_)->setFocus(Qt::OtherFocusReason);
}

void KeyMenu::keyboardBack() {
  const auto parent = parentOf_.find(keyPanel_);
  if (parent == parentOf_.end()) return;
  // Clears the highlight on the panel being left, then highlights and re-enters the row that
  // opened it.
  highlight(keyPanel_, std::nullopt);
  keyPanel_ = parent->second.first;
  highlight(keyPanel_, parent->second.second);
  rowEntered(keyPanel_, parent->second.second);
  panel(keyPanel_)->setFocus(Qt::OtherFocusReason);
}

KeyMenuPanel* KeyMenu::panel(keys::MenuPanel panel) const {
  const auto found = panels_.find(panel);
  return found == panels_.end() ? nullptr : found->second;
}

// Searches every panel in turn; the first row with that object name wins.
KeyMenuRow* KeyMenu::row(const QString& control) const {
  for (const auto& [id, panel] : panels_) {
    for (KeyMenuRow* each : panel->rows()) {
      if (each->objectName() == control) return each;
    }
  }
  return nullptr;
}

MenuRect KeyMenu::rectOf(const QWidget* widget) const {
  return {widget->x(), widget->y(), widget->width(), widget->height()};
}

int KeyMenu::deeperWidth(keys::MenuPanel id) const {
  // The widest panel that can still open from this one.
  int widest = 0;
  // Takes the widest built child among the rows of this panel that open another panel. It is 0
  // when there are none, so placement reserves no extra room.
  const auto* layout = keys::findPanel(state_->menu(), id);
  if (layout == nullptr) return 0;
  for (const auto& row : layout->rows) {
    if (!row.opens) continue;
    if (const auto* child = panel(*row.opens)) widest = std::max(widest, child->width());
  }
  return widest;
}

void KeyMenu::rowEntered(keys::MenuPanel id, std::size_t rowIndex) {
  if (!state_ || !state_->isOpen()) return;
  // The state is told first, because `showPanels` at the end reads which panels it now shows.
  state_->hover(id, rowIndex);
  keyPanel_ = id;
  highlight(id, rowIndex);
  const auto* layout = keys::findPanel(state_->menu(), id);
  KeyMenuPanel* parent = panel(id);
  // A category opens its panel beside the hovered row.
  if (layout != nullptr && parent != nullptr && rowIndex < layout->rows.size()) {
    const auto& row = layout->rows[rowIndex];
    KeyMenuPanel* child = row.opens ? panel(*row.opens) : nullptr;
    // A child panel is moved only while the state shows it.
    if (child != nullptr && state_->visible(*row.opens)) {
      auto placed = placeSubPanel(rectOf(parent), rectOf(parent->rows()[rowIndex]),
                                        {child->width(), child->height()}, {page_->width(), page_->height()},
                                        deeperWidth(*row.opens));
      // Once the cascade turns left it keeps going left while it fits, so a
      // deeper panel never lies over the panels it came from.
      bool left = placed.left < parent->x();
      // Example: a parent at x 300 that opened leftward has a 200-wide child. Even if
      // placeSubPanel chose the right side, 300 - 200 = 100 ≥ 0, so the child moves to x 100 and
      // is marked leftward too.
      if (!left && leftward_[id] && parent->x() - child->width() >= 0) {
        placed.left = parent->x() - child->width();
        left = true;
      }
      // Recorded for each child, so that child's own sub-panels follow the same rule.
      leftward_[*row.opens] = left;
      child->move(placed.left, placed.top);
    }
  }
  showPanels();
}

void KeyMenu::rowClicked(keys::MenuPanel id, std::size_t rowIndex) {
  if (!state_ || !state_->isOpen()) return;
  // List rows have no layout row, so the row index itself is the macro or script index.
  if (id == keys::MenuPanel::MacroList) {
    emit macroChosen(static_cast<int>(rowIndex));
    return;
  }
  if (id == keys::MenuPanel::ScriptList) {
    emit scriptChosen(static_cast<int>(rowIndex));
    return;
  }
  const auto* layout = keys::findPanel(state_->menu(), id);
  if (layout == nullptr || rowIndex >= layout->rows.size()) return;
  const auto& row = layout->rows[rowIndex];
  switch (row.kind) {
    case keys::MenuRowKind::Leaf:
      emit leafChosen(row.tag);
      break;
    case keys::MenuRowKind::KeyCombination:
      emit keyCombinationChosen();
      break;
    case keys::MenuRowKind::GunPage:
      emit gunPageChosen();
      break;
    case keys::MenuRowKind::Category:
      break;  // categories open on hover
  }
}

// Sets every panel's visibility from the state each time. Visible panels are raised in the map's
// key order, so later ids end up on top.
void KeyMenu::showPanels() {
  for (auto& [id, panel] : panels_) {
    const bool visible = state_ && state_->visible(id);
    panel->setVisible(visible);
    if (visible) panel->raise();
  }
}

}  // namespace qmtr::gui
