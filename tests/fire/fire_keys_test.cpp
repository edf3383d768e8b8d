/*
 * Tests the fire key controls on the shipped image. It checks how typed repeat and interval text
 * is clamped. It checks how decodeFireKeys reads each key's repeat, interval and continue flag
 * from a profile's buttons or the identity block. It checks how setFireKey rewrites every button
 * using a key in both profiles and the identity block, sends five commands in a fixed order and
 * handles a failed send or held-back edits.
 */
#include <gtest/gtest.h>

#include "core/fire/fire_keys.h"
#include "tests/fire/fire_fixture.h"

namespace qmtr::fire {
namespace {

using testing::FireHarness;
using testing::shippedImage;

// The shipped image: fire key 1 repeats 3 times every 30 ms, and button 9 of
// both profiles is set to it with "continue" (06 92 00 1E).
constexpr std::size_t kButton9Profile1 = 192 + 4 * 8;
// Button 9 lies 4 * (9 - 1) bytes into each table: 224 in profile 1 and 273 in profile 2.
constexpr std::size_t kButton9Profile2 = 241 + 4 * 8;

TEST(FireKeys, TheEditsClampAsTyped) {
  struct Case {
    const char* typed;
    int repeat;
    int interval;
  };
  // Empty text and 0 give repeat 2 and interval 1, yet a typed 1 stays 1 for the repeat. The tops
  // are 15 and 4094, and the eleven-digit text clamps to them rather than wrapping.
  const Case cases[] = {
      {"", 2, 1}, {"0", 2, 1}, {"1", 1, 1}, {"5", 5, 5}, {"15", 15, 15}, {"16", 15, 16},
      {"4094", 15, 4094}, {"4095", 15, 4094}, {"99999999999", 15, 4094},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repeatAfterTyping(c.typed), c.repeat) << c.typed;
    EXPECT_EQ(intervalAfterTyping(c.typed), c.interval) << c.typed;
  }
  // Leaving the repeat edit: the range is 2..15.
  for (const auto& [typed, left] : {std::pair{0, 2}, {1, 2}, {2, 2}, {9, 9}, {15, 15}}) {
    // Leaving lifts 0 and 1 to 2, including the repeat of 1 that typing allowed.
    EXPECT_EQ(repeatOnLeaving(typed), left) << typed;
  }
}

TEST(FireKeys, TheControlsShowTheShownProfilesButtons) {
  FireHarness h(shippedImage({{192 + 4 * 9, {0x06, 0x13, 0x00, 0x78}}}));  // profile 1 button 10: fire key 2
  const auto shown = decodeFireKeys(h.image, 1, h.naming());
  // Fire key 1 is read from button 9's shipped code and fire key 2 from the patched button 10.
  EXPECT_EQ(shown[0].repeat, 3);
  EXPECT_EQ(shown[0].interval, 30);
  EXPECT_TRUE(shown[0].continues);
  EXPECT_EQ(shown[1].repeat, 4);
  EXPECT_EQ(shown[1].interval, 120);
  EXPECT_FALSE(shown[1].continues);
  // Fire key 3 is on no button: its values from the identity block, "continue" clear.
  EXPECT_EQ(shown[2].repeat, 8);
  EXPECT_EQ(shown[2].interval, 200);
  EXPECT_FALSE(shown[2].continues);
  // The third mode has no table: only the identity block speaks.
  EXPECT_FALSE(decodeFireKeys(h.image, 0, h.naming())[0].continues);
}

TEST(FireKeys, AChangeRewritesEveryButtonOfTheKeyInBothProfilesAndWritesTheBlockAt290) {
  struct Case {
    keys::FireKeySetting setting;
    const char* code;
    const char* identity;
  };
  // Each case gives the expected code for button 9 in both profiles and the three identity bytes
  // at 292 to 294.
  const Case cases[] = {
      {{5, 60, true}, "0694003C", "04003C"},
      {{5, 60, false}, "0614003C", "04003C"},
      {{15, 4094, true}, "069E0FFE", "0E0FFE"},
  };
  for (const auto& c : cases) {
    FireHarness h;
    auto shown = decodeFireKeys(h.image, 1, h.naming());
    const auto outcome = setFireKey(h.connection, shown, 1, c.setting, h.naming());
    ASSERT_TRUE(outcome.wrote);
    ASSERT_TRUE(outcome.link) << outcome.link.message();
    EXPECT_EQ(h.mouseBytes(kButton9Profile1, 4), c.code);
    EXPECT_EQ(h.mouseBytes(kButton9Profile2, 4), c.code);
    EXPECT_EQ(h.mouseBytes(292, 3), c.identity);
    // The working copy must hold the new code too, so it agrees with the mouse.
    EXPECT_EQ(h.image.keyCodeString(9), c.code);
    EXPECT_EQ(h.image.keyCodeString(21), c.code);
    // The button keeps its fire key 1 name after the change.
    EXPECT_EQ(h.name(1, 9), "Fire Key1");
    const auto mouse = h.link.mouse->image();
    // Each table is 49 bytes, 192 to 240 and 241 to 289, and both checksums must hold after the
    // rewrite.
    EXPECT_TRUE(image::checksumValid(std::span(mouse).subspan(192, 49)));
    EXPECT_TRUE(image::checksumValid(std::span(mouse).subspan(241, 49)));
    const auto commands = h.commands();
    // Exactly five commands go out, in this order: the tables write, the identity write, the user
    // read and two more user-area commands. The last of these is checked only for its prefix.
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0], testing::kTablesWrite);
    EXPECT_EQ(commands[1], testing::kIdentityWrite);
    EXPECT_EQ(commands[2], testing::kUserRead);
    EXPECT_EQ(commands[3], "> 40 05 00 A4 0F 00 00 01");
    EXPECT_EQ(commands[4].substr(0, 14), "> 40 05 00 A4 ");
  }
}

