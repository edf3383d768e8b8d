#pragma once
// One of the seven pages (`gbPage1` ... `gbPage7`): the full size of the
// window, painted with its background picture; dragging the background moves
// the frameless window.

#include <QPoint>
#include <QWidget>

namespace qmtr::gui {

class PageWidget : public QWidget {
  Q_OBJECT
public:
  PageWidget(int number, QWidget* parent);

  int number() const { return number_; }
  void setBackground(const QString& pictureName);
  const QString& background() const { return background_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int number_;
  QString background_;
  QPoint dragOffset_;
  bool manualDrag_ = false;
};

}  // namespace qmtr::gui
