/*
 * Builds a hidden frame holding a vertical column of flat push buttons, one per added command.
 * setLook styles the frame and all its buttons through one style sheet keyed on the frame's object
 * name, and showAt places the frame inside its parent page. Each button's click hides the panel
 * and then runs the callback stored with it.
 */
#include "gui/widgets/macro_command_panel.h"

#include <QVBoxLayout>
#include <algorithm>

namespace qmtr::gui {

MacroCommandPanel::MacroCommandPanel(const QString& objectName, QWidget* page) : QFrame(page) {
  setObjectName(objectName);
  auto* column = new QVBoxLayout(this);
  // The 1-pixel margin keeps the buttons inside the 1px border that setLook draws.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  hide();
}

QPushButton* MacroCommandPanel::addCommand(const QString& control, std::function<void()> run) {
  auto* button = new QPushButton(this);
  button->setObjectName(control);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  // The callback is moved into this lambda, so each button carries its own; hide comes before run,
  // so the panel is already hidden while the command runs.
  connect(button, &QPushButton::clicked, this, [this, run = std::move(run)] {
    hide();
    run();
  });
  layout()->addWidget(button);
  commands_.push_back(button);
  return button;
}

void MacroCommandPanel::setLook(const QFont& font, const QColor& text, const QColor& background,
                                const QColor& border, const QColor& highlight, int width, int rowHeight) {
  // Selecting by QFrame#name keeps the background and border rule on this frame alone; disabled
  // commands reuse the border colour (%3) for their text.
  setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 4px; }"
                               "QPushButton { color: %4; background: transparent; border: none; text-align: left;"
                               " padding: 0 10px; }"
                               "QPushButton:hover { background: %5; }"
                               "QPushButton:disabled { color: %3; }")
                    .arg(objectName(), background.name(), border.name(), text.name(), highlight.name()));
  // Only buttons added before this call get the font and fixed row height; commands added later
  // keep their defaults until setLook runs again.
  for (QPushButton* button : commands_) {
    button->setFont(font);
    button->setFixedHeight(rowHeight);
  }
  setFixedWidth(width);
  adjustSize();
}

void MacroCommandPanel::showAt(QPoint pagePos) {
  adjustSize();
  const QWidget* page = parentWidget();
  if (pagePos.y() + height() > page->height()) pagePos.ry() -= height();
  // The x is pulled left so the right edge stays at or inside the page, e.g. a page 400 wide and a
  // panel 150 wide turn x 300 into 250.
  pagePos.rx() = std::min(pagePos.x(), page->width() - width());
  move(pagePos);
  show();
  raise();
}

QPushButton* MacroCommandPanel::command(const QString& control) const {
  // The first button whose object name matches wins; nullptr when none does.
  const auto found = std::ranges::find_if(commands_, [&](QPushButton* b) { return b->objectName() == control; });
  return found == commands_.end() ? nullptr : *found;
}

}  // namespace qmtr::gui
