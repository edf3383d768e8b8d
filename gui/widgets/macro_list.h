#pragma once
// The macro page's three owner-drawn lists: the names of the PC library, the
// names stored in the mouse, and the events of the macro shown. A name is
// drawn 4 pixels in; an event gets the icon of its kind in a square of the
// row's height and its text 35 pixels in. The selected row is filled with the
// layout's macro colour.
//
// A right click selects the row under the pointer as a left click would and
// asks for the list's command panel when the button comes up; a click below
// the last row clears the selection.

#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QStringList>

#include "core/macros/event_lines.h"

namespace qmtr::gui {

struct MacroListStyle {
  QFont font;
  QColor text{226, 232, 240};
  QColor background{30, 41, 59};
  QColor border{51, 65, 85};
  QColor selected{3, 105, 161};
  int rowHeight = 24;
};

class MacroList : public QListWidget {
  Q_OBJECT
public:
  enum class Content { Names, Events };
  MacroList(Content content, QWidget* parent);

  void setListStyle(const MacroListStyle& style);
  // Names: the texts as they are. Events: one row per event line (the header
  // line left out), drawn as the event's kind and text.
  void showNames(const QStringList& names);
  void showEvents(const macros::EventLines& lines);
  // -1 when nothing is selected.
  int selectedRow() const;
  void selectRow(int row);  // -1 clears
  // The kind of event shown in `row` (an event list only).
  macros::LineType eventType(int row) const;

signals:
  // A row was chosen with either button, or the selection cleared (-1).
  void rowClicked(int row);
  // The right button came up: the list's command panel belongs at `globalPos`.
  void panelRequested(QPoint globalPos);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  Content content_;
  MacroListStyle style_;
  bool rightPressed_ = false;
};

}  // namespace qmtr::gui
