#pragma once
// A DPI level drawn as a row of step bars instead of a slider (the layout's
// progress-bar style): one "Bar1" picture per DPI value, `spacing` pixels
// apart, lit from the first up to the value the level holds. A click on bar
// k asks for value k; the page sends it as a slider release would.

#include <QWidget>

namespace qmtr::gui {

class DpiBars : public QWidget {
  Q_OBJECT
public:
  static constexpr QSize kBarSize{12, 24};

  explicit DpiBars(QWidget* parent = nullptr);

  // `count` bars, `spacing` pixels from one bar's left edge to the next.
  void setBars(int count, int spacing);
  // Bars 0 .. index lit; -1 lights none.
  void setValueIndex(int index);
  int valueIndex() const { return index_; }
  int count() const { return count_; }
  // Where bar k (0-based) stands, for clicks and tests.
  QRect barRect(int k) const;

signals:
  void chosen(int index);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int count_ = 0;
  int spacing_ = kBarSize.width();
  int index_ = -1;
};

}  // namespace qmtr::gui
