/*
 * Checks mode switching against the simulated mouse. modeSwitchWrites turns a mode and its
 * settings into five byte writes at 167, 168, 169, 170 and 164. switchMode sends one frame per
 * write and stops at the first one the mouse does not take. The profile colour held at connection
 * is kept in byte 164 across switches. It also checks how modeOf reads the mode byte, which page
 * guard applies for device and busy states, and how RollingCaption rotates a caption by whole
 * characters.
 */
#include <gtest/gtest.h>

#include "core/image/checksum.h"
#include "core/shell/mode_switch.h"
#include "core/shell/rolling_caption.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::shell {
namespace {

TEST(ModeSwitch, BytesPerModeColourAndLayoutSwitches) {
  struct Case {
    ModeSwitchInputs in;
    std::vector<std::uint8_t> expected;  // 167, 168, 169, 170, 164
  };
  using M = MouseMode;
  // Byte 164 holds the mode in its low nibble (Office 0, Game 1, Third 2) and the third input in
  // its high nibble. An input of 10 gives 0xF there in Game and Third but 0 in Office, and a set
  // fifth input (gun display) clears it. Byte 167 is the second input when the fourth is set, plus
  // 4 with gun display. Only Game writes 15 and 24 to 168 and 170.
  const std::vector<Case> cases = {
      {{M::Office, 3, 2, false, false}, {0, 0, 0, 0, 0x20}},
      {{M::Office, 3, 10, true, false}, {3, 0, 0, 0, 0x00}},
      {{M::Game, 0, 10, false, false}, {0, 15, 0, 24, 0xF1}},
      {{M::Game, 0, 3, false, false}, {0, 15, 0, 24, 0x31}},
      {{M::Game, 0, 3, false, true}, {4, 15, 0, 24, 0x01}},
      {{M::Game, 2, 3, true, true}, {6, 15, 0, 24, 0x01}},
      {{M::Game, 2, 3, true, false}, {2, 15, 0, 24, 0x31}},
      {{M::Third, 1, 10, true, false}, {1, 0, 0, 0, 0xF2}},
      {{M::Third, 1, 4, false, false}, {0, 0, 0, 0, 0x42}},
  };
  for (const auto& c : cases) {
    const auto writes = modeSwitchWrites(c.in);
    ASSERT_EQ(writes.size(), 5u);
    // The writes must come in this order, with byte 164 last, after the other four.
    const std::vector<std::size_t> offsets{167, 168, 169, 170, 164};
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(writes[i].offset, offsets[i]);
      EXPECT_EQ(writes[i].value, c.expected[i]) << "byte " << offsets[i] << " mode " << static_cast<int>(c.in.mode);
    }
  }
}

TEST(ModeSwitch, WritesOneFramePerByteAndKeepsWhatTheMouseTook) {
  testing::ConnectedMouse mouse;
  ASSERT_TRUE(mouse.connect());
  // Each write becomes one frame carrying the offset in hex (0xA7 is 167) followed by the value;
  // byte 164 goes last.
  ASSERT_TRUE(switchMode(mouse.connection, {MouseMode::Game, 0, 10, false, false}));
  EXPECT_EQ(mouse.link.takeTrace(), (std::vector<std::string>{
                                        "> 40 05 00 A7 00 00 00 01", "> 40 05 00 A8 0F 00 00 01",
                                        "> 40 05 00 A9 00 00 00 01", "> 40 05 00 AA 18 00 00 01",
                                        "> 40 05 00 A4 F1 00 00 01"}));
  // The held image copy follows the writes; user starts at offset 164, so user[0] is byte 164 and
  // user[6] is byte 170.
  EXPECT_EQ(mouse.image.user[0], 0xF1);
  EXPECT_EQ(mouse.image.user[170 - 164], 24);
}

TEST(ModeSwitch, StopsAtTheFirstByteTheMouseDidNotTake) {
  testing::ConnectedMouse mouse;
  ASSERT_TRUE(mouse.connect());
  const auto before = mouse.image.user;
  // With the mouse unplugged the first frame does not go through, so switchMode fails after at
  // most one traced frame.
  mouse.link.mouse->unplug();
  EXPECT_FALSE(switchMode(mouse.connection, {MouseMode::Game, 0, 3, false, false}));
  EXPECT_LE(mouse.link.takeTrace().size(), 1u);
  EXPECT_EQ(mouse.image.user, before) << "the copy keeps what the mouse holds";
}

