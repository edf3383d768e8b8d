#pragma once
// Lies over the pages while no mouse is read: the pages beneath show the
// built-in defaults, which must never pass for the mouse's settings, so they
// are dimmed, take no click or key, and a note says why. The command buttons
// stay above it. Dragging it moves the window, like a page background.

#include <QWidget>

namespace qmtr::gui {

class ConnectionVeil : public QWidget {
  Q_OBJECT
public:
  explicit ConnectionVeil(QWidget* window);

  void setNote(const QString& title, const QString& text, const QFont& font);
  // Where the note stands (the pages' content, right of the command buttons).
  void setNoteArea(const QRect& area);
  QString title() const { return title_; }
  QString text() const { return text_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QString title_;
  QString text_;
  QFont font_;
  QRect area_;
};

}  // namespace qmtr::gui
