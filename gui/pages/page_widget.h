#pragma once
// One of the seven pages (`gbPage1` ... `gbPage7`): the full size of the
// window, painted with its background picture; dragging the background moves
// the frameless window.

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"

namespace qmtr::gui {

class PageWidget : public QWidget {
  Q_OBJECT
public:
  PageWidget(int number, QWidget* parent);

  int number() const { return number_; }

  // Lays the page out and captions it for a language (at start and on every
  // language change). Plain pages have nothing to lay out.
  virtual void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts);
  // The page was opened by its page button ("Main", "Switch", "Fixed", "Adv", ...).
  virtual void opened(const QString& family);
  void setBackground(const QString& pictureName);
  const QString& background() const { return background_; }

  // The logo in the sidebar: a double-click there unlocks, a press does not drag.
  static constexpr QRect kLogoArea{24, 8, 162, 56};

signals:
  void logoDoubleClicked();
  void backgroundDoubleClicked();  // anywhere else on the page's own background

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  int number_;
  QString background_;
  QPoint dragOffset_;
  bool manualDrag_ = false;
};

}  // namespace qmtr::gui
