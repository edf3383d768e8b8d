/*
 * Turns layout-section entries into Qt fonts, colours and label geometry; placeCaption reads one
 * family's label style and applies its font, colour, size and position to a label in a single
 * call.
 */
#include "gui/widgets/layout_caption.h"

#include <QFontMetrics>
#include <algorithm>

namespace qmtr::gui {

QFont layoutFont(const QString& family, int points, int fallbackPoints) {
  QFont font(family);
  font.setPointSize(points > 0 ? points : fallbackPoints);
  return font;
}

void setLabelColour(QLabel* label, const QColor& colour) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

void placeCaption(QLabel* label, const shell::LayoutSection& layout, std::string_view family,
                  const QString& fontFamily) {
  const auto style = layout.labelStyle(family);
  label->setFont(layoutFont(fontFamily, style.fontSize));
  setLabelColour(label, qcolour(style.colour));
  // The height is the font's line height plus 2 pixels, so it follows the chosen point size rather
  // than any layout key.
  const int height = QFontMetrics(label->font()).height() + 2;
  // A layout width of 0 or less means the label's own size hint, never narrower than 1 pixel.
  const int width = style.width > 0 ? style.width : std::max(label->sizeHint().width(), 1);
  label->setGeometry(style.position.x, style.position.y, width, height);
}

}  // namespace qmtr::gui