// Each switch writes the colour the mouse held before the first one, whatever
// the switches in between wrote to byte 164 (0xF1, or no colour at all with
// the gun display).
TEST(ModeSwitch, TheProfileColourSurvivesEverySwitch) {
  struct Case {
    std::uint8_t held;  // byte 164 as read
    bool gunDisplay;
    std::vector<std::pair<MouseMode, std::string>> switches;  // and the frame writing 164
  };
  using M = MouseMode;
  // A held 0x30 keeps its high nibble under each mode (0x31, 0x30, 0x32). With gun display, Game
  // writes 0x01 but Office still restores 0x50. A held 0xF0 gives F1 and F2, while Office writes
  // 0x00, as in the Office row of the table above.
  const Case cases[] = {
      {0x30, false, {{M::Game, "> 40 05 00 A4 31 00 00 01"}, {M::Office, "> 40 05 00 A4 30 00 00 01"},
                     {M::Third, "> 40 05 00 A4 32 00 00 01"}, {M::Game, "> 40 05 00 A4 31 00 00 01"}}},
      {0x50, true, {{M::Game, "> 40 05 00 A4 01 00 00 01"}, {M::Office, "> 40 05 00 A4 50 00 00 01"}}},
      {0xF0, false, {{M::Game, "> 40 05 00 A4 F1 00 00 01"}, {M::Office, "> 40 05 00 A4 00 00 00 01"},
                     {M::Third, "> 40 05 00 A4 F2 00 00 01"}}},
  };
  for (const auto& c : cases) {
    auto bytes = testing::validImage();
    bytes[164] = c.held;
    // Byte 164 was changed, so the checksum over the 28 bytes from 164 is stored again to match
    // the edited byte.
    image::storeChecksum(std::span(bytes).subspan(164, 28));
    testing::ConnectedMouse mouse(bytes);
    ASSERT_TRUE(mouse.connect());
    ASSERT_EQ(mouse.image.user[0], c.held);
    // ProfileColour is created once, before any switch, and each switch takes its colour from
    // colour.entry() rather than from the image, which the earlier switches have rewritten.
    ProfileColour colour(mouse.connection);
    for (const auto& [mode, frame] : c.switches) {
      ASSERT_TRUE(switchMode(mouse.connection,
                             currentModeSwitchInputs(mouse.image, mode, colour.entry(), false, c.gunDisplay)));
      // takeTrace empties the trace, so each step sees only its own frames, the last being the
      // write to 164.
      const auto trace = mouse.link.takeTrace();
      ASSERT_FALSE(trace.empty());
      EXPECT_EQ(trace.back(), frame) << std::hex << int(c.held);
    }
  }
}

TEST(ModeSwitch, TheModeByteNamesTheMode) {
  // The high nibble does not change the mode: 0x31 and 0xF1 are both Game, and 0x07 falls back to
  // Office.
  const std::pair<std::uint8_t, MouseMode> cases[] = {
      {0x00, MouseMode::Office}, {0x31, MouseMode::Game}, {0xF1, MouseMode::Game},
      {0x42, MouseMode::Third},  {0x07, MouseMode::Office}};
  for (const auto& [byte, mode] : cases) {
    image::ConfigurationImage image;
    image.user[0] = byte;
    EXPECT_EQ(modeOf(image), mode) << int(byte);
  }
}

TEST(PageGuards, NoMouseOfflineAndBusy) {
  // With no device the result is NoDevice whatever else holds. With a device, a set second flag or
  // the third and fourth together give Ignore, and either of the last two alone gives Switch.
  EXPECT_EQ(pageGuard(false, false, false, false), PageGuard::NoDevice);
  EXPECT_EQ(pageGuard(true, true, false, false), PageGuard::Ignore);
  EXPECT_EQ(pageGuard(true, false, true, true), PageGuard::Ignore);
  EXPECT_EQ(pageGuard(true, false, true, false), PageGuard::Switch);
  EXPECT_EQ(pageGuard(true, false, false, true), PageGuard::Switch);
}

TEST(RollingCaption, RollsOneCharacterPerTickWithAGap) {
  RollingCaption caption;
  caption.start("Save");
  // Each tick rotates the text plus a four-blank gap left by one character, so the first tick
  // already shows "ave    S".
  EXPECT_EQ(caption.tick(), "ave    S");
  EXPECT_EQ(caption.tick(), "ve    Sa");
  EXPECT_EQ(caption.tick(), "e    Sav");
  // start replaces the caption and restarts the rotation; the Cyrillic case rotates by code point,
  // not by UTF-8 byte, and original() returns the text as started.
  caption.start("Сброс");
  EXPECT_EQ(caption.tick(), "брос    С") << "whole characters, not bytes";
  EXPECT_EQ(caption.original(), "Сброс");
}

}  // namespace
}  // namespace qmtr::shell
