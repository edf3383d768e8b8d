#pragma once
// A skin picture that takes clicks: the tick and radio pictures ("CbS_E" /
// "CbS_D", "RdS_E" / "RdS_D") and the step bars ("Bar1_E" / "Bar1_D"). The
// picture shows the state ("_E" lit, "_D" not); a disabled picture is drawn
// faded and takes no clicks. Its caption is a separate ClickLabel, so the
// layout can place the two apart.

#include <QLabel>
#include <QWidget>

namespace qmtr::gui {

class PictureButton : public QWidget {
  Q_OBJECT
public:
  // `family` "CbS", "RdS" or "Bar1"; `size` the pictures' size.
  PictureButton(const QString& family, QSize size, QWidget* parent = nullptr);

  void setLit(bool lit);
  bool isLit() const { return lit_; }
  QString pictureName() const;  // "CbS_E", ...

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QString family_;
  bool lit_ = false;
};

// A caption that takes clicks when enabled (a level label, the caption of a
// tick or a radio choice).
class ClickLabel : public QLabel {
  Q_OBJECT
public:
  explicit ClickLabel(QWidget* parent = nullptr);

signals:
  void clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace qmtr::gui
