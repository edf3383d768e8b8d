#pragma once
// The mouse's state where a user always sees it: a line in the title band
// (no mouse / reading / connected with the id pair) and, while no mouse is
// read, the veil over the pages with a note saying why they are empty.

#include <QFont>
#include <QLabel>
#include <QString>

#include "gui/connection_veil.h"
#include "gui/setup_check.h"

namespace qmtr::gui {

enum class LinkState { NoMouse, Reading, Connected };

class ConnectionIndicator {
public:
  explicit ConnectionIndicator(QWidget* window);

  // `idPair` is shown when connected ("1209:0001"); `rightEdge` is where the
  // title band's buttons begin. `holder` names the program that has the
  // mouse open when that is why there is none ("PID 1234 (qmtrctl)").
  void show(LinkState state, const QString& idPair, const QFont& font, int rightEdge,
            const QString& holder = {});
  // The veil over the page area (right of the command column).
  void placeVeil(const QRect& window, const QRect& noteArea);

  QLabel* label() const { return label_; }
  ConnectionVeil* veil() const { return veil_; }
  SetupCheckButton* setupCheck() const { return check_; }

private:
  void placeCheck();

  QRect noteArea_;
  QLabel* label_;
  ConnectionVeil* veil_;
  SetupCheckButton* check_;
};

}  // namespace qmtr::gui
