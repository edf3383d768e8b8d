/*
 * Checks the macro codec both ways. EncodeMacroLines turns a header plus event lines and a release
 * mode into bytes. DecodeMacroBytes turns bytes back into lines, a delay mode and an optional
 * release mode, and re-encoding its output rebuilds the macro. MeasureMacro finds the encoded
 * length within a limit, MacroListItemText gives a line's list caption, and checkEventLine accepts
 * only well-formed lines. The byte cases pin the format. A delay is 0xFE plus two bytes high
 * first, a move is 0x04 plus two signed bytes, and 0x00 ends every macro.
 */
#include <gtest/gtest.h>

#include "core/macros/event_lines.h"
#include "core/macros/macro_bytes.h"
#include "core/macros/macro_codec.h"

namespace qmtr::macros {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Release modes without a count; Count cases build their mode inline with the number.
constexpr ReleaseMode kContinue{ReleaseKind::Continue};
constexpr ReleaseMode kStop{ReleaseKind::Stop};
constexpr ReleaseMode kStopAny{ReleaseKind::StopAny};

// The first line is a header, not an event. Encoding emits nothing for it, since an empty list
// gives only the end byte. Decoding rebuilds it as "00", "10" or "0140" to match the delay mode.
EventLines withHeader(std::initializer_list<std::string> events) {
  EventLines lines{"10"};
  lines.insert(lines.end(), events);
  return lines;
}

TEST(MacroEncoding, LinesBecomeBytesWrappedForTheReleaseMode) {
  struct Case {
    EventLines lines;
    ReleaseMode release;
    Bytes bytes;
  };
  // Continue adds no wrapper. Stop, StopAny and Count put 0xFD, a mode byte and 0xFC around the
  // events; Count uses the count itself, 5 here. Delay 300 is 0x012C, so it encodes as FE 01 2C.
  // Key codes keep both bytes ("CODE:8204" gives 82 04), while mouse-button codes with a 00 high
  // byte give one byte (00A1 gives A1).
  const Case cases[] = {
      {withHeader({}), kContinue, {0x00}},
      {withHeader({}), kStop, {0xFD, 0x80, 0xFC, 0x00}},
      {withHeader({}), kStopAny, {0xFD, 0x7F, 0xFC, 0x00}},
      {withHeader({"1 A CODE:8204"}), {ReleaseKind::Count, 5}, {0xFD, 0x05, 0x82, 0x04, 0xFC, 0x00}},
      {withHeader({"0 65535", "0 0", "0 300"}), kContinue, {0xFE, 0xFF, 0xFF, 0xFE, 0x00, 0x00, 0xFE, 0x01, 0x2C, 0x00}},
      {withHeader({"3 04807F", "3 04FB0A"}), kContinue, {0x04, 0x80, 0x7F, 0x04, 0xFB, 0x0A, 0x00}},
      {withHeader({"1 LeftKey CODE:00A1", "2 LeftKey CODE:0021", "1 Backward CODE:00B0"}), kContinue,
       {0xA1, 0x21, 0xB0, 0x00}},
      {withHeader({"1 Ctrl CODE:8101", "1 V CODE:8219", "2 V CODE:0219", "2 Right Windows CODE:0180"}), kContinue,
       {0x81, 0x01, 0x82, 0x19, 0x02, 0x19, 0x01, 0x80, 0x00}},
      // What the editor always did with lines it cannot read: a delay that is
      // no number is 0 ms, one too large is the longest delay, other lines add nothing.
      {withHeader({"0 soon", "0 99999", "7 what", "1 A CODE:82ZZ"}), kContinue,
       {0xFE, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeMacroLines(c.lines, c.release), c.bytes) << ::testing::PrintToString(c.lines);
  }
}

TEST(MacroDecoding, BytesBecomeLinesAndModes) {
  struct Case {
    const char* what;
    Bytes bytes;
    EventLines lines;
    DelayMode delay;
    std::optional<ReleaseMode> release;
  };
  // Fixed delay is chosen when the first four delays agree (40 ms, even with a later 90). Three
  // equal delays give real time instead. A wrapper that starts after the first event still yields
  // Stop. A repeat byte of 0x90 gives no release mode. An unknown modifier bit yields no line, and
  // everything after a byte that is no event is dropped.
  const Case cases[] = {
      {"empty macro", {0x00}, {"00"}, {DelayModeKind::NoDelay}, kContinue},
      {"first four delays equal",
       {0xFE, 0, 40, 0xFE, 0, 40, 0xFE, 0, 40, 0xFE, 0, 40, 0xFE, 0, 90, 0x00},
       {"0140", "0 40", "0 40", "0 40", "0 40", "0 90"},
       {DelayModeKind::DelayTime, 40},
       kContinue},
      {"three equal delays are real time",
       {0xFE, 0, 50, 0xA1, 0xFE, 0, 50, 0x21, 0xFE, 0, 50, 0x00},
       {"10", "0 50", "1 LeftKey CODE:00A1", "0 50", "2 LeftKey CODE:0021", "0 50"},
       {DelayModeKind::RealTime},
       kContinue},
      {"count wrapper", {0xFD, 0x05, 0x82, 0x04, 0xFC, 0x00}, {"00", "1 A CODE:8204"}, {DelayModeKind::NoDelay},
       ReleaseMode{ReleaseKind::Count, 5}},
      {"partial wrapper", {0x82, 0x04, 0xFD, 0x80, 0x02, 0x04, 0xFC, 0x00}, {"00", "1 A CODE:8204", "2 A CODE:0204"},
       {DelayModeKind::NoDelay}, kStop},
      {"repeat code above 128 keeps the mode", {0xFD, 0x90, 0xA2, 0xFC, 0x00}, {"00", "1 RightKey CODE:00A2"},
       {DelayModeKind::NoDelay}, std::nullopt},
      {"moves at the limits", {0x04, 0x80, 0x7F, 0x00}, {"00", "3 04807F"}, {DelayModeKind::NoDelay}, kContinue},
      {"unknown modifier bit gives no line", {0x81, 0x10, 0x81, 0x02, 0x00}, {"00", "1 Shift CODE:8102"},
       {DelayModeKind::NoDelay}, kContinue},
      {"a byte that is no event ends the walk", {0xA4, 0x77, 0xA8, 0x00}, {"00", "1 MiddleKey CODE:00A4"},
       {DelayModeKind::NoDelay}, kContinue},
      {"an event cut short by the end byte", {0xA1, 0xFE, 0x00}, {"00", "1 LeftKey CODE:00A1"},
       {DelayModeKind::NoDelay}, kContinue},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeMacroBytes(c.bytes);
    EXPECT_EQ(decoded.lines, c.lines) << c.what;
    EXPECT_EQ(decoded.delayMode.kind, c.delay.kind) << c.what;
    // The delay value is compared only for DelayTime, the one kind that uses it.
    if (c.delay.kind == DelayModeKind::DelayTime) {
      EXPECT_EQ(decoded.delayMode.delay, c.delay.delay) << c.what;
    }
    EXPECT_EQ(decoded.releaseMode, c.release) << c.what;
  }
}

TEST(MacroDecoding, ReencodingGivesTheSameBytesAndWrapsTheWholeMacro) {
  const Bytes wrapped{0xFD, 0x05, 0x81, 0x01, 0x82, 0x19, 0xFE, 0x00, 0x1E, 0x02, 0x19, 0x01, 0x01,
                      0x04, 0xFB, 0x0A, 0xA8, 0x28, 0xFC, 0x00};
  const auto decoded = DecodeMacroBytes(wrapped);
  // This input has a wrapper, so releaseMode holds a value, and the round trip is byte-identical.
  EXPECT_EQ(EncodeMacroLines(decoded.lines, *decoded.releaseMode), wrapped);

  const Bytes partial{0x82, 0x04, 0xFD, 0x80, 0x02, 0x04, 0xFC, 0x00};
  const auto again = DecodeMacroBytes(partial);
  // The partial wrapper comes back around the whole macro (FD 80 moves to the front), so this
  // round trip changes the bytes.
  EXPECT_EQ(EncodeMacroLines(again.lines, *again.releaseMode), (Bytes{0xFD, 0x80, 0x82, 0x04, 0x02, 0x04, 0xFC, 0x00}));
}

TEST(MacroLength, MeasureWalksEventsToTheEndByte) {
  struct Case {
    Bytes body;
    std::size_t limit;
    std::optional<std::size_t> length;
  };
  // noEnd has 256 one-byte events and no end byte. endAtLast ends exactly at the limit and
  // measures 256.
  Bytes noEnd(256, 0xA1);
  Bytes endAtLast(256, 0xA1);
  endAtLast.back() = 0x00;
  // The length includes the end byte, so {0x00} measures 1. In the limit case, A1 and a three-byte
  // delay need four bytes before any end byte, one more than the limit of 3.
  const Case cases[] = {
      {{0x00}, 256, 1},
      {{0xFE, 0x00, 0x00, 0x00}, 256, 4},
      {{0x82, 0x00, 0x00}, 256, 3},  // a usage of 0 is data, not the end
      {{0xA1, 0x55, 0xA1, 0x00}, 256, 2},
      {noEnd, 256, std::nullopt},
      {endAtLast, 256, 256},
      {{0xA1, 0xFE, 0x00, 0x00, 0x00}, 3, std::nullopt},  // the delay runs past the limit
      {{0xA1, 0xA1}, 256, std::nullopt},                  // the body ends first
  };
  for (const auto& c : cases) EXPECT_EQ(MeasureMacro(c.body, c.limit), c.length) << ::testing::PrintToString(c.body);
}

TEST(EventLines, ListItemsShowWhatTheLineMeans) {
  const std::pair<std::string, std::string> cases[] = {
      {"0 125", "125 ms"},
      {"1 LeftKey CODE:00A1", "LeftKey"},
      {"2 Left Windows CODE:0108", "Left Windows"},
      {"3 04FB0A", "X: -5  Y: 10"},
      {"3 04807F", "X: -128  Y: 127"},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(MacroListItemText(line), text);
}

TEST(EventLines, OnlyWellFormedEventsPassTheCheckForOutsideLines) {
  // Delays must be whole numbers from 0 to 65535. A press needs 0x80 in its code's first byte and
  // a release must lack it. Codes are four hex digits after "CODE:". A move is 04 plus exactly
  // four more hex digits. The name may be empty ("2  CODE:0180"), but a matching press or release
  // code is required.
  for (const auto* good : {"0 0", "0 65535", "1 A CODE:8204", "2 A CODE:0204", "1 LeftKey CODE:00A1",
                           "2 Backward CODE:0030", "1 Ctrl CODE:8101", "2  CODE:0180", "3 04807F"}) {
    EXPECT_EQ(checkEventLine(good), std::nullopt) << good;
  }
  for (const auto* bad : {"", "0", "0 65536", "0 -1", "0 1.5", "1 A CODE:0204", "2 A CODE:8204",
                          "1 LeftKey CODE:0021", "1 X CODE:0005", "1 Ctrl CODE:8103", "1 A CODE:82G4",
                          "1 A 8204", "3 05FB0A", "3 04FB0", "4 x", "1A CODE:8204"}) {
    EXPECT_NE(checkEventLine(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace qmtr::macros
