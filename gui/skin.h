#pragma once
// Pictures of the skin, looked up by their names ("MainS_01", "L1_Back2").
// A picture the build lacks is drawn as a plain placeholder of the size the
// layout expects, so a damaged skin never leaves a control invisible.

#include <QPixmap>
#include <QString>

namespace qmtr::gui {

class Skin {
public:
  static QPixmap picture(const QString& name, QSize fallbackSize = QSize(140, 38));
  static bool has(const QString& name);
  // "MainS" + state: "_01" normal, "_02" hover, "_03" selected.
  static QString stateName(const QString& family, int state);
};

}  // namespace qmtr::gui
