#pragma once
// `TForm2`, the key-combination dialog: modifiers ticked in four boxes and up
// to two keys pressed on the keyboard make a keyboard code for a mouse
// button. The rules live in the core's KeyCombinationDialog; this window
// forwards the keys and clicks and shows its text.

#include <array>
#include <functional>

#include "core/keys/key_entry_dialogs.h"
#include "gui/dialogs/key_entry_window.h"
#include "gui/dialogs/tick_box.h"

namespace qmtr::gui {

class KeyCombinationWindow : public KeyEntryWindow {
  Q_OBJECT
public:
  KeyCombinationWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts, QWidget* mainWindow);

  // Confirm hands the display text and the code over, then the window closes.
  std::function<void(const keys::KeyCombinationResult&)> confirmed;

  TickBox* modifierBox(keys::Modifier modifier) const { return boxes_[static_cast<std::size_t>(modifier)]; }
  const keys::KeyCombinationDialog& state() const { return dialog_; }

protected:
  void keyPressed(const QKeyEvent& event) override;
  void confirmClicked() override;
  void clearClicked() override;

private:
  void modifierClicked(keys::Modifier modifier);

  keys::KeyCombinationDialog dialog_;
  std::array<TickBox*, 4> boxes_{};
};

}  // namespace qmtr::gui
