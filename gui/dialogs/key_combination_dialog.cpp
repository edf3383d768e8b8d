/*
 * Builds the TForm2 key-combination window on KeyEntryWindow and wires it to the core's
 * KeyCombinationDialog. The constructor adds one TickBox per modifier at its layout family and
 * stores it in boxes_ at the modifier's enum value. Key presses, box clicks and clear update
 * dialog_ first and then show dialog_.shownText(), so the input's text always comes from the core.
 * Confirm takes dialog_'s result, hides, reports and closes.
 */
#include "gui/dialogs/key_combination_dialog.h"

#include "gui/dialogs/key_event_mapping.h"

namespace qmtr::gui {

namespace {

constexpr KeyEntryKeys kKeys{"AKT", "AKC", "AK_Cfm", "AK_Clear", "AK_Close", "Size_J",
                             "Color_K", "Color_K_AK", "Str500", "Str501", "Str502"};
constexpr QPoint kCaptionBesideTick(24, 0);

// Box control and layout family of each modifier, in the dialog's order.
struct ModifierBox {
  keys::Modifier modifier;
  const char* control;
  const char* family;
};
// boxes_ is indexed by each modifier cast to size_t, so every modifier listed here must cast below
// 4.
constexpr std::array<ModifierBox, 4> kBoxes{{{keys::Modifier::Ctrl, "CB_Ctrl", "MK_C"},
                                             {keys::Modifier::Shift, "CB_Shift", "MK_S"},
                                             {keys::Modifier::Alt, "CB_Alt", "MK_A"},
                                             {keys::Modifier::Win, "CB_Win", "MK_W"}}};

}  // namespace

KeyCombinationWindow::KeyCombinationWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts,
                                           QWidget* mainWindow)
    : KeyEntryWindow(QStringLiteral("TForm2"), kKeys, layout, texts, mainWindow) {
  QFont boxFont(fontName());
  boxFont.setPointSize(baseFontSize());
  for (const auto& entry : kBoxes) {
    auto* box = new TickBox(this);
    box->setObjectName(QString::fromLatin1(entry.control));
    box->setCaption(qtText(keys::modifierName(entry.modifier)));
    box->setCaptionStyle(boxFont, textColour(), QColor(56, 189, 248));
    const auto at = layout.position(entry.family);
    // The caption stands 24 px right of the tick.
    box->place(QPoint(at.x, at.y), kCaptionBesideTick, 0);
    // Each lambda captures its own modifier by value.
    connect(box, &TickBox::clicked, this, [this, modifier = entry.modifier] { modifierClicked(modifier); });
    boxes_[static_cast<std::size_t>(entry.modifier)] = box;
  }
}

void KeyCombinationWindow::keyPressed(const QKeyEvent& event) {
  dialog_.keyDown(virtualKeyOf(event), heldModifiersOf(event));
  showText(dialog_.shownText());
}

void KeyCombinationWindow::modifierClicked(keys::Modifier modifier) {
  TickBox* box = modifierBox(modifier);
  // The box flips first and the dialog is told its new state, so box and dialog agree.
  box->setTicked(!box->isTicked());
  dialog_.setModifier(modifier, box->isTicked());
  showText(dialog_.shownText());
  // Focus goes back to the input, where the event filter catches the next key.
  focusInput();
}

void KeyCombinationWindow::confirmClicked() {
  const auto result = dialog_.confirm();
  // Out of the way first: what the hand-over reports must not sit under a window kept in front.
  hide();
  if (confirmed) confirmed(result);
  // Closing runs closeEvent, which calls finished once, and the window deletes itself.
  close();
}

void KeyCombinationWindow::clearClicked() {
  dialog_.clear();
  // Every box is unticked to match the cleared dialog.
  for (TickBox* box : boxes_) box->setTicked(false);
  showText(dialog_.shownText());
}

}  // namespace qmtr::gui
