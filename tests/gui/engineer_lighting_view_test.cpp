// The Operator tab's lighting view: its ticks, combos and edits send what the
// lighting operations send, a write the mouse refuses leaves the view showing
// what the mouse holds, and the type decides which controls show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "gui/widgets/colour_swatch.h"
#include "gui/widgets/layout_caption.h"
#include "tests/gui/engineer_fixture.h"

namespace qmtr::gui {
namespace {

using settings::BreathField;
using settings::ColourComponent;

class EngineerLightingViewTest : public EngineerPageFixture {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openEngineerPage("qmtr-engineer-lighting-"));
    auto* button = page->findChild<QPushButton*>(QStringLiteral("btn_OperatorLighting"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(shown(box(QStringLiteral("cb_LEDMode")))) << "the switch shows the lighting view";
    // The long code lets the type be chosen and shows the ticks and colours.
    page->applyAccess({.identityDisplay = true, .hiddenTabs = true});
  }
  void TearDown() override {
    // Clears the colour dialog hook that the first test sets, because that hook captures the
    // test's local colour by reference and must not outlive the test body.
    ColourSwatch::testHook() = nullptr;
    EngineerPageFixture::TearDown();
  }
  // Looks a control up by object name under the page. A missing control fails the test with its
  // name, but EXPECT lets the test go on, so the caller receives null.
  template <typename Widget = QWidget>
  Widget* control(const QString& name) {
    auto* widget = page->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  QLineEdit* edit(const QString& name) { return control<QLineEdit>(name); }
  // Shown once the window shows the page.
  bool shown(const QWidget* widget) const { return widget->isVisibleTo(page); }

  // One step of an oracle comparison. core runs the lighting operation on the oracle's copy, act
  // makes the matching gesture on the window, and shown checks the view afterwards.
  struct Case {
    const char* what;
    std::function<device::LinkResult(settings::Lighting&)> core;
    std::function<void()> act;
    std::function<bool()> shown;  // the view shows what the mouse now holds
  };
  // Each case's gesture on the window sends exactly the frames its operation sends on the oracle.
  void expectOracleFrames(SettingsOracle& oracle, const std::vector<Case>& cases) {
    // Cases run in order on one mouse, so each builds on the state the previous one left. Both
    // frame lists are cleared first, so each case compares only its own frames.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      oracle.frames.clear();
      trace.clear();
      // The oracle runs first and must succeed, so the frames being compared come from a write the
      // core accepts.
      ASSERT_TRUE(c.core(oracle.core->lighting()));
      c.act();
      // Requires a non-empty frame list, so a case where neither side sends anything cannot pass.
      ASSERT_FALSE(oracle.frames.empty());
      EXPECT_EQ(trace, oracle.frames);
      EXPECT_TRUE(c.shown());
    }
    // After all cases, the two simulated mice must hold identical images, which checks the
    // combined effect of every step and not only the frames.
    EXPECT_EQ(session.simulatedMouse()->image(), oracle.session.simulatedMouse()->image());
    // Any error message shown during the steps fails the test, and the joined text is printed.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
  }
  // The controller-LED settings the mouse holds with one of them changed.
  static std::function<device::LinkResult(settings::Lighting&)> controllerWith(
      std::function<void(settings::ControllerLedChoice&)> change) {
    // Starts from the controller settings the lighting state holds, so only the field the lambda
    // changes differs from what the mouse already has.
    return [change](settings::Lighting& lighting) {
      auto choice = lighting.state().controller;
      change(choice);
      return lighting.setControllerLed(choice);
    };
  }
  // Returns a check that reads the combo when the case runs it after act, not when the case list
  // is built.
  std::function<bool()> showsItem(const char* name, int item) {
    return [this, name, item] { return box(QLatin1String(name))->currentIndex() == item; };
  }
  std::function<bool()> showsText(const char* name, const char* text) {
    return [this, name, text] { return edit(QLatin1String(name))->text() == QLatin1String(text); };
  }
};

// Runs ten lighting gestures against an oracle session that receives the same settings. It then
// checks that re-finishing edits whose values are unchanged sends nothing.
TEST_F(EngineerLightingViewTest, ModeTicksChainBreathingAndColoursSendWhatTheLightingOperationsSend) {
  SettingsOracle oracle;
  // The oracle opens with the same simSettings as the window's mouse, so both start from the same
  // image and answer frames alike.
  ASSERT_NO_FATAL_FAILURE(oracle.open(engineerTestFolder("qmtr-engineer-lighting-oracle-").string(), simSettings));
  auto* mode = box(QStringLiteral("cb_BreMode"));
  // Ticks are numbered from zero while the modes are numbered from one. For example, tick(2) pairs
  // with setModeOffered(3) and tick(4) with mode 5, and a withdrawn mode's item in cb_BreMode
  // reads "------".
  auto tick = [this](int box) { return control<QCheckBox>(QStringLiteral("cb_Mode%1").arg(box)); };
  const QColor picked(1, 2, 3);
  // The swatch hook answers the colour dialog with the colour (1, 2, 3) without showing a dialog.
  // Its lambda captures picked by reference, which is why TearDown clears it.
  ColourSwatch::testHook() = [&](const QColor&) { return std::optional(picked); };
  // The order matters. The flowing-light type (combo item 2) comes first because the later
  // chain-step and brightness cases use its controller controls, and the withdrawal cases rely on
  // the mode the type change chose. The over-range entries expect the edit to show the clamped
  // value the mouse holds: 5000 becomes 4094 and a green of 300 becomes 255.
  const std::vector<Case> cases = {
      {"the flowing-light type",
       [&](settings::Lighting&) { return oracle.core->changeLedType(image::LedType::MCULED).link; },
       [&] { choose(box(QStringLiteral("cb_LEDMode")), 2); },
       [&] { return shown(control(QStringLiteral("gbMCULED"))) && shown(tick(6)); }},
      {"withdrawing mode 3", [](settings::Lighting& l) { return l.setModeOffered(3, false); },
       [&] { tick(2)->click(); },
       [&] { return !tick(2)->isChecked() && mode->itemText(2) == QStringLiteral("------"); }},
      // The type change chose mode 5; withdrawing it moves the choice to the first mode offered.
      {"withdrawing the chosen mode", [](settings::Lighting& l) { return l.setModeOffered(5, false); },
       [&] { tick(4)->click(); }, [&] { return mode->currentIndex() == 0; }},
      {"offering mode 3 again", [](settings::Lighting& l) { return l.setModeOffered(3, true); },
       [&] { tick(2)->click(); }, [&] { return tick(2)->isChecked() && mode->itemText(2) != QStringLiteral("------"); }},
      {"a chain step", controllerWith([](auto& c) { c.step = 6; }),
       [&] { choose(box(QStringLiteral("cb_MCULEDStep")), 6); }, showsItem("cb_MCULEDStep", 6)},
      {"half brightness", controllerWith([](auto& c) { c.brightness = 0; }),
       [&] { choose(box(QStringLiteral("cb_MCULEDCtrl")), 0); }, showsItem("cb_MCULEDCtrl", 0)},
      {"a lower time past its maximum", [](settings::Lighting& l) { return l.setBreathing(BreathField::LowerTime, 5000); },
       [&] { enter(edit(QStringLiteral("edt_LowerTime")), QStringLiteral("5000")); },
       showsText("edt_LowerTime", "4094")},
      {"an upper level", [](settings::Lighting& l) { return l.setBreathing(BreathField::Upper, 300); },
       [&] { enter(edit(QStringLiteral("edt_Upper")), QStringLiteral("300")); }, showsText("edt_Upper", "300")},
      {"a green past its maximum",
       [](settings::Lighting& l) { return l.setColourComponent(3, ColourComponent::Green, 300); },
       [&] { enter(edit(QStringLiteral("edt_Col3G")), QStringLiteral("300")); }, showsText("edt_Col3G", "255")},
      {"a colour from the dialog", [&](settings::Lighting& l) { return l.setColour(4, rgbOf(picked)); },
       [&] { emit control<ClickLabel>(QStringLiteral("lbl_Col4"))->clicked(); },
       [&] {
         // The picked colour (1, 2, 3) must reach the red edit as 1 and the blue edit as 3, and
         // the swatch must show the same colour.
         return edit(QStringLiteral("edt_Col4R"))->text() == QStringLiteral("1") &&
                edit(QStringLiteral("edt_Col4B"))->text() == QStringLiteral("3") &&
                control<ColourSwatch>(QStringLiteral("cs_Col4"))->colour() == picked;
       }},
  };
  expectOracleFrames(oracle, cases);
  // After the cases, edt_Upper holds 300 and edt_Col3G holds the clamped 255. Finishing those
  // edits again with the same values must add no frames.
  trace.clear();
  emit edit(QStringLiteral("edt_Upper"))->editingFinished();
  emit edit(QStringLiteral("edt_Col3G"))->editingFinished();
  EXPECT_TRUE(trace.empty()) << "an unchanged value is not sent again";
}

// Walks the type combo through items 1, 2 and 0 and checks which controls each type shows. It then
// checks what withdrawing the long-code access hides or disables.
TEST_F(EngineerLightingViewTest, TheTypeDecidesWhichControlsShow) {
  // The visibility expected for one item of the type combo.
  struct Shows {
    int typeItem;
    bool colours;
    bool controller;
    std::vector<const char*> rows;    // controller rows shown
    std::vector<const char*> hidden;  // controller rows hidden
    int ticks;                        // mode ticks shown
  };
  // Item 1 shows no colours and 3 ticks. Item 2, the flowing-light type, shows the colours, the
  // controller group and 7 ticks. Item 0 shows the colours and 6 ticks.
  const std::vector<Shows> types = {
      {1, false, false, {}, {}, 3},
      {2, true, true, {"cb_MCULEDStep", "cb_MCULEDCtrl", "cb_MCULEDNum"}, {"cb_LEDNum", "cb_LEDCPINum", "cb_LEDBreStep"}, 7},
      {0, true, false, {}, {}, 6},
  };
  for (const auto& type : types) {
    choose(box(QStringLiteral("cb_LEDMode")), type.typeItem);
    // The trace names the type by the combo's text after the choice.
    SCOPED_TRACE(box(QStringLiteral("cb_LEDMode"))->currentText().toStdString());
    EXPECT_EQ(shown(control(QStringLiteral("gbLEDColor"))), type.colours);
    EXPECT_EQ(shown(control(QStringLiteral("cs_Col10"))), type.colours);
    EXPECT_EQ(shown(control(QStringLiteral("gbMCULED"))), type.controller);
    for (const char* row : type.rows) EXPECT_TRUE(shown(box(QLatin1String(row)))) << row;
    for (const char* row : type.hidden) EXPECT_FALSE(shown(box(QLatin1String(row)))) << row;
    // Every tick up to kMaximumModes is checked. The first `ticks` of them show and are captioned
    // like the matching item of cb_BreMode, and the rest are hidden.
    for (int k = 0; k < settings::kMaximumModes; ++k) {
      auto* tick = control<QCheckBox>(QStringLiteral("cb_Mode%1").arg(k));
      EXPECT_EQ(shown(tick), k < type.ticks) << k;
      if (k < type.ticks) {
        EXPECT_EQ(tick->text(), box(QStringLiteral("cb_BreMode"))->itemText(k)) << k;
      }
    }
  }
  // Checked after the loop has left item 0 chosen. Being enabled does not depend on visibility, so
  // the chain-length combo reports disabled even though its group is hidden.
  EXPECT_FALSE(box(QStringLiteral("cb_MCULEDNum"))->isEnabled()) << "the chain length is shown only";

  // An empty access view withdraws the long code that SetUp granted. The type combo then disables
  // and the colours and ticks hide, while the mode combo stays shown.
  page->applyAccess({});
  EXPECT_FALSE(box(QStringLiteral("cb_LEDMode"))->isEnabled());
  EXPECT_FALSE(shown(control(QStringLiteral("gbLEDColor")))) << "the colours need the long code";
  EXPECT_FALSE(shown(control(QStringLiteral("cb_Mode0")))) << "so do the offered-mode ticks";
  EXPECT_TRUE(shown(box(QStringLiteral("cb_BreMode"))));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

// The mouse refuses the first frame sent once the engineer page is open.
class RefusedLightingWrite : public EngineerLightingViewTest {
protected:
  // A probe window counts the frames sent until the engineer page is open. The simulated mouse is
  // then told to refuse the next frame. For example, if 40 frames were sent by then, fail-send=41.
  // simSettings must be set before the base SetUp opens the page's mouse.
  void SetUp() override {
    std::size_t sentWhenReady = 0;
    ASSERT_NO_FATAL_FAILURE(countFramesUntilReady(
        engineerTestFolder("qmtr-engineer-lighting-probe-").string(),
        [](MainWindow& probe) {
          probe.findChild<EngineerPage*>(QStringLiteral("gbPage7"))->opened(QStringLiteral("Engineer"));
        },
        sentWhenReady));
    simSettings = {"fail-send=" + std::to_string(sentWhenReady + 1)};
    EngineerLightingViewTest::SetUp();
  }
};

// Types a value different from the one held, so a write is really tried. If the edit holds 1234 it
// enters 4321, otherwise 1234. The refused write must restore the edit, leave the image untouched
// and raise one message that names breathing.
TEST_F(RefusedLightingWrite, LeavesTheEditShowingWhatTheMouseHoldsAndSaysSo) {
  QLineEdit* upper = edit(QStringLiteral("edt_Upper"));
  const QString held = upper->text();
  const auto image = session.simulatedMouse()->image();
  enter(upper, held == QStringLiteral("1234") ? QStringLiteral("4321") : QStringLiteral("1234"));
  EXPECT_EQ(upper->text(), held);
  EXPECT_EQ(session.simulatedMouse()->image(), image);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("breathing"))) << messages.front().toStdString();
}

}  // namespace
}  // namespace qmtr::gui
