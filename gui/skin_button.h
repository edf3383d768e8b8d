#pragma once
// A skinned button: a picture in three states ("_01" normal, "_02" under the
// mouse, "_03" selected or pressed) with a caption drawn on top. Every page
// and command button of the window is one of these; the layout places them.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace qmtr::gui {

class SkinButton : public QWidget {
  Q_OBJECT
public:
  SkinButton(const QString& pictureFamily, QWidget* parent = nullptr);

  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setCaptionStyle(const QFont& normalFont, const QColor& normalColour, const QFont& selectedFont,
                       const QColor& selectedColour);
  const QString& pictureFamily() const { return family_; }
  QSize sizeHint() const override;

signals:
  void clicked();
  void hoverStarted();
  void hoverEnded();

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QString family_;
  QString caption_;
  bool selected_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  QFont normalFont_;
  QFont selectedFont_;
  QColor normalColour_{203, 213, 225};
  QColor selectedColour_{56, 189, 248};
};

}  // namespace qmtr::gui
