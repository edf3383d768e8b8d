/*
 * Checks how MacroRecorder turns timed key and button events into event lines: the first line
 * depends on the delay mode, and each later line is one event or one delay, with time stamps in
 * milliseconds. Further tests cover the byte budget that ends a recording by itself and starting
 * an insertion inside an existing macro. Others cover the replay text parseReplay reads and the
 * kernel events translateEvdevEvent turns into RecorderInput values for feed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/macros/event_lines.h"
#include "core/macros/evdev_source.h"
#include "core/macros/macro_recorder.h"
#include "core/macros/recorder_input.h"

namespace qmtr::macros {
namespace {

// These are the codes the recorder takes for these keys, as the evdev test shows key 30 arriving
// as kA.
constexpr std::uint16_t kCtrl = 0x11;
constexpr std::uint16_t kShift = 0x10;
constexpr std::uint16_t kV = 0x56;
constexpr std::uint16_t kA = 0x41;
using K = KeyTransition;

// As the cases below show, RealTime writes each measured pause as a delay line, DelayTime writes
// its given value between any two events, and NoDelay writes no delay lines.
DelayMode realTime() { return {DelayModeKind::RealTime, 1}; }
DelayMode fixed(std::uint16_t ms) { return {DelayModeKind::DelayTime, ms}; }
DelayMode none() { return {DelayModeKind::NoDelay, 1}; }

// Holds a name to report, the mode, the events fed in order, and the lines expected.
struct Case {
  const char* name;
  DelayMode mode;
  std::function<void(MacroRecorder&)> events;
  EventLines expected;
};

TEST(MacroRecorder, EventsBecomeLines) {
  const Case cases[] = {
      {"Ctrl+V with the pauses as they happened", realTime(),
       [](MacroRecorder& r) {
         r.key(kCtrl, K::Press, 1000);
         // A repeat of a key not yet held is taken as its press; the pause before it is 1100 −
         // 1000 = 100.
         r.key(kV, K::Repeat, 1100);  // pressed while Ctrl is held
         r.key(kV, K::Release, 1250);
         r.key(kCtrl, K::Release, 1300);
       },
       {"10", "1 Ctrl CODE:8101", "0 100", "1 V CODE:8219", "0 150", "2 V CODE:0219", "0 50", "2 Ctrl CODE:0101"}},
      {"a held key repeats: one press", realTime(),
       [](MacroRecorder& r) {
         r.key(kA, K::Press, 0);
         // Repeats of a key that is already held add nothing, so the one delay is 900 − 0 = 900.
         for (std::uint64_t t = 500; t < 800; t += 33) r.key(kA, K::Repeat, t);
         r.key(kA, K::Release, 900);
       },
       {"10", "1 A CODE:8204", "0 900", "2 A CODE:0204"}},
      {"Shift+A: A arrives as a repeat of another key", none(),
       [](MacroRecorder& r) {
         r.key(kShift, K::Press, 0);
         r.key(kShift, K::Repeat, 10);
         // Shift's own repeat is dropped, while A's first repeat becomes A's press.
         r.key(kA, K::Repeat, 20);
         r.key(kA, K::Release, 30);
         r.key(kShift, K::Release, 40);
       },
       {"00", "1 Shift CODE:8102", "1 A CODE:8204", "2 A CODE:0204", "2 Shift CODE:0102"}},
      {"a pause above 65.535 s is stored as 65535 ms", realTime(),
       [](MacroRecorder& r) {
         r.button(RecordedButton::Right, true, 5);
         // The 70000 ms pause is stored as 65535, the largest delay a line holds.
         r.button(RecordedButton::Right, false, 5 + 70000);
       },
       {"10", "1 RightKey CODE:00A2", "0 65535", "2 RightKey CODE:0022"}},
      {"a fixed delay, whatever the real pause", fixed(30),
       [](MacroRecorder& r) {
         r.button(RecordedButton::Forward, true, 0);
         // Each delay is 30 whatever the real gap, and no delay comes before the first event.
         r.button(RecordedButton::Forward, false, 4000);
         r.button(RecordedButton::Backward, true, 4001);
       },
       {"0130", "1 Forward CODE:00A8", "0 30", "2 Forward CODE:0028", "0 30", "1 Backward CODE:00B0"}},
      {"the click that stops is not recorded; a right click is", none(),
       [](MacroRecorder& r) {
         r.button(RecordedButton::Middle, true, 0);
         r.button(RecordedButton::Middle, false, 1);
         // From here on, left presses and releases are dropped while other buttons are still
         // recorded; the middle click before this call stays.
         r.setLeftClicksPaused(true);
         r.button(RecordedButton::Left, true, 2);
         r.button(RecordedButton::Right, true, 3);
         r.button(RecordedButton::Left, false, 4);
       },
       {"00", "1 MiddleKey CODE:00A4", "2 MiddleKey CODE:0024", "1 RightKey CODE:00A2"}},
      {"key code 255 is never recorded", none(),
       [](MacroRecorder& r) {
         // Code 0xFF is dropped without trace, so the A press follows the first line directly.
         r.key(0xFF, K::Press, 0);
         r.key(kA, K::Press, 1);
       },
       {"00", "1 A CODE:8204"}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh recorder, and none of these short inputs may end it.
    auto recorder = MacroRecorder::replacing(c.mode);
    c.events(recorder);
    EXPECT_EQ(recorder.lines(), c.expected) << c.name;
    EXPECT_FALSE(recorder.ended()) << c.name;
  }
}

// Skips the first line, which is not an event, and sums the bytes each other line encodes to.
std::size_t encodedLength(const EventLines& lines) {
  std::size_t length = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) length += lineBytes(lines[i]).size();
  return length;
}

// Whatever is pressed, the recording stops itself before it passes the budget,
// and what it holds is exactly what it counted.
TEST(MacroRecorder, TheBudgetEndsTheRecordingByItself) {
  for (const auto& mode : {realTime(), none()}) {
    auto recorder = MacroRecorder::replacing(mode);
    std::uint64_t t = 0;
    int presses = 0;
    // The 500-round cap stops a recorder that never ends from looping forever; each round adds a
    // key press and a right click, with events 10 ms apart.
    while (!recorder.ended() && presses < 500) {
      recorder.key(kA, K::Press, t += 10);
      recorder.key(kA, K::Release, t += 10);
      recorder.button(RecordedButton::Right, true, t += 10);
      recorder.button(RecordedButton::Right, false, t += 10);
      ++presses;
    }
    ASSERT_TRUE(recorder.ended()) << describe(mode);
    EXPECT_LE(recorder.bytesUsed(), MacroRecorder::kBudget) << describe(mode);
    // bytesUsed must equal the lines' real encoded size, so the count the budget is checked
    // against never drifts from what is stored.
    EXPECT_EQ(encodedLength(recorder.lines()), recorder.bytesUsed()) << describe(mode);
    const auto before = recorder.lines();
    recorder.key(kV, K::Press, t + 10);
    recorder.button(RecordedButton::Middle, true, t + 20);
    EXPECT_EQ(recorder.lines(), before) << "nothing more once it ended";
  }
}

TEST(MacroRecorder, InsertsInFrontOfOrBehindTheSelectedEvent) {
  const EventLines macro{"00", "1 A CODE:8204", "2 A CODE:0204"};
  for (const bool behind : {false, true}) {
    // Passes 4 as the bytes already used and event 0 as the selected event; Front puts new events
    // before event 0, Back puts them after it.
    auto recorder = MacroRecorder::inserting(macro, 4, 0, behind ? InsertPlace::Back : InsertPlace::Front, none());
    ASSERT_TRUE(recorder);
    recorder->button(RecordedButton::Right, true, 0);
    recorder->button(RecordedButton::Right, false, 1);
    const EventLines expected =
        behind ? EventLines{"00", "1 A CODE:8204", "1 RightKey CODE:00A2", "2 RightKey CODE:0022", "2 A CODE:0204"}
               : EventLines{"00", "1 RightKey CODE:00A2", "2 RightKey CODE:0022", "1 A CODE:8204", "2 A CODE:0204"};
    EXPECT_EQ(recorder->lines(), expected) << (behind ? "behind" : "in front");
    // Both places end with event 2 selected and 4 + 2 = 6 bytes used after the two button lines.
    EXPECT_EQ(recorder->selectedEvent(), 2u);
    EXPECT_EQ(recorder->bytesUsed(), 6u);
  }
}

TEST(MacroRecorder, AnInsertStartsOnlyWhileThereIsRoom) {
  const EventLines macro{"10", "1 A CODE:8204"};
  const struct {
    DelayMode mode;
    std::size_t used;
    bool starts;
  } cases[] = {{none(), 241, true}, {none(), 242, false}, {realTime(), 238, true}, {realTime(), 239, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(MacroRecorder::inserting(macro, c.used, 0, InsertPlace::Front, c.mode).has_value(), c.starts)
        << describe(c.mode) << " " << c.used;
  }
  // A macro that holds only its first line has no event to insert next to, so no recorder is made.
  EXPECT_FALSE(MacroRecorder::inserting({"10"}, 0, 0, InsertPlace::Front, none())) << "no event to insert next to";
}

TEST(RecorderInput, ReplayLinesAndTheirErrors) {
  // Comments, blank lines and a CRLF ending are skipped, 0x10 is read as a key code (Shift here),
  // and "back" names the Backward button.
  const auto parsed = parseReplay("key down A t=5\n# a comment\n\nkey repeat 0x10 t=6\r\nbutton up back t=7\n");
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  EXPECT_EQ(parsed.events, (std::vector<RecorderInput>{{KeyInput{kA, K::Press}, 5},
                                                       {KeyInput{kShift, K::Repeat}, 6},
                                                       {ButtonInput{RecordedButton::Backward, false}, 7}}));
  const std::pair<const char*, const char*> bad[] = {
      {"key down A", "line 2:"},
      {"key down A t=x", "not a time"},
      {"key press A t=1", "down, up or repeat"},
      {"key down NoSuchKey t=1", "no key is called"},
      {"key down 300 t=1", "no key is called"},
      {"button down thumb t=1", "left, right, middle, back and forward"},
      {"wheel up 1 t=1", "starts with key or button"},
      {"key down A t=1 extra", "expected"},
  };
  for (const auto& [text, error] : bad) {
    const auto refused = parseReplay(std::string("button down left t=0\n") + text);
    EXPECT_NE(refused.error.find(error), std::string::npos) << text << ": " << refused.error;
    EXPECT_TRUE(refused.events.empty()) << text;
  }
}

// The kernel's key and button events as the recorder takes them.
TEST(RecorderInput, EvdevEventsTranslate) {
  // Type 1 is a key or button event and type 2 a relative move; values 1, 2 and 0 are press,
  // repeat and release.
  constexpr std::uint16_t kEvKey = 1, kEvRel = 2, kKeyA = 30, kKeyLeftCtrl = 29, kBtnSide = 0x113, kBtnLeft = 0x110;
  EXPECT_EQ(translateEvdevEvent(kEvKey, kKeyA, 1, 9), (RecorderInput{KeyInput{kA, K::Press}, 9}));
  EXPECT_EQ(translateEvdevEvent(kEvKey, kKeyA, 2, 9), (RecorderInput{KeyInput{kA, K::Repeat}, 9}));
  EXPECT_EQ(translateEvdevEvent(kEvKey, kKeyA, 0, 9), (RecorderInput{KeyInput{kA, K::Release}, 9}));
  const auto ctrl = translateEvdevEvent(kEvKey, kKeyLeftCtrl, 1, 0);
  ASSERT_TRUE(ctrl);
  auto recorder = MacroRecorder::replacing(none());
  // The left Ctrl key, once fed, is recorded as a press line.
  feed(recorder, *ctrl);
  EXPECT_EQ(recorder.lines().back().substr(0, 2), "1 ");
  EXPECT_EQ(translateEvdevEvent(kEvKey, kBtnSide, 1, 3), (RecorderInput{ButtonInput{RecordedButton::Backward, true}, 3}));
  EXPECT_EQ(translateEvdevEvent(kEvKey, kBtnLeft, 0, 4), (RecorderInput{ButtonInput{RecordedButton::Left, false}, 4}));
  // A repeat value for a button gives no input at all.
  EXPECT_FALSE(translateEvdevEvent(kEvKey, kBtnLeft, 2, 4)) << "buttons do not repeat";
  EXPECT_FALSE(translateEvdevEvent(kEvRel, 0, 5, 4)) << "pointer moves are not recorded";
}

}  // namespace
}  // namespace qmtr::macros
