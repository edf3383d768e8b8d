#pragma once
// The rules of the two key-entry dialogs, without their windows: the
// key-combination dialog builds a keyboard code from ticked modifiers and up
// to two pressed keys; the one-key dialog captures one key for a macro event.
// The window forwards its key presses and clicks and shows `shownText()`.

#include <array>
#include <cstdint>
#include <string>

#include "core/keys/key_function_code.h"

namespace qmtr::keys {

enum class Modifier { Ctrl, Shift, Alt, Win };
inline constexpr std::array<Modifier, 4> kModifiers{Modifier::Ctrl, Modifier::Shift, Modifier::Alt, Modifier::Win};
std::string_view modifierName(Modifier modifier);  // "Ctrl", "Shift", "Alt", "Win"
std::uint8_t modifierBit(Modifier modifier);

// Modifier keys held while a key went down.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool any() const { return shift || ctrl || alt; }
};

// What the key-combination dialog hands to the assignment: the button's
// caption and its code.
struct KeyCombinationResult {
  bool confirmed = false;
  std::string displayText;
  std::string codeText;
};

// `TForm2`: opened empty each time.
class KeyCombinationDialog {
 public:
  // A key pressed for the combination. Modifier keys, the Windows keys and keys pressed
  // while a modifier is held are swallowed: modifiers come from the boxes.
  void keyDown(std::uint16_t virtualKey, HeldModifiers held);
  // A modifier taken into the combination or left out.
  void setModifier(Modifier modifier, bool ticked);
  // The result to hand over (the dialog then closes).
  KeyCombinationResult confirm();
  // Back to the empty state; the dialog stays open and the
  // main window's result is emptied too.
  void clear();

  const std::string& shownText() const { return shownText_; }
  bool ticked(Modifier modifier) const { return ticked_[static_cast<std::size_t>(modifier)]; }
  int capturedKeys() const { return count_; }
  std::uint8_t modifierByte() const;  // RefreshModify

 private:
  std::string modifiersText() const;  // RefreshControl

  std::array<bool, 4> ticked_{};
  int count_ = 0;
  std::uint8_t key1_ = 0;
  std::uint8_t key2_ = 0;
  std::string lastName_;
  std::string keysText_;
  std::string modifiersText_;
  std::string shownText_;
};

// What the one-key dialog hands to the macro editor.
struct OneKeyResult {
  std::string displayText;  // the key's name; empty: change nothing
  std::string resultLine;   // name + " CODE:" + "82"/"02" + usage
};

enum class MacroLineType { Press = 1, Release = 2 };

// `TForm4`: opened empty each time for a press or a release event.
class OneKeyDialog {
 public:
  explicit OneKeyDialog(MacroLineType lineType) : lineType_(lineType) {}

  // Edt_EditKeyKeyDown: every key is taken, the last one wins.
  void keyDown(std::uint16_t virtualKey);
  OneKeyResult confirm() const;
  // Empties the shown text; a confirmation then changes nothing.
  void clear() { shownText_.clear(); }

  const std::string& shownText() const { return shownText_; }
  std::uint8_t usage() const { return usage_; }

 private:
  MacroLineType lineType_;
  std::uint8_t usage_ = 0;
  std::string shownText_;
  std::string resultLine_;
};

}  // namespace qmtr::keys
