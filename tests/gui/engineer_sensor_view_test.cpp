// The Operator tab's sensor view: the DPI, report-rate and option combos send
// what the settings operations the other pages use send, and are redrawn
// from what the mouse holds.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/settings/option_table.h"
#include "core/settings/settings_session.h"
#include "tests/gui/engineer_fixture.h"

namespace qmtr::gui {
namespace {


// The fixture opens the engineer page before each test, so every test starts on a connected
// simulated mouse with that page already built.
class EngineerSensorViewTest : public EngineerPageFixture {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openEngineerPage("qmtr-engineer-sensor-")); }
};

// A second session, the oracle, makes each change through the core alone and collects the frames
// it sends. The same choice made on the window's combo must then put exactly those frames in the
// window's trace.
TEST_F(EngineerSensorViewTest, EachComboSendsWhatTheSettingsOperationSends) {
  SettingsOracle oracle;
  ASSERT_NO_FATAL_FAILURE(oracle.open(engineerTestFolder("qmtr-engineer-sensor-oracle-").string(), simSettings));
  auto& core = *oracle.core;
  auto& expected = oracle.frames;
  const auto& sleep = *settings::findOptionField("sensor-sleep");
  // Picks whichever item the mouse does not hold, so the change really writes something: a shown
  // item of 1 gives 0, and any other shown item gives 1.
  const int sleepItem = core.options().shownItem(sleep) == 1 ? 0 : 1;
  const auto& indication = *settings::findOptionField("cpi-indication");
  // Same rule for the indication option: a shown 2 gives 1, and anything else gives 2.
  const int indicationItem = core.options().shownItem(indication) == 2 ? 1 : 2;
  struct Case {
    QString control;
    int item;
    std::function<device::LinkResult()> core;
  };
  // Combo items count from zero where the core counts levels from one, so item 5 of the step combo
  // is 6 levels and item 4 of the current-level combo is level 5. Order matters: levels go up to 6
  // first so level 5 can be made current, and the last case drops back to 2 levels.
  const std::vector<Case> cases = {
      {QStringLiteral("cb_CPISteps"), 5, [&] { return core.dpi().setLevelCount(6); }},
      {QStringLiteral("cb_CurrentCPI"), 4, [&] { return core.dpi().setCurrentLevel(5); }},
      {QStringLiteral("cb_CPI2"), 7, [&] { return core.dpi().settleDpiValue(2, 7); }},
      {QStringLiteral("cb_CPI5"), 12, [&] { return core.dpi().settleDpiValue(5, 12); }},
      {QStringLiteral("cb_CPISteps"), 1, [&] { return core.dpi().setLevelCount(2); }},
      {QStringLiteral("cb_Option_sensor-sleep"), sleepItem, [&] { return core.options().change(sleep, sleepItem).link; }},
      {QStringLiteral("cb_Option_cpi-indication"), indicationItem,
       [&] { return core.options().change(indication, indicationItem).link; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control.toStdString() + " item " + std::to_string(c.item));
    // Both lists are emptied so each case compares only the frames of its own change.
    expected.clear();
    trace.clear();
    // The core runs first, so the oracle's frames are ready before the window acts.
    ASSERT_TRUE(c.core());
    // Reloads the oracle's DPI state after its change, so the next case's core call starts from
    // what this one left, just as the window's combos do.
    core.dpi().load(core.lighting().state().ledType);
    ASSERT_NE(box(c.control), nullptr);
    choose(box(c.control), c.item);
    // An empty list here would let an equality pass while neither side sent anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(trace, expected);
    // After the write the combo is rebuilt from the working copy, and it must land on the chosen
    // item.
    EXPECT_EQ(box(c.control)->currentIndex(), c.item) << "redrawn from the copy";
  }
  // After all the cases, the two mice must hold byte-for-byte the same image.
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.session.simulatedMouse()->image());
  // The final case left only 2 levels, so level 5 is no longer in use. The combo must show the
  // current level the core settled on instead.
  EXPECT_EQ(box(QStringLiteral("cb_CurrentCPI"))->currentIndex(), core.dpi().state().currentLevelIndex)
      << "level 5 left the levels in use";
  // With 2 levels in use, the fifth level's value combo takes no input.
  EXPECT_FALSE(box(QStringLiteral("cb_CPI5"))->isEnabled());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

// Same oracle comparison, for the lighting combos and the step-time edit.
TEST_F(EngineerSensorViewTest, LightingControlsSendWhatTheLightingOperationsSend) {
  SettingsOracle oracle;
  ASSERT_NO_FATAL_FAILURE(oracle.open(engineerTestFolder("qmtr-engineer-lighting-oracle-").string(), simSettings));
  auto& core = *oracle.core;
  auto& expected = oracle.frames;
  QComboBox* mode = box(QStringLiteral("cb_BreMode"));
  QComboBox* type = box(QStringLiteral("cb_LEDMode"));
  ASSERT_NE(type, nullptr);
  auto* stepTime = page->findChild<QLineEdit*>(QStringLiteral("edt_StepTime"));
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(stepTime, nullptr);
  ASSERT_GE(mode->count(), 2) << "the mouse offers more than one mode";
  // Chooses the item the window is not showing. Modes are numbered from 1, so item 0 is mode 1.
  const int otherItem = mode->currentIndex() == 0 ? 1 : 0;
  const int otherMode = otherItem + 1;
  // Makes sure the oracle can take that mode, so a failure further down points at the window and
  // not at the setup.
  ASSERT_TRUE(core.lighting().modeOffered(otherMode));
  struct Case {
    const char* what;
    std::function<device::LinkResult()> core;
    std::function<void()> act;
    std::function<bool()> shown;
  };
  const std::vector<Case> cases = {
      {"another mode", [&] { return core.lighting().setEngineerMode(otherMode); }, [&] { choose(mode, otherItem); },
       [&] { return mode->currentIndex() == otherItem; }},
      {"the sync type", [&] { return core.changeLedType(image::LedType::Sync).link; }, [&] { choose(type, 1); },
       [&] { return type->currentText() == QStringLiteral("Sync"); }},
      {"a step time", [&] { return core.lighting().setStepTime(20); },
       [&] {
         // setText alone does not commit the edit; the emitted editingFinished is what makes the
         // page write the time.
         stepTime->setText(QStringLiteral("20"));
         emit stepTime->editingFinished();
       },
       [&] { return stepTime->text() == QStringLiteral("20"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expected.clear();
    trace.clear();
    ASSERT_TRUE(c.core());
    c.act();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(c.shown()) << "redrawn from the copy";
  }
  trace.clear();
  // The text is still 20, so committing again must send no frame.
  emit stepTime->editingFinished();
  EXPECT_TRUE(trace.empty()) << "an unchanged time is not sent again";
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.session.simulatedMouse()->image());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

TEST_F(EngineerSensorViewTest, ANewReportRateSendsWhatTheRateOperationSends) {
  SettingsOracle oracle;
  ASSERT_NO_FATAL_FAILURE(oracle.open(engineerTestFolder("qmtr-engineer-rate-oracle-").string(), simSettings));
  auto& core = *oracle.core;
  auto& expected = oracle.frames;
  QComboBox* rate = box(QStringLiteral("cb_ReportRate"));
  ASSERT_NE(rate, nullptr);
  // Index into kReportRates of a rate the mouse does not hold: 0 unless 0 is already shown, in
  // which case 1.
  const int item = rate->currentIndex() == 0 ? 1 : 0;
  const auto change = core.reportRate().setReportRate(settings::kReportRates[static_cast<std::size_t>(item)]);
  // The oracle's change must both write and reconnect. Otherwise the trace comparison below would
  // not exercise the reconnecting path.
  ASSERT_TRUE(change.write);
  ASSERT_TRUE(change.reconnected) << "a new rate asks the mouse to reconnect";
  choose(rate, item);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.session.simulatedMouse()->image());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

// With the mouse gone each combo is asked for another item: it goes back to
// what the mouse holds and the window says the choice was not written.
TEST_F(EngineerSensorViewTest, AChoiceTheMouseDidNotTakeShowsWhatTheMouseHolds) {
  const struct {
    const char* control;
    const char* message;
  } cases[] = {
      {"cb_CPISteps", "The number of DPI levels"},
      {"cb_CurrentCPI", "The current DPI level"},
      {"cb_CPI1", "The value of DPI level 1"},
      {"cb_ReportRate", "The report rate"},
      {"cb_Option_sensor-sleep", "Sensor Sleep:"},
      {"cb_Option_led-mode-fuse", "LED mode fuse:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    QComboBox* combo = box(QString::fromLatin1(c.control));
    ASSERT_NE(combo, nullptr);
    // The held item is what the combo must fall back to once the write fails.
    const int held = combo->currentIndex();
    ASSERT_GE(held, 0);
    messages.clear();
    session.simulatedMouse()->unplug();
    // With the mouse unplugged the write fails, and the combo has to be redrawn at the held item.
    choose(combo, held == 0 ? 1 : 0);
    EXPECT_EQ(combo->currentIndex(), held);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.front().startsWith(QString::fromLatin1(c.message) + QStringLiteral(" was not written")))
        << messages.front().toStdString();
    // One poll with the mouse out, then one after plugging it back in; the image must have been
    // read again, so the next case starts on a connected mouse.
    window->pollDevice();
    session.simulatedMouse()->plugIn();
    window->pollDevice();
    ASSERT_TRUE(session.connection().imageRead());
  }
}

// Checks the combos against the settings object the advanced page shares for this session.
TEST_F(EngineerSensorViewTest, TheCombosShowWhatTheAdvancedPageShows) {
  auto loaded = shell::Languages::loadBuiltIn();
  ASSERT_TRUE(loaded.languages);
  // The page's own settings: the window made them for this session already.
  const auto shared = SharedSettings::of(session, *loaded.languages);
  const auto& dpi = shared->session().dpi();
  ASSERT_NE(box(QStringLiteral("cb_CPISteps")), nullptr);
  EXPECT_EQ(box(QStringLiteral("cb_CPISteps"))->currentIndex(), dpi.state().levelCountIndex);
  EXPECT_EQ(box(QStringLiteral("cb_CurrentCPI"))->currentIndex(), dpi.state().currentLevelIndex);
  // For each DPI level, the value combo lists every DPI value. Its index and enabled state come
  // from that level in the shared state.
  for (int n = 1; n <= settings::kDpiLevels; ++n) {
    QComboBox* value = box(QStringLiteral("cb_CPI%1").arg(n));
    ASSERT_NE(value, nullptr) << n;
    EXPECT_EQ(value->count(), dpi.values().count()) << n;
    EXPECT_EQ(value->currentIndex(), dpi.state().valueComboIndex(n)) << n;
    EXPECT_EQ(value->isEnabled(), dpi.state().level(n).enabled) << n;
  }
  // Only asks that the rate combo has some item selected.
  EXPECT_GE(box(QStringLiteral("cb_ReportRate"))->currentIndex(), 0);
}

}  // namespace
}  // namespace qmtr::gui
