#include "gui/dialogs/one_key_dialog.h"

#include "gui/dialogs/key_event_mapping.h"

namespace qmtr::gui {

namespace {
constexpr KeyEntryKeys kKeys{"MNT", "MNC", "MN_Cfm", "MN_Clear", "MN_Close", "Size_L",
                             "Color_L", "Color_L_MN", "Str520", "Str511", "Str512"};
}

OneKeyWindow::OneKeyWindow(keys::MacroLineType lineType, const shell::LayoutSection& layout,
                           const shell::LanguageTable& texts, QWidget* mainWindow)
    : KeyEntryWindow(QStringLiteral("TForm4"), kKeys, layout, texts, mainWindow), dialog_(lineType) {}

void OneKeyWindow::keyPressed(const QKeyEvent& event) {
  // Every key is taken, modifiers included; the last one wins.
  dialog_.keyDown(virtualKeyOf(event));
  showText(dialog_.shownText());
}

void OneKeyWindow::confirmClicked() {
  const auto result = dialog_.confirm();
  // Out of the way first: what the hand-over reports must not sit under a window kept in front.
  hide();
  if (confirmed) confirmed(result);
  close();
}

void OneKeyWindow::clearClicked() {
  dialog_.clear();
  showText(dialog_.shownText());
}

}  // namespace qmtr::gui
