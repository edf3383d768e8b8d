#pragma once
// A colour swatch: the colour painted inside the "Col_F" frame (hollow at
// x 3-27, y 3-17). A click asks for a new colour; `chooseColour` opens the
// system colour dialog, or hands the question to a test hook.

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

namespace qmtr::gui {

class ColourSwatch : public QWidget {
  Q_OBJECT
public:
  explicit ColourSwatch(QWidget* parent = nullptr);

  void setColour(const QColor& colour);
  const QColor& colour() const { return colour_; }

  // The colour dialog: the chosen colour, or nothing when it was cancelled.
  static std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial, const QString& title);
  // Tests answer the dialog here instead of showing it.
  static std::function<std::optional<QColor>(const QColor& initial)>& testHook();

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QColor colour_{Qt::black};
};

}  // namespace qmtr::gui
