#pragma once
// The command buttons every page shows (page, save, load, restore, language,
// exit and minimise), created once and placed by the layout of the current
// language.

#include <QHash>
#include <QString>
#include <QWidget>

#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "gui/skin_button.h"

namespace qmtr::gui {

struct ChromeButton {
  QString family;      // "Main", "Confirm1", "Exit"
  QString layoutKey;   // "Btn_B1"
  QString captionKey;  // "Str004", empty for picture-only buttons
  bool groupA = false;
};

class WindowChrome {
public:
  explicit WindowChrome(QWidget* window);

  // Places, shows or hides and captions every button for the language.
  void apply(const shell::LayoutSection& layout, const shell::LanguageTable& texts);
  SkinButton* button(const QString& family) const { return buttons_.value(family); }
  const QHash<QString, SkinButton*>& buttons() const { return buttons_; }
  // `RefreshButtonPictures`: the page and language shown get their selected state.
  void refreshButtonPictures(const QString& pageFamily, const QString& languageFamily);
  // The engineer page button, there only while the engineer extras are unlocked.
  void showEngineerButton(bool shown);

private:
  void placeEngineerButton();

  QWidget* window_;
  bool engineerShown_ = false;
  QHash<QString, SkinButton*> buttons_;
  QHash<QString, ChromeButton> descriptions_;
};

// Picture family of a button family: "Confirm1" -> "ConfirmS", "Main" -> "MainS".
QString pictureFamilyOf(const QString& family);

}  // namespace qmtr::gui
