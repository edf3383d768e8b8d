/*
 * Tests the DPI part of a settings session on a simulated mouse whose image is built from a few
 * set bytes. Byte 43 holds the level count minus one. Bytes 44 to 47 hold one value nibble per
 * level, odd levels low and even levels high. Colours take three bytes per level from byte 87, and
 * byte 166 holds the current level minus one. Each check drains the frames sent so far with
 * frames() and compares them in order.
 */
#include "core/settings/dpi_levels.h"

#include "tests/settings/settings_fixture.h"

namespace qmtr::settings {
namespace {

using testing::byteWrite;
using testing::imageWith;
using testing::SettingsHarness;
using Frames = std::vector<std::string>;

// Six levels (800, 1600, 2400, 4800, 6400, 12000, then 200, 200), level 2 current.
std::vector<std::uint8_t> shippedDpi(std::uint8_t count = 5, std::uint8_t current = 1) {
  // Count byte 5 gives six levels, and byte 166 = 1 shows level 2. Byte 0x63 puts nibble 3 in
  // level 1 and nibble 6 in level 2.
  return imageWith({{43, count}, {44, 0x63}, {45, 0xA8}, {46, 0xEB}, {47, 0x00}, {166, current}});
}

TEST(DpiLevels, LoadShowsLevelsValuesAndCurrentLevel) {
  SettingsHarness h(shippedDpi());
  const auto& state = h.session.dpi().state();
  EXPECT_EQ(state.levelCounter, 6);
  EXPECT_EQ(state.displayedCurrentLevel, 2);
  EXPECT_EQ(state.currentLevelIndex, 1);
  EXPECT_EQ(state.currentLevelItems, 6);
  const std::array<const char*, 8> texts{"800", "1600", "2400", "4800", "6400", "12000", "200", "200"};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(state.level(n).valueText, texts[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_EQ(state.level(n).inUse, n <= 6) << n;
    EXPECT_EQ(state.level(n).operatorVisible, n <= 6) << n;
  }
  EXPECT_EQ(state.level(6).shownIndex, 14);
}

TEST(DpiLevels, OddBytesLeaveTheirControlsAlone) {
  // Level 1 from 0xF3 is "800"; level 2's nibble 15 names no value and keeps what was shown.
  SettingsHarness h(imageWith({{43, 9}, {44, 0xF3}, {166, 9}}));
  const auto& state = h.session.dpi().state();
  EXPECT_EQ(state.level(1).valueText, "800");
  EXPECT_EQ(state.level(2).valueText, "");
  EXPECT_EQ(state.valueComboIndex(2), -1);
  EXPECT_EQ(state.levelCounter, 1) << "a count above 7 keeps the counter";
  EXPECT_EQ(state.displayedCurrentLevel, 0) << "a current level above 7 highlights none";
  EXPECT_TRUE(h.session.dpi().reapplyCurrentLevel());
  EXPECT_TRUE(h.frames().empty()) << "no current level: nothing to re-apply";
  // A value written beside a level with no value keeps that level's nibble 15.
  EXPECT_TRUE(h.session.dpi().setDpiValue(1, 4));
  EXPECT_EQ(h.frames(), Frames{byteWrite(44, {0xF4})});
}

// The re-apply writes a neighbouring level and then the current one. Current 2 goes to 1 and back,
// but current 0 has no level below, so it goes to 1 and back to 0. Level 6 set to index 0 keeps
// level 5's nibble B, giving byte 46 = 0x0B.
TEST(DpiLevels, ValueChangeWritesThePairThenReappliesTheCurrentLevel) {
  struct Case {
    std::uint8_t current;
    int level;
    int index;
    Frames frames;
  };
  const std::vector<Case> cases = {
      // Level 3 to index 4 beside level 4's index 10: byte 45 = 0xA4.
      {2, 3, 4, {byteWrite(45, {0xA4}), byteWrite(166, {1}), byteWrite(166, {2})}},
      {0, 3, 4, {byteWrite(45, {0xA4}), byteWrite(166, {1}), byteWrite(166, {0})}},
      {5, 6, 0, {byteWrite(46, {0x0B}), byteWrite(166, {4}), byteWrite(166, {5})}},
  };
  for (const auto& c : cases) {
    SettingsHarness h(shippedDpi(5, c.current));
    EXPECT_TRUE(h.session.dpi().setDpiValue(c.level, c.index));
    EXPECT_EQ(h.frames(), c.frames) << "level " << c.level;
    EXPECT_EQ(h.image.vendor[dpiValueByteOffset(c.level)], h.link.mouse->image()[dpiValueByteOffset(c.level)])
        << "the working copy keeps what the mouse holds";
  }
}

// Only the label just past the last level in use enables a level, and only the last level in use
// disables one; any other label rewrites the unchanged count, always twice. With count byte 4:
// label 6 writes 5, label 5 writes 3, and labels 3 and 7 write 4. A lone level writes nothing.
TEST(DpiLevels, LabelClicksEnableOrDisableOnlyAtTheEdgeAndRewriteTheCount) {
  struct Case {
    const char* name;
    std::uint8_t count;
    int label;
    Frames frames;
    int counter;
    int displayed;
  };
  const std::vector<Case> cases = {
      {"the only level in use", 0, 1, {}, 1, 2},
      {"first level not in use", 4, 6, {byteWrite(43, {5}), byteWrite(43, {5})}, 6, 6},
      {"a level in the middle", 4, 3, {byteWrite(43, {4}), byteWrite(43, {4})}, 5, 5},
      {"last level in use", 4, 5, {byteWrite(43, {3}), byteWrite(43, {3})}, 4, 4},
      {"a level two past the end", 4, 7, {byteWrite(43, {4}), byteWrite(43, {4})}, 5, 5},
      {"level 8 in use", 7, 8, {byteWrite(43, {6}), byteWrite(43, {6})}, 7, 7},
  };
  for (const auto& c : cases) {
    SettingsHarness h(shippedDpi(c.count, 1));
    auto& dpi = h.session.dpi();
    EXPECT_TRUE(dpi.toggleLevel(c.label)) << c.name;
    EXPECT_EQ(h.frames(), c.frames) << c.name << ": byte 166 is never written here";
    EXPECT_EQ(dpi.state().levelCounter, c.counter) << c.name;
    EXPECT_EQ(dpi.state().displayedCurrentLevel, c.displayed) << c.name;
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(dpi.state().level(n).enabled, n <= c.counter) << c.name << " " << n;
  }
}

// Levels are 1-based in the call and 0-based in byte 166, so level 4 writes 3. Level 7 lies past
// the six in use and is rejected without sending a frame.
TEST(DpiLevels, CurrentLevelByImageOrCombo) {
  SettingsHarness h(shippedDpi());
  auto& dpi = h.session.dpi();
  EXPECT_TRUE(dpi.setCurrentLevel(4));
  EXPECT_TRUE(dpi.setCurrentLevel(1));
  EXPECT_EQ(h.frames(), (Frames{byteWrite(166, {3}), byteWrite(166, {0})}));
  EXPECT_EQ(dpi.state().displayedCurrentLevel, 1);
  EXPECT_EQ(dpi.setCurrentLevel(7).error(), device::LinkError::BadArgument) << "a level not in use";
  EXPECT_TRUE(h.frames().empty());
}

// Level 1 already holds nibble 3, so settling it on 3 sends nothing. A preview marks level 3 as
// dragging, and settling writes the previewed step 5 beside level 4's A, giving 0xA5, whatever
// index is passed.
TEST(DpiLevels, SliderReleaseWritesTheIndexItShows) {
  SettingsHarness h(shippedDpi(5, 0));
  auto& dpi = h.session.dpi();
  // The value the level already holds writes nothing.
  EXPECT_TRUE(dpi.settleDpiValue(1, 3));
  EXPECT_TRUE(h.frames().empty());
  EXPECT_TRUE(dpi.settleDpiValue(2, 3));
  EXPECT_EQ(h.frames(), (Frames{byteWrite(44, {0x33}), byteWrite(166, {1}), byteWrite(166, {0})}));
  // A drag showing step 5 ("1200") writes that step.
  dpi.previewDpiValue(3, 5);
  EXPECT_TRUE(dpi.state().level(3).dragging);
  EXPECT_EQ(dpi.state().level(3).valueText, "1200");
  EXPECT_TRUE(dpi.settleDpiValue(3, 0)) << "the previewed value wins over the index";
  EXPECT_EQ(h.frames(), (Frames{byteWrite(45, {0xA5}), byteWrite(166, {1}), byteWrite(166, {0})}));
  EXPECT_FALSE(dpi.state().level(3).dragging);
  EXPECT_EQ(dpi.state().level(3).shownIndex, 5);
  EXPECT_EQ(dpi.state().valueComboIndex(3), 5);
}

// Changed components go out one by one, red at 87 then green at 88, and unchanged blue is skipped;
// then all three go together. A component of 300 is written as 255, and level 2's blue is byte 92.
TEST(DpiLevels, ColourDialogWritesChangedEditsThenAllThree) {
  // Level 1 is (0, 255, 0); the dialog returns pure red.
  SettingsHarness h(imageWith({{43, 5}, {87, 0}, {88, 255}, {89, 0}}));
  auto& dpi = h.session.dpi();
  EXPECT_TRUE(dpi.setLevelColour(1, {255, 0, 0}));
  EXPECT_EQ(h.frames(), (Frames{byteWrite(87, {255}), byteWrite(88, {0}), byteWrite(87, {255, 0, 0})}));
  EXPECT_EQ(dpi.state().level(1).colour, (shell::Rgb{255, 0, 0}));
  EXPECT_TRUE(dpi.setLevelColourComponent(2, ColourComponent::Blue, 300));
  EXPECT_EQ(h.frames(), Frames{byteWrite(92, {255})});
  EXPECT_EQ(h.image.vendor[92], 255);
}

// Choosing three levels writes byte 43 as 2 and hides level 4 on the operator page. The user
// page's counter stays at six.
TEST(DpiLevels, LevelCountComboWritesOnlyTheCount) {
  SettingsHarness h(shippedDpi(5, 1));
  auto& dpi = h.session.dpi();
  EXPECT_TRUE(dpi.setLevelCount(3));
  EXPECT_EQ(h.frames(), Frames{byteWrite(43, {2})});
  EXPECT_EQ(dpi.state().currentLevelItems, 3);
  EXPECT_EQ(dpi.state().displayedCurrentLevel, 3);
  EXPECT_FALSE(dpi.state().level(4).operatorVisible);
  EXPECT_EQ(dpi.state().levelCounter, 6) << "the user page waits for the next read";
}

// The simulated DPI button moves the mouse off level 2. After reading it back, a value change
// re-applies that level, so the last frame writes it minus one. The frames() call in between
// clears what was recorded earlier.
TEST(DpiLevels, TheMouseButtonMovesTheLevelThatIsReapplied) {
  SettingsHarness h(shippedDpi(5, 1));
  h.link.mouse->pressDpiButton();
  h.link.mouse->releaseButton();
  ASSERT_TRUE(h.connection.readCurrentDpiLevel());
  const int level = h.session.dpi().state().displayedCurrentLevel;
  EXPECT_NE(level, 2);
  h.frames();
  EXPECT_TRUE(h.session.dpi().setDpiValue(1, 0));
  const auto frames = h.frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2], byteWrite(166, {level - 1})) << "the level the mouse moved to stays current";
}

// With edits suppressed, value, toggle and count changes send nothing, yet the count combo still
// refreshes its items.
TEST(DpiLevels, EditsWaitWhileTheImageIsLoading) {
  SettingsHarness h(shippedDpi());
  h.connection.setSuppressEdits(true);
  auto& dpi = h.session.dpi();
  EXPECT_TRUE(dpi.setDpiValue(1, 2));
  EXPECT_TRUE(dpi.toggleLevel(7));
  EXPECT_TRUE(dpi.setLevelCount(2));
  EXPECT_TRUE(h.frames().empty());
  EXPECT_EQ(dpi.state().currentLevelItems, 2) << "the count combo still updates its controls";
}

// Only numbers 1 to 15 have texts; 0 and 16 give empty strings.
TEST(DpiValues, DisplayTexts) {
  const DpiValueTable values;
  EXPECT_EQ(values.textOfNumber(1), "200");
  EXPECT_EQ(values.textOfNumber(15), "12000");
  EXPECT_EQ(values.textOfNumber(0), "");
  EXPECT_EQ(values.textOfNumber(16), "");
}

}  // namespace
}  // namespace qmtr::settings
