#pragma once
// The key page's AIM DPI slider: a ruler of stops the thumb snaps to.

#include <QWidget>
#include <functional>

namespace qmtr::gui {

// The AIM DPI slider (`slider_AIMDPI`): the skin's ruler and thumb, fifteen
// stops `spacing` pixels apart, value 100 per stop. The thumb snaps to the
// stop nearest the mouse.
class AimSlider : public QWidget {
  Q_OBJECT
public:
  AimSlider(int stops, QWidget* parent);

  void setSpacing(int spacing);
  int spacing() const { return spacing_; }
  void setValue(int value);
  int value() const { return value_; }
  // Where the middle of stop i lies, in the slider.
  int stopX(int stop) const;
  QSize sizeHint() const override;

  std::function<void(int)> moved;     // slider_AIMDPIChange
  std::function<void(int)> released;  // slider_AIMDPIMouseUp

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int valueAt(int x) const;
  void follow(int x);

  int stops_;
  int spacing_ = 20;
  int value_ = 0;
  bool dragging_ = false;
};

}  // namespace qmtr::gui
