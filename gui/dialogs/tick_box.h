#pragma once
// A skinned tick: the picture "CbS_E" (ticked) or "CbS_D" (not) with a
// caption beside it, clicked as one. The key page's combination options and
// the key-combination dialog's modifier boxes are these.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QWidget>

namespace qmtr::gui {

class TickBox : public QWidget {
  Q_OBJECT
public:
  explicit TickBox(QWidget* parent = nullptr);

  void setTicked(bool ticked);
  bool isTicked() const { return ticked_; }
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  void setCaptionStyle(const QFont& font, const QColor& colour, const QColor& hoverColour);
  // The picture's top-left corner on the parent, and where the caption stands
  // relative to it (its width; 0 fits the text).
  void place(QPoint picture, QPoint captionOffset, int captionWidth);
  QRect pictureRect() const;

signals:
  // The user clicked; the owner decides what the tick shows afterwards.
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void relayout();

  bool ticked_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  QString caption_;
  QFont font_;
  QColor colour_{226, 232, 240};
  QColor hoverColour_{255, 255, 255};
  QPoint picture_;
  QPoint captionOffset_{24, 0};
  int captionWidth_ = 0;
  QPoint pictureInWidget_;
  QRect captionInWidget_;
};

}  // namespace qmtr::gui
