#include "gui/dialogs/key_event_mapping.h"

#include <QKeyEvent>

#include "core/keys/linux_virtual_keys.h"

namespace qmtr::gui {

namespace {
// Qt's codes of the Latin-1 keys equal their keysyms (upper-case letters).
constexpr int kLatin1End = 0x100;
}  // namespace

std::uint16_t virtualKeyOf(const QKeyEvent& event) {
  std::uint32_t keysym = event.nativeVirtualKey();
  // Platforms without native codes (offscreen, some remote sessions) still
  // name the printable keys through Qt's own code.
  if (keysym == 0 && event.key() > 0 && event.key() < kLatin1End) keysym = static_cast<std::uint32_t>(event.key());
  return keys::virtualKeyForKey(keysym, event.nativeScanCode());
}

keys::HeldModifiers heldModifiersOf(const QKeyEvent& event) {
  const auto modifiers = event.modifiers();
  return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::AltModifier)};
}

}  // namespace qmtr::gui
