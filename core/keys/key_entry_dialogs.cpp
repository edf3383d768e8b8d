/*
 * Implements the key-combination and one-key dialogs on top of the capture tables. In the
 * combination dialog, ticked modifiers feed both the modifier byte and the leading text, while
 * keyDown records up to two key usages and appends their names. confirm then packs these into a
 * keyboard code, or into the key-off code when nothing is shown. The one-key dialog keeps only the
 * last key and formats it as a macro line with a press or release marker.
 */
#include "core/keys/key_entry_dialogs.h"

#include "core/keys/key_capture.h"

namespace qmtr::keys {

namespace {

// The marker byte written before the usage in a one-key macro line, chosen by the dialog's line
// type.
constexpr std::uint8_t kPressMarker = 0x82;
constexpr std::uint8_t kReleaseMarker = 0x02;

bool isModifierKey(std::uint16_t virtualKey) {
  const auto key = KeyCaptureIndex(virtualKey);
  switch (key) {
    case HookKey::Shift:
    case HookKey::Control:
    case HookKey::Alt:
    case HookKey::LShift:
    case HookKey::RShift:
    case HookKey::LControl:
    case HookKey::RControl:
    case HookKey::LAlt:
    case HookKey::RAlt:
    case HookKey::LWin:
    case HookKey::RWin:
      return true;
    default:
      return false;
  }
}

// Only the first occurrence is removed; if the part is absent, the text stays unchanged.
void eraseFirst(std::string& text, const std::string& part) {
  if (const auto at = text.find(part); at != std::string::npos) text.erase(at, part.size());
}

}  // namespace

std::string_view modifierName(Modifier modifier) {
  switch (modifier) {
    case Modifier::Ctrl: return "Ctrl";
    case Modifier::Shift: return "Shift";
    case Modifier::Alt: return "Alt";
    case Modifier::Win: return "Win";
  }
  return {};
}

std::uint8_t modifierBit(Modifier modifier) {
  switch (modifier) {
    case Modifier::Ctrl: return modifier::kCtrl;
    case Modifier::Shift: return modifier::kShift;
    case Modifier::Alt: return modifier::kAlt;
    case Modifier::Win: return modifier::kWin;
  }
  return 0;
}

std::uint8_t KeyCombinationDialog::modifierByte() const {
  std::uint8_t byte = 0;
  // Bits are ORed in kModifiers order: Ctrl and Alt ticked give 0x01 | 0x04 = 0x05.
  for (const auto modifier : kModifiers) {
    if (ticked(modifier)) byte = static_cast<std::uint8_t>(byte | modifierBit(modifier));
  }
  return byte;
}

std::string KeyCombinationDialog::modifiersText() const {
  std::string text;
  for (const auto modifier : kModifiers) {
    if (!ticked(modifier)) continue;
    if (!text.empty()) text += '+';
    text += modifierName(modifier);
  }
  return text;
}

void KeyCombinationDialog::keyDown(std::uint16_t virtualKey, HeldModifiers held) {
  // The reset runs before the swallow check below, so even a modifier press after two keys drops
  // the captured pair.
  if (count_ >= 2) {
    // A third key starts a new pair; the ticked modifiers stay.
    lastName_.clear();
    keysText_.clear();
    modifiersText_ = modifiersText();
    shownText_ = modifiersText_;
    count_ = 0;
    key1_ = key2_ = 0;
  }
  // The Windows keys included: Windows-key combinations come from the Win box.
  if (held.any() || isModifierKey(virtualKey)) return;
  const auto key = KeyCaptureIndex(virtualKey);
  const std::string name(KeyCaptureName(key));
  if (count_ == 0) {
    keysText_ = name;
    key1_ = KeyCaptureToUsage(key);
  } else {
    keysText_ += "+" + name;
    key2_ = KeyCaptureToUsage(key);
  }
  // With Ctrl ticked, pressing A and then B shows "Ctrl+A" and then "Ctrl+A+B".
  shownText_ = shownText_.empty() ? name : shownText_ + "+" + name;
  lastName_ = name;
  ++count_;
}

void KeyCombinationDialog::setModifier(Modifier modifier, bool ticked) {
  ticked_[static_cast<std::size_t>(modifier)] = ticked;
  const std::string name(modifierName(modifier));
  if (ticked) {
    modifiersText_ = modifiersText();
    shownText_ = modifiersText_ + (keysText_.empty() ? "" : "+" + keysText_);
    return;
  }
  if (shownText_.empty()) return;
  // Unticking edits the shown text in place. For "Ctrl+Shift+A", Shift is not at the start, so
  // "+Shift" is removed, giving "Ctrl+A". Ctrl sits at the start, so unticking it removes "Ctrl+"
  // instead.
  if (shownText_.starts_with(name)) {
    if (shownText_ == name) {
      shownText_.clear();
    } else {
      eraseFirst(shownText_, name + "+");
    }
  } else {
    eraseFirst(shownText_, "+" + name);
  }
}

KeyCombinationResult KeyCombinationDialog::confirm() {
  KeyFunctionCode code = kKeyOffCode;
  // B0 is the keyboard family, B1 the modifier byte, and B2 and B3 the two usages; Ctrl with A
  // yields "02010400".
  if (!shownText_.empty()) code = makeCode(type::kKeyboard, modifierByte(), key1_, key2_);
  return {true, shownText_, code.text()};
}

void KeyCombinationDialog::clear() { *this = KeyCombinationDialog(); }

void OneKeyDialog::keyDown(std::uint16_t virtualKey) {
  const auto key = KeyCaptureIndex(virtualKey);
  shownText_ = std::string(KeyCaptureName(key));
  usage_ = KeyCaptureToUsage(key);
  const auto marker = lineType_ == MacroLineType::Press ? kPressMarker : kReleaseMarker;
  // A press of A gives "A CODE:8204"; a virtual-key code the table does not know gives "None
  // CODE:8200".
  resultLine_ = shownText_ + " CODE:" + hexByte(marker) + hexByte(usage_);
}

OneKeyResult OneKeyDialog::confirm() const {
  // A cleared dialog hands over nothing; the captured line is kept only with its name.
  if (shownText_.empty()) return {};
  return {shownText_, resultLine_};
}

}  // namespace qmtr::keys
