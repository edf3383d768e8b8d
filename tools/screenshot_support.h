#pragma once
// What the screenshot modes share: letting the window settle, saving a
// picture, and finding texts their controls cut off.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QThread>
#include <QWidget>

namespace qmtr::tools {

inline void settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
}

inline bool save(QWidget& widget, const QDir& folder, const QString& name) {
  settle();
  const bool ok = widget.grab().save(folder.filePath(name + QStringLiteral(".png")));
  if (!ok) qWarning("cannot write %s", qPrintable(name));
  return ok;
}

// Warns of every shown label, button and combo under `root` whose text is
// wider than the room its control gives it: a cut caption looks unfinished.
inline void warnOfCutTexts(QWidget& root, const QString& shot) {
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root) || widget->width() <= 30) continue;
    QString text;
    int frame = 0;  // what the control's own frame, arrow or box takes
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->wordWrap() || label->textFormat() == Qt::RichText ? QString() : label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
      frame = 22;
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      text = combo->currentText();
      frame = 26;
    }
    if (text.isEmpty() || text.contains(QLatin1Char('<'))) continue;
    const int needed = widget->fontMetrics().horizontalAdvance(text);
    const int room = widget->contentsRect().width() - frame;
    if (needed > room) {
      qWarning("%s: %s \"%s\" needs %d pixels, has %d", qPrintable(shot), qPrintable(widget->objectName()),
               qPrintable(text), needed, room);
    }
  }
}

}  // namespace qmtr::tools
