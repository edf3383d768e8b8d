#pragma once
// The one skinned slider of the settings pages (DPI levels, pointer settings,
// lighting step): the "Slider_Ruler" groove stretched between its 4-pixel
// ends, the part up to the thumb lit in the accent colour, and the
// "Slider_Thumb" knob. Its values run 100 per stop, the pages' ruler unit,
// with the stops evenly spaced along the track.
//
// It decides nothing. It reports a drag (the value under the mouse) and a
// release (where the button came up, in track pixels); the page asks the
// core what that means and shows the value the core settled on.

#include <QWidget>

namespace qmtr::gui {

class SkinSlider : public QWidget {
  Q_OBJECT
public:
  static constexpr int kThumbSize = 20;
  static constexpr int kUnit = 100;  // slider value of one stop

  explicit SkinSlider(QWidget* parent = nullptr);

  // `stops` stops `spacing` pixels apart; values 0 .. `maximum` (a maximum
  // past the last stop rests the thumb at the end of the track).
  void setRuler(int stops, int spacing, int maximum);
  int stops() const { return stops_; }
  int spacing() const { return spacing_; }
  int maximum() const { return maximum_; }
  int trackWidth() const { return (stops_ - 1) * spacing_; }
  // Stop 0 stands this far into the widget (half a thumb), so a layout
  // position meant for stop 0 places the widget at position - trackStart().
  static constexpr int trackStart() { return kThumbSize / 2; }
  // Where stop i stands, in widget pixels.
  int stopX(int stop) const { return trackStart() + stop * spacing_; }
  // Where value v puts the thumb's centre, in widget pixels.
  int thumbX(int value) const;

  // Sets the thumb without a signal.
  void setValue(int value);
  int value() const { return value_; }
  bool dragging() const { return dragging_; }

  QSize sizeHint() const override;

signals:
  // The button is held and the thumb was moved to this value.
  void dragged(int value);
  // The button came up `trackX` pixels along the track (before stop 0 or
  // past the last stop when the mouse left the track).
  void released(int trackX);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int valueAt(int trackX) const;

  int stops_ = 2;
  int spacing_ = 100;
  int maximum_ = kUnit;
  int value_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
  int pressX_ = 0;
};

}  // namespace qmtr::gui
