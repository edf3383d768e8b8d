/*
 * Checks the macro editor operations on event lines. Deleting a press or release also removes its
 * partner. Key, delay and move edits rewrite a line in place, and insertions go before or after an
 * event. Changes whose encoding would outgrow the record are refused, and the value dialogs clamp
 * typed delays and axis values. Event indices skip the header: event 0 is lines[1]. Each call
 * returns a result and the event to select next.
 */
#include <gtest/gtest.h>

#include "core/macros/macro_codec.h"
#include "core/macros/macro_editor.h"

namespace qmtr::macros {
namespace {

// Presses carry 0x80 in the code's first byte and releases do not. A's and B's pairs share their
// key bytes 04 and 05.
const std::string kPressA = "1 A CODE:8204";
const std::string kReleaseA = "2 A CODE:0204";
const std::string kPressB = "1 B CODE:8205";
const std::string kReleaseB = "2 B CODE:0205";
constexpr ReleaseMode kContinue{};

TEST(MacroEditor, DeletingAPressOrReleaseTakesItsPartnerAlong) {
  struct Case {
    const char* what;
    EventLines lines;
    std::size_t event;
    EventLines after;
    std::optional<std::size_t> selected;
  };
  // A press pairs with the matching release at the same nesting, and a release with the nearest
  // earlier unpaired press. The new selection is the event just before the deleted one, or 0 at
  // the front, or none when no event is left. In the third case, event 4 goes and the "0 5" before
  // it, now at index 2, is selected.
  const Case cases[] = {
      {"press with its release three events later",
       {"10", kPressA, "0 30", kPressB, kReleaseB, kReleaseA},
       0,
       {"10", "0 30", kPressB, kReleaseB},
       0},
      {"second press takes the second release",
       {"10", kPressA, kReleaseA, kPressA, kReleaseA},
       2,
       {"10", kPressA, kReleaseA},
       1},
      {"release takes the nearest earlier press",
       {"10", kPressA, kReleaseA, kPressA, "0 5", kReleaseA},
       4,
       {"10", kPressA, kReleaseA, "0 5"},
       2},
      {"a delay goes alone", {"10", kPressA, "0 30", "0 40", kReleaseA}, 1, {"10", kPressA, "0 40", kReleaseA}, 0},
      {"the last event", {"10", "3 04FB0A"}, 0, {"10"}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto lines = c.lines;
    const auto result = DeleteMacroEvent(lines, c.event);
    EXPECT_TRUE(result.result.ok()) << c.what;
    EXPECT_EQ(lines, c.after) << c.what;
    EXPECT_EQ(result.selected, c.selected) << c.what;
  }
}

TEST(MacroEditor, APressOrReleaseWithoutItsPartnerIsAContentError) {
  // Each list lacks a partner: A pressed but only B released, a release before its press, and a
  // release after only a delay.
  for (const auto& [lines, event] : {std::pair{EventLines{"10", kPressA, kReleaseB}, 0},
                                     std::pair{EventLines{"10", kReleaseA, kPressA}, 0},
                                     std::pair{EventLines{"10", "0 5", kReleaseA}, 1}}) {
    auto changed = lines;
    const auto result = DeleteMacroEvent(changed, static_cast<std::size_t>(event));
    EXPECT_EQ(result.result.outcome.message, kMacroContentErrorText);
    // quietInWindow false means the content error is shown in the window.
    EXPECT_FALSE(result.result.quietInWindow);
    EXPECT_EQ(changed, lines);
  }
}

TEST(MacroEditor, EditsReplaceTheLineInPlace) {
  EventLines lines{"10", "1 Shift CODE:8102", "0 30", "3 04FB0A", "2 Shift CODE:0102"};
  EXPECT_EQ(EditKeyEvent(lines, 0, "Left Shift", 0xE1, kContinue).selected, 0u);
  EXPECT_EQ(lines[1], "1 Left Shift CODE:82E1");  // a plain key now, not a modifier
  // Event 3 is the Shift release, rewritten as a plain-key release 02E1.
  EXPECT_TRUE(EditKeyEvent(lines, 3, "Left Shift", 0xE1, kContinue).result.ok());
  EXPECT_EQ(lines[4], "2 Left Shift CODE:02E1");
  EXPECT_TRUE(EditDelayEvent(lines, 1, 65535, kContinue).result.ok());
  EXPECT_EQ(lines[2], "0 65535");
  // -128 and 127 are stored as two's-complement bytes 80 and 7F.
  EXPECT_TRUE(EditMoveEvent(lines, 2, -128, 127, kContinue).result.ok());
  EXPECT_EQ(lines[3], "3 04807F");
  // Each edit fits its own kind of line only.
  EXPECT_TRUE(EditDelayEvent(lines, 0, 5, kContinue).result.quietInWindow);
  // A mismatched edit is refused quietly; the first edit targets the key at event 0, the second
  // the delay at event 1.
  EXPECT_TRUE(EditMoveEvent(lines, 1, 1, 1, kContinue).result.quietInWindow);
}

TEST(MacroEditor, InsertionsGoInFrontOfOrBehindTheEvent) {
  EventLines lines{"10", kPressA, kReleaseA};
  // The delay goes in front of event 0 and becomes event 0. The move goes behind event 2, the
  // release, and becomes event 3. The recorded lines go behind the press at event 1 and fill
  // events 2 to 4, with the last one selected.
  auto result = InsertDelayEvent(lines, 0, InsertPlace::Front, 20, kContinue);
  EXPECT_EQ(result.selected, 0u);
  result = InsertMoveEvent(lines, 2, InsertPlace::Back, -5, 10, kContinue);
  EXPECT_EQ(result.selected, 3u);
  EXPECT_EQ(lines, (EventLines{"10", "0 20", kPressA, kReleaseA, "3 04FB0A"}));
  result = InsertRecordedLines(lines, 1, InsertPlace::Back, {"0 7", kPressB, kReleaseB}, kContinue);
  EXPECT_EQ(result.selected, 4u);
  EXPECT_EQ(lines, (EventLines{"10", "0 20", kPressA, "0 7", kPressB, kReleaseB, kReleaseA, "3 04FB0A"}));
}

TEST(MacroEditor, InsertingIntoALongMacroIsRefusedBeforeItPassesItsRecord) {
  // Events of 1 byte up to a given encoded length (the end byte included).
  const auto macroOfLength = [](std::size_t length) {
    EventLines lines{"00"};
    // Each alternating button line encodes to one byte, so length n holds n - 1 events plus the
    // end byte.
    for (std::size_t i = 0; i + 1 < length; ++i) lines.push_back(i % 2 == 0 ? "1 LeftKey CODE:00A1" : "2 LeftKey CODE:0021");
    return lines;
  };
  auto at252 = macroOfLength(252);
  // 252 plus a three-byte delay gives 255 bytes, which is accepted. 253 plus a three-byte move
  // would give 256, which is refused and leaves the lines unchanged.
  EXPECT_TRUE(InsertDelayEvent(at252, 0, InsertPlace::Front, 1, kContinue).result.ok());
  EXPECT_EQ(EncodeMacroLines(at252, kContinue).size(), 255u);

  auto at253 = macroOfLength(253);
  const auto before = at253;
  EXPECT_EQ(InsertMoveEvent(at253, 0, InsertPlace::Back, 1, 1, kContinue).result.messageKey, kMacroTooLongKey);
  EXPECT_EQ(at253, before);

  // A release mode chosen since the last encoding counts: its wrapper takes three bytes.
  auto wrapped = macroOfLength(250);
  // 250 bytes, a three-byte delay and the three-byte Stop wrapper come to 256, which is refused.
  EXPECT_EQ(InsertDelayEvent(wrapped, 0, InsertPlace::Front, 1, {ReleaseKind::Stop}).result.messageKey,
            kMacroTooLongKey);

  // An edit that makes a one-byte button event a two-byte key must still fit.
  auto full = macroOfLength(256);
  // Turning the one-byte A1 into the two-byte 82 04 takes a full macro to 257 bytes.
  EXPECT_EQ(EditKeyEvent(full, 0, "A", 0x04, kContinue).result.messageKey, kMacroTooLongKey);
}

TEST(MacroEditor, ValueDialogsClampWhatIsTyped) {
  // Delays below 1, including empty text, become 1; anything over 65535, even text too long for an
  // integer, becomes 65535; negatives are refused. Axis values clamp to -128..127, empty gives 0,
  // and a lone minus is refused.
  EXPECT_EQ(delayFromText(""), 1);
  EXPECT_EQ(delayFromText("0"), 1);
  EXPECT_EQ(delayFromText("70000"), 65535);
  EXPECT_EQ(delayFromText("99999999999999999999999"), 65535);
  EXPECT_EQ(delayFromText("-3"), std::nullopt);
  EXPECT_EQ(axisFromText(""), 0);
  EXPECT_EQ(axisFromText("128"), 127);
  EXPECT_EQ(axisFromText("-129"), -128);
  EXPECT_EQ(axisFromText("-"), std::nullopt);
}

}  // namespace
}  // namespace qmtr::macros