TEST(FireKeys, EqualSettingsNameTheButtonsAfterTheFirstKey) {
  FireHarness h(shippedImage({{192 + 4 * 9, {0x06, 0x13, 0x00, 0x78}}}));
  ASSERT_EQ(h.name(1, 10), "Fire Key2");
  auto shown = decodeFireKeys(h.image, 1, h.naming());
  // Setting key 2 to repeat 3, interval 30, continue off gives it key 1's values, so its button
  // takes key 1's name.
  ASSERT_TRUE(setFireKey(h.connection, shown, 2, {3, 30, false}, h.naming()).link);
  EXPECT_EQ(h.mouseBytes(192 + 4 * 9, 4), "0612001E");
  EXPECT_EQ(h.name(1, 10), "Fire Key1");
  // Fire key 1's own buttons keep their code and "continue".
  EXPECT_EQ(h.mouseBytes(kButton9Profile1, 4), "0692001E");
}

TEST(FireKeys, OtherButtonsAndTheOtherKeysKeepTheirCodes) {
  FireHarness h;
  const auto before = h.link.mouse->image();
  auto shown = decodeFireKeys(h.image, 1, h.naming());
  ASSERT_TRUE(setFireKey(h.connection, shown, 3, {2, 1, false}, h.naming()).link);
  const auto after = h.link.mouse->image();
  // Only the checksum bytes at 240 and 289, the last byte of each 49-byte table, may differ.
  for (std::size_t at = 192; at < 290; ++at) {
    if (at == 240 || at == 289) continue;  // the checksums
    EXPECT_EQ(after[at], before[at]) << "image byte " << at;
  }
  // The whole 12-byte identity block at 290 is compared after the change.
  EXPECT_EQ(h.mouseBytes(290, 12), "FFFF02001E030078010001E0");
}

TEST(FireKeys, AWriteTheMouseDoesNotTakeLeavesTheCopyAsTheMouseHoldsIt) {
  std::size_t sentAtConnect = 0;
  {
    FireHarness probe;
    // The probe counts the frames sent while connecting, so the failure below can be placed just
    // after them.
    sentAtConnect = probe.link.mouse->counters().sent;
  }
  device::SimulatedMouseOptions options;
  options.failSend = sentAtConnect + 2;  // a data frame of the tables
  FireHarness h(shippedImage(), options);
  const auto copy = h.image.profile1;
  const auto identity = h.image.identity;
  auto shown = decodeFireKeys(h.image, 1, h.naming());
  const auto outcome = setFireKey(h.connection, shown, 1, {5, 60, true}, h.naming());
  EXPECT_TRUE(outcome.wrote);
  EXPECT_FALSE(outcome.link);
  // After the refused frame, the working copy and identity stay as the mouse holds them, with
  // button 9's shipped code.
  EXPECT_EQ(h.image.profile1, copy);
  EXPECT_EQ(h.image.identity, identity);
  EXPECT_EQ(h.image.keyCodeString(9), "0692001E");
  // A failed write makes the next poll find the mouse again.
  EXPECT_EQ(h.connection.poll().event, device::PollEvent::MouseFound) << "the mouse is read again";
}

TEST(FireKeys, NothingIsSentWhileEditsAreHeldBack) {
  FireHarness h;
  // With edits held back, setFireKey sends nothing and reports wrote as false.
  h.connection.setSuppressEdits(true);
  auto shown = decodeFireKeys(h.image, 1, h.naming());
  const auto outcome = setFireKey(h.connection, shown, 1, {5, 60, true}, h.naming());
  EXPECT_FALSE(outcome.wrote);
  EXPECT_TRUE(h.commands().empty());
  // The working copy still takes the new code, the same as the first change case, even though
  // nothing was sent.
  EXPECT_EQ(h.image.keyCodeString(9), "0694003C");
}

}  // namespace
}  // namespace qmtr::fire
