#pragma once
// `TForm4`, the one-key dialog: captures a single key for a key event of a
// macro being edited. The macro editor opens it with the event's line type
// and takes the result through `confirmed`; it changes the event only when
// the display text is not empty.

#include <functional>

#include "core/keys/key_entry_dialogs.h"
#include "gui/dialogs/key_entry_window.h"

namespace qmtr::gui {

class OneKeyWindow : public KeyEntryWindow {
  Q_OBJECT
public:
  OneKeyWindow(keys::MacroLineType lineType, const shell::LayoutSection& layout, const shell::LanguageTable& texts,
               QWidget* mainWindow);

  // Confirm hands the key's name and the result line over, then the window closes.
  std::function<void(const keys::OneKeyResult&)> confirmed;

  const keys::OneKeyDialog& state() const { return dialog_; }

protected:
  void keyPressed(const QKeyEvent& event) override;
  void confirmClicked() override;
  void clearClicked() override;

private:
  keys::OneKeyDialog dialog_;
};

}  // namespace qmtr::gui
