#pragma once
// One panel of the cascading key menu (`Pnl_Main`, `Pnl_Special`, ... or the
// macro list `LB_Name`): rows of 24 pixels under a one-pixel border. A row
// under the mouse turns opaque in the hover colours; a category row shows a
// chevron for the panel it opens.

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

namespace qmtr::gui {

struct KeyMenuStyle {
  QFont font;
  QColor text;         // Color_G
  QColor background;   // Color_G_Back
  QColor border;       // Color_G_Border
  QColor hoverText;    // Color_G_SF
  QColor hoverBack;    // Color_G_SP
};

struct KeyMenuRowContent {
  QString control;  // the row's control name, "Key_Left"
  QString caption;  // " • Left Key"
  bool category = false;
};

class KeyMenuRow : public QWidget {
  Q_OBJECT
public:
  KeyMenuRow(const KeyMenuRowContent& row, const KeyMenuStyle& style, QWidget* parent);
  const QString& caption() const { return caption_; }
  bool hovered() const { return hovered_; }
  // The keyboard's row looks exactly like the mouse's.
  void setHighlighted(bool highlighted);

signals:
  void entered();
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QString caption_;
  bool category_;
  const KeyMenuStyle& style_;
  bool hovered_ = false;
};

class KeyMenuPanel : public QWidget {
  Q_OBJECT
public:
  KeyMenuPanel(const QString& control, const std::vector<KeyMenuRowContent>& rows, const KeyMenuStyle& style,
               QWidget* parent);

  const std::vector<KeyMenuRow*>& rows() const { return rows_; }
  // The width the captions need in the style's font.
  static int widthFor(const std::vector<KeyMenuRowContent>& rows, const KeyMenuStyle& style);

signals:
  void rowEntered(std::size_t row);
  void rowClicked(std::size_t row);

protected:
  void paintEvent(QPaintEvent* event) override;
  // A click inside the menu never reaches the page, which closes it.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
  const KeyMenuStyle& style_;
  std::vector<KeyMenuRow*> rows_;
};

}  // namespace qmtr::gui
