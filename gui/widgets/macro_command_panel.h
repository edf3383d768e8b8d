#pragma once
// A right-click panel of the macro page: a column of commands shown at the
// pointer over the page. Each command hides the panel before it runs.

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPushButton>
#include <functional>
#include <vector>

namespace qmtr::gui {

class MacroCommandPanel : public QFrame {
  Q_OBJECT
public:
  MacroCommandPanel(const QString& objectName, QWidget* page);

  // A command row named `control` ("Btn_NewMacro"), captioned later.
  QPushButton* addCommand(const QString& control, std::function<void()> run);
  void setLook(const QFont& font, const QColor& text, const QColor& background, const QColor& border,
               const QColor& highlight, int width, int rowHeight);
  // Shows the panel with its top-left corner at `pagePos`, moved up by its
  // own height when it would pass the bottom of the page.
  void showAt(QPoint pagePos);
  QPushButton* command(const QString& control) const;

private:
  std::vector<QPushButton*> commands_;
};

}  // namespace qmtr::gui
