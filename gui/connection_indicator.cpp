/*
 * Shows the mouse's link state in two places: a bold coloured label in the title band and, unless
 * connected, the veil over the pages with a note and the setup check button on it. show() sets the
 * label's text and colour, writes the veil's note, right-aligns the label against rightEdge and
 * then places the check button. placeVeil() sizes the veil and stores the note area, which
 * placeCheck() shares so the button stays centred below the note. Until placeVeil runs, the stored
 * area is an invalid QRect and the button is placed relative to the whole veil.
 */
#include "gui/connection_indicator.h"

#include <algorithm>

namespace qmtr::gui {

namespace {
constexpr int kLabelTop = 26;
constexpr int kLabelLeftmost = 220;
constexpr int kGap = 16;
constexpr int kCheckBelowNote = 110;  // the setup check button, below the veil's note
}  // namespace

// The check button is a child of the veil, not of the window, so it is hidden, shown and moved
// together with the veil.
ConnectionIndicator::ConnectionIndicator(QWidget* window)
    : label_(new QLabel(window)), veil_(new ConnectionVeil(window)), check_(new SetupCheckButton(veil_)) {
  label_->setObjectName(QStringLiteral("lbl_Connection"));
  label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ConnectionIndicator::show(LinkState state, const QString& idPair, const QFont& font, int rightEdge,
                               const QString& holder) {
  QString text;
  QString colour;
  switch (state) {
    case LinkState::NoMouse:
      // A non-empty holder turns "no mouse" into "mouse busy": the same red, but the note names
      // the program that holds the mouse open.
      if (!holder.isEmpty()) {
        text = QObject::tr("The mouse is in use by %1").arg(holder);
        colour = QStringLiteral("#f87171");
        veil_->setNote(text,
                       QObject::tr("Another program has the mouse open. It is read as soon as that program "
                                   "closes it."),
                       font);
        break;
      }
      text = QObject::tr("No mouse");
      colour = QStringLiteral("#f87171");
      veil_->setNote(text,
                     QObject::tr("The pages show nothing until a mouse is read. Plug the mouse in: it is read as "
                                 "soon as it appears."),
                     font);
      break;
    case LinkState::Reading:
      text = QObject::tr("Reading the mouse…");
      colour = QStringLiteral("#fbbf24");
      veil_->setNote(text, QObject::tr("Its settings appear here when the read is complete."), font);
      break;
    // Connected writes no note; the veil keeps its last one but is hidden below.
    case LinkState::Connected:
      text = QObject::tr("Connected: %1").arg(idPair);
      colour = QStringLiteral("#4ade80");
      break;
  }
  QFont labelFont = font;
  labelFont.setBold(true);
  label_->setFont(labelFont);
  label_->setText(QStringLiteral("\u25CF  ") + text);
  label_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
  label_->adjustSize();
  // Right-aligned to end kGap px before the title buttons, but never left of x=220: rightEdge 700
  // with width 200 gives 484, while width 500 would give 184 and is held at 220.
  label_->move(std::max(kLabelLeftmost, rightEdge - kGap - label_->width()), kLabelTop);
  veil_->setVisible(state != LinkState::Connected);
  // Only a missing mouse has a cause worth checking; a read in progress has none.
  check_->setIdPair(idPair);
  check_->retranslate(font);
  check_->setVisible(state == LinkState::NoMouse);
  // Runs after retranslate because placeCheck centres the button by its current width and height.
  placeCheck();
}

void ConnectionIndicator::placeCheck() {
  // Same fallback as the veil's paintEvent, so the button lines up with the panel the veil draws.
  const QRect area = noteArea_.isValid() ? noteArea_ : veil_->rect();
  // Centred horizontally on the area and 110 px below its centre, under the note panel.
  check_->move(area.center().x() - check_->width() / 2, area.center().y() + kCheckBelowNote - check_->height() / 2);
}

void ConnectionIndicator::placeVeil(const QRect& window, const QRect& noteArea) {
  veil_->setGeometry(window);
  veil_->setNoteArea(noteArea);
  // Stored so that later show() calls place the button against the same area.
  noteArea_ = noteArea;
  placeCheck();
}

}  // namespace qmtr::gui
