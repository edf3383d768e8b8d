#pragma once
// Small bindings between the layout configuration and Qt: colours, fonts and
// the caption families placed by `<family>_X`, `_Y`, `_R/_G/_B`, `_Size` and
// `_Width`.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <string_view>

#include "core/shell/layout_config.h"

namespace qmtr::gui {

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

inline QColor qcolour(const shell::Rgb& rgb) { return {rgb.red, rgb.green, rgb.blue}; }
inline shell::Rgb rgbOf(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// A font of the language at a layout size; a size of 0 (missing key) falls back to `fallbackPoints`.
QFont layoutFont(const QString& family, int points, int fallbackPoints = 10);

// Font colour of a label, as a style sheet (so a disabled label keeps it, only faded).
void setLabelColour(QLabel* label, const QColor& colour);

// Places and styles a caption label of a layout family; its height follows the font.
void placeCaption(QLabel* label, const shell::LayoutSection& layout, std::string_view family,
                  const QString& fontFamily);

}  // namespace qmtr::gui
