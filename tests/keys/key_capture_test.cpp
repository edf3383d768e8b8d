/*
 * Checks the keyboard side of key entry. It covers the tables that turn a virtual key into a name
 * and a HID usage, the hook that counts repeats, the two dialogs that build a key combination or a
 * one-key macro line, and the mapping from X keysyms and scan codes to virtual keys. The tests are
 * table driven, each case going through the same calls with its name or value streamed into the
 * failure message.
 */
#include <gtest/gtest.h>

#include "core/keys/key_capture.h"
#include "core/keys/key_entry_dialogs.h"
#include "core/keys/keyboard_hook.h"
#include "core/keys/linux_virtual_keys.h"

namespace qmtr::keys {
namespace {

TEST(KeyCapture, TablesByVirtualKey) {
  struct Case {
    std::uint16_t vk;
    const char* name;
    std::uint8_t usage;
  };
  // Unmapped virtual keys, including values past a byte, give "None" with usage 0; some named keys
  // such as Launch_App1 and OEM_8 have usage 0 too.
  const Case cases[] = {
      {0x08, "Backspace", 0x2A}, {0x0C, "Clear", 0x9C},     {0x10, "Shift", 0xE1},       {0x14, "Caps Lock", 0x39},
      {0x21, "Page Up", 0x4B},   {0x28, "Down Arrow", 0x51}, {0x2F, "Help", 0x75},      {0x30, "0", 0x27},
      {0x31, "1", 0x1E},         {0x41, "A", 0x04},          {0x5A, "Z", 0x1D},          {0x5B, "Left Windows", 0xE3},
      {0x5C, "Right Windows", 0xE7}, {0x5D, "Applications", 0x65}, {0x60, "0 (numeric pad)", 0x62},
      {0x61, "1 (numeric pad)", 0x59}, {0x6C, "Separator (numeric pad)", 0x58}, {0x6F, "Divide (numeric pad)", 0x54},
      {0x70, "F1", 0x3A},        {0x7C, "F13", 0x68},        {0x87, "F24", 0x73},        {0x91, "Scroll Lock", 0x47},
      {0xA1, "Right Shift", 0xE5}, {0xA5, "Right Alt", 0xE6}, {0xA6, "Browser_Back", 0xCA},
      {0xB5, "Launch_Media_Select", 0xD1}, {0xB6, "Launch_App1", 0x00}, {0xBA, "OEM_1", 0x33},
      {0xBF, "OEM_2", 0x38},     {0xC0, "OEM_3", 0x35},      {0xDF, "OEM_8", 0x00},      {0xFF, "255", 0x00},
      {0x00, "None", 0x00},      {0x2B, "None", 0x00},       {0xE2, "None", 0x00},       {0x1234, "None", 0x00},
  };
  for (const auto& c : cases) {
    const auto key = KeyCaptureIndex(c.vk);
    EXPECT_EQ(KeyCaptureName(key), c.name) << std::hex << c.vk;
    EXPECT_EQ(KeyCaptureToUsage(key), c.usage) << std::hex << c.vk;
  }
  // KeyCaptureToUsage takes an index, and -1, kHookKeyCount and the Demo key all give 0.
  EXPECT_EQ(KeyCaptureToUsage(-1), 0);
  EXPECT_EQ(KeyCaptureToUsage(kHookKeyCount), 0);
  EXPECT_EQ(KeyCaptureToUsage(HookKey::Demo), 0);
}

TEST(KeyboardHook, StatesFollowTheRepeatCount) {
  KeyboardHook hook;
  hook.enabled = true;
  // Both lambdas dereference the result, so they are used only while the hook is enabled.
  const auto down = [&](std::uint16_t vk) { return hook.keyDown(vk)->state; };
  const auto up = [&](std::uint16_t vk) { return hook.keyUp(vk)->state; };
  EXPECT_EQ(down(0x41), KeyState::On);
  // A second key-down without a key-up reports Repeat whichever key it is, since one count serves
  // all keys, as A after Shift shows.
  EXPECT_EQ(down(0x41), KeyState::Repeat) << "auto-repeat of a held key";
  EXPECT_EQ(up(0x41), KeyState::Off);
  EXPECT_EQ(down(0xA0), KeyState::On);
  EXPECT_EQ(down(0x41), KeyState::Repeat) << "A while Shift is held";
  EXPECT_EQ(hook.pressedKeys(), (std::vector<HookKey>{HookKey::A, HookKey::LShift}));
  EXPECT_EQ(up(0x41), KeyState::Off);
  // Any key-up resets the count, so the next key-down is On again.
  EXPECT_EQ(down(0xA0), KeyState::On) << "any key-up resets the count";
  hook.enabled = false;
  // A disabled hook returns no event.
  EXPECT_FALSE(hook.keyDown(0x42));
  EXPECT_EQ(hook.repeatCount(), 2);
}

struct Step {
  enum Kind { Key, HeldKey, Tick, Untick, Clear } kind;
  // For Tick and Untick the value indexes kModifiers: by the cases, 0 is Ctrl, 1 Shift, 2 Alt and
  // 3 Win.
  std::uint16_t value;  // a virtual key, or a modifier index
};

TEST(KeyCombinationDialog, KeySequences) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* shown;
    const char* code;
  };
  using S = Step;
  // A code is 02, a modifier byte and two usages: Ctrl 01, Shift 02, Alt 04, Win 08, so
  // Ctrl+Shift+A is 03 plus A's 04, "02030400". A third key drops the pair and starts a new one,
  // and modifier keys, or a key pressed while Ctrl is held, are not recorded. Auto-repeat records
  // A twice, and an unknown key shows None with usage 00.
  const std::vector<Case> cases = {
      {"ctrl shift A", {{S::Tick, 0}, {S::Tick, 1}, {S::Key, 0x41}}, "Ctrl+Shift+A", "02030400"},
      {"a third key starts a new pair", {{S::Tick, 2}, {S::Key, 0x41}, {S::Key, 0x42}, {S::Key, 0x44}}, "Alt+D", "02040700"},
      {"modifier keys are swallowed", {{S::Key, 0xA0}, {S::Key, 0x10}, {S::Key, 0x5B}, {S::HeldKey, 0x41}}, "", "00000000"},
      {"a held modifier still drops a full pair", {{S::Key, 0x41}, {S::Key, 0x42}, {S::HeldKey, 0x43}}, "", "00000000"},
      {"untick in the middle", {{S::Tick, 0}, {S::Tick, 1}, {S::Key, 0x41}, {S::Untick, 1}}, "Ctrl+A", "02010400"},
      {"untick at the start", {{S::Tick, 0}, {S::Tick, 1}, {S::Key, 0x41}, {S::Untick, 0}}, "Shift+A", "02020400"},
      {"untick the last word", {{S::Tick, 0}, {S::Tick, 1}, {S::Untick, 1}}, "Ctrl", "02010000"},
      {"untick the only word", {{S::Tick, 3}, {S::Untick, 3}}, "", "00000000"},
      {"win alone", {{S::Key, 0x5B}, {S::Tick, 3}}, "Win", "02080000"},
      {"clear forgets everything", {{S::Tick, 0}, {S::Key, 0x41}, {S::Key, 0x42}, {S::Clear, 0}, {S::Key, 0x44}}, "D", "02000700"},
      {"auto-repeat counts", {{S::Key, 0x41}, {S::Key, 0x41}}, "A+A", "02000404"},
      {"unknown keys have no usage", {{S::Key, 0xE2}}, "None", "02000000"},
  };
  for (const auto& c : cases) {
    KeyCombinationDialog dialog;
    for (const auto& step : c.steps) {
      switch (step.kind) {
        case S::Key: dialog.keyDown(step.value, {}); break;
        // HeldKey reports Ctrl as held while the key goes down.
        case S::HeldKey: dialog.keyDown(step.value, {.shift = false, .ctrl = true, .alt = false}); break;
        case S::Tick: dialog.setModifier(kModifiers[step.value], true); break;
        case S::Untick: dialog.setModifier(kModifiers[step.value], false); break;
        case S::Clear: dialog.clear(); break;
      }
    }
    EXPECT_EQ(dialog.shownText(), c.shown) << c.name;
    const auto result = dialog.confirm();
    // Confirm always succeeds, even with nothing entered, and then hands over an all-zero code.
    EXPECT_TRUE(result.confirmed) << c.name;
    EXPECT_EQ(result.displayText, c.shown) << c.name;
    EXPECT_EQ(result.codeText, c.code) << c.name;
  }
}

