#pragma once
// A Qt key event as the keyboard capture's tables take it: the Windows
// virtual-key code, and which of Shift, Ctrl and Alt were held. The keysym
// and the scan code come from the platform (X11 and Wayland both give the
// keysym as nativeVirtualKey and the X keycode as nativeScanCode).

#include <cstdint>

#include "core/keys/key_entry_dialogs.h"

class QKeyEvent;

namespace qmtr::gui {

std::uint16_t virtualKeyOf(const QKeyEvent& event);
keys::HeldModifiers heldModifiersOf(const QKeyEvent& event);

}  // namespace qmtr::gui
