/*
 * Creates every command button once, keyed by button family, and on each apply places, styles and
 * captions them from the given layout section and language table. The constructor fills two hashes
 * from the shell's two slot groups: one with the widgets, one with their layout and caption keys.
 * apply walks the descriptions to position the widgets. The engineer button has a widget but no
 * description, so the loop never touches it; placeEngineerButton puts it under Confirm3 instead.
 */
#include "gui/window_chrome.h"

#include "core/shell/layout_families.h"
#include "gui/language_translator.h"

namespace qmtr::gui {

namespace {

// Builds from pointer and length, so the view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The layouts place the buttons on a window of this width; right of the
// sidebar they keep their distance to the right edge of a wider window.
constexpr int kLayoutWidth = 1030;
// Buttons with x above this keep their distance to the right edge: in a window 1230 wide, x 900
// becomes 1100, while x 200 stays.
constexpr int kSidebarRight = 210;
constexpr int kEngineerFamilyGap = 44;  // one sidebar row below the last restore button
const QString kEngineer = QStringLiteral("Engineer");

QColor colourOf(const shell::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QFont fontOf(const QString& family, int points) {
  QFont font(family);
  // A size of zero or below falls back to 10 points.
  font.setPointSize(points > 0 ? points : 10);
  return font;
}

}  // namespace

QString pictureFamilyOf(const QString& family) {
  if (family.startsWith(QStringLiteral("Confirm"))) return QStringLiteral("ConfirmS");
  return family + QStringLiteral("S");
}

WindowChrome::WindowChrome(QWidget* window) : window_(window) {
  const auto add = [&](const shell::ButtonSlot& slot, bool groupA) {
    const QString family = qs(slot.buttonFamily);
    auto* button = new SkinButton(pictureFamilyOf(family), window);
    button->setObjectName(QStringLiteral("Btn_") + family + QStringLiteral("_1"));
    buttons_.insert(family, button);
    descriptions_.insert(family, {family, qs(slot.layoutFamily), qs(slot.captionKey), groupA});
  };
  for (const auto& slot : shell::kButtonGroupA) add(slot, true);
  for (const auto& slot : shell::kButtonGroupB) add(slot, false);
  // The engineer page button has no layout slot of its own.
  auto* engineer = new SkinButton(pictureFamilyOf(kEngineer), window);
  engineer->setObjectName(QStringLiteral("Btn_Engineer_1"));
  // Kept out of descriptions_, so apply never shows it; only showEngineerButton decides whether it
  // is visible.
  engineer->hide();
  buttons_.insert(kEngineer, engineer);
}

void WindowChrome::apply(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  const QString fontName = qs(texts.fontName());
  const QFont groupAFont = fontOf(fontName, layout.integer("Size_A"));
  const QColor groupAColour = colourOf(layout.colour("Color_A"));
  const QFont normalFont = fontOf(fontName, layout.integer("Size_B"));
  const QColor normalColour = colourOf(layout.colour("Color_B"));
  QFont selectedFont = fontOf(fontName, layout.integer("Size_H"));
  selectedFont.setBold(true);
  const QColor selectedColour = colourOf(layout.colour("Color_D"));
  const int languageSpacing = layout.integer(shell::kLanguageButtonSpacingKey);

  for (auto it = descriptions_.cbegin(); it != descriptions_.cend(); ++it) {
    const auto& description = it.value();
    SkinButton* button = buttons_.value(it.key());
    const auto key = description.layoutKey.toStdString();
    if (!layout.enabled(key)) {
      button->hide();
      continue;
    }
    auto position = layout.position(key);
    // Language buttons shift by the spacing key before the right-edge test, so that test sees the
    // shifted x.
    if (description.family.startsWith(QStringLiteral("Lang"))) position.x += languageSpacing;
    if (position.x > kSidebarRight) position.x += window_->width() - kLayoutWidth;
    button->resize(button->sizeHint());
    button->move(position.x, position.y);
    if (description.groupA) {
      // Group A keeps the same font when selected and changes only the colour; other non-language
      // buttons switch to the bold selected font.
      button->setCaptionStyle(groupAFont, groupAColour, groupAFont, selectedColour);
    } else if (description.family.startsWith(QStringLiteral("Lang"))) {
      // The small language buttons keep their weight: a bold "Русский" no longer fits.
      button->setCaptionStyle(normalFont, normalColour, normalFont, selectedColour);
    } else {
      button->setCaptionStyle(normalFont, normalColour, selectedFont, selectedColour);
    }
    // An empty caption key gives an empty caption, for picture-only buttons.
    button->setCaption(description.captionKey.isEmpty()
                           ? QString()
                           : qs(texts.text(description.captionKey.toStdString())));
    button->show();
    button->raise();
  }
  SkinButton* engineer = buttons_.value(kEngineer);
  engineer->setCaptionStyle(normalFont, normalColour, selectedFont, selectedColour);
  // Placed after the loop has moved Confirm3, whose position it copies.
  placeEngineerButton();
}

void WindowChrome::showEngineerButton(bool shown) {
  engineerShown_ = shown;
  placeEngineerButton();
}

void WindowChrome::placeEngineerButton() {
  SkinButton* engineer = buttons_.value(kEngineer);
  const SkinButton* above = buttons_.value(QStringLiteral("Confirm3"));
  engineer->setCaption(programText("Engineer mode"));
  engineer->resize(engineer->sizeHint());
  engineer->move(above->x(), above->y() + kEngineerFamilyGap);
  // The stored flag outlives each apply, which calls back here, so a language change keeps the
  // button's shown state.
  engineer->setVisible(engineerShown_);
  if (engineerShown_) engineer->raise();
}

void WindowChrome::refreshButtonPictures(const QString& pageFamily, const QString& languageFamily) {
  for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
    // Every button, the engineer one included, is selected only if its family matches the page or
    // the language.
    it.value()->setSelected(it.key() == pageFamily || it.key() == languageFamily);
  }
}

}  // namespace qmtr::gui