TEST(OneKeyDialog, LastKeyWinsAndClearHandsNothingOver) {
  OneKeyDialog release(MacroLineType::Release);
  release.keyDown(0x41);
  release.keyDown(0x74);
  // Only the last key counts; the line is the name, " CODE:", a line-type byte (02 release, 82
  // press) and the usage, as F5 with usage 3E shows.
  EXPECT_EQ(release.confirm().resultLine, "F5 CODE:023E");
  OneKeyDialog press(MacroLineType::Press);
  press.keyDown(0xA5);
  EXPECT_EQ(press.confirm().displayText, "Right Alt");
  EXPECT_EQ(press.confirm().resultLine, "Right Alt CODE:82E6");
  // After clear, the display is empty; an unknown key then gives None with usage 00.
  press.clear();
  EXPECT_TRUE(press.confirm().displayText.empty());
  press.keyDown(0x1234);
  EXPECT_EQ(press.confirm().resultLine, "None CODE:8200");
}

TEST(LinuxVirtualKeys, KeysymFirstScanCodeWhereItCannotTell) {
  // X keycodes in the cases are scan codes plus kXKeycodeOffset, and 0 stands for no scan code.
  constexpr std::uint32_t x = kXKeycodeOffset;
  struct Case {
    const char* name;
    std::uint32_t keysym;
    std::uint32_t scanCode;
    std::uint16_t vk;
  };
  // The keysym decides where it names a key: a on the AZERTY Q key, and keypad 7 against keypad
  // home on scan code 71. The scan code decides where it cannot: shift+1 yields '!' but maps to 1,
  // and F13 comes with keysym 0. Neither known gives 0.
  const Case cases[] = {
      {"a", 'a', 30 + x, 0x41},                       {"A on an AZERTY Q key", 'a', 16 + x, 0x41},
      {"shift+1", '!', 2 + x, 0x31},                  {"1 without a scan code", '1', 0, 0x31},
      {"minus", '-', 12 + x, 0xBD},                   {"F5", 0xFFC2, 63 + x, 0x74},
      {"F24", 0xFFD5, 0, 0x87},                       {"left shift", 0xFFE1, 42 + x, 0xA0},
      {"right control", 0xFFE4, 97 + x, 0xA3},        {"AltGr", 0xFE03, 100 + x, 0xA5},
      {"Meta on the left alt", 0xFFE7, 56 + x, 0xA4}, {"keypad 7", 0xFFB7, 71 + x, 0x67},
      {"keypad home", 0xFF95, 71 + x, 0x24},          {"keypad enter", 0xFF8D, 96 + x, 0x0D},
      {"volume up", 0x1008FF13, 115 + x, 0xAF},       {"F13 by scan code", 0, 183 + x, 0x7C},
      {"unknown", 0x12345, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(virtualKeyForKey(c.keysym, c.scanCode), c.vk) << c.name;
}

}  // namespace
}  // namespace qmtr::keys
