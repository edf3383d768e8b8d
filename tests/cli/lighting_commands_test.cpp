// qmtrctl's engineer lighting commands send what the lighting operations send
// for the same mouse, refuse what the window would not offer before writing,
// and never print settings the mouse did not take.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/settings/lighting.h"
#include "tests/cli/qmtrctl_fixture.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::testing {
namespace {

using settings::Lighting;

class LightingCommands : public Qmtrctl {
protected:
  const std::vector<std::string> kMcuLed{"led type mculed"};
  const std::vector<std::string> kSync{"led type sync"};

  // A fresh mouse, changed first by the given commands.
  void freshMouse(const std::vector<std::string>& setup) {
    std::filesystem::remove(path("mouse.bin"));
    for (const auto& command : setup) ASSERT_EQ(run(state() + command).status, 0) << command << "\n" << stderrText();
  }
  // The frames the lighting operation sends to a second simulated mouse that
  // starts from what the first one holds now.
  std::vector<std::string> framesOf(const std::function<void(Lighting&)>& operation) {
    std::ifstream in(path("mouse.bin"), std::ios::binary);
    ConnectedMouse mouse(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(mouse.connect());
    Lighting lighting(mouse.connection, {});
    lighting.load();
    mouse.link.takeTrace();
    operation(lighting);
    return mouse.link.takeTrace();
  }
};

// The command's frames are exactly those of a run that only reads the
// lighting, followed by those of the operation.
TEST_F(LightingCommands, EachCommandSendsWhatItsOperationSends) {
  const auto controller = [](std::function<void(settings::ControllerLedChoice&)> change) {
    return [change](Lighting& l) {
      auto choice = l.state().controller;
      change(choice);
      (void)l.setControllerLed(choice);
    };
  };
  struct Case {
    std::vector<std::string> setup;
    std::string command;
    std::function<void(Lighting&)> operation;
  };
  const Case cases[] = {
      {{}, "led offer 2 off", [](Lighting& l) { (void)l.setModeOffered(2, false); }},
      // Withdrawing the running mode moves the mouse to the first one offered.
      {kMcuLed, "led offer 5 off", [](Lighting& l) { (void)l.setModeOffered(5, false); }},
      {kMcuLed, "led controller --step 3 --brightness half", controller([](auto& c) {
         c.step = 3;
         c.brightness = 0;
       })},
      // The fields not given keep what the mouse holds.
      {{"led type mculed", "led controller --step 6"}, "led controller --brightness half",
       controller([](auto& c) { c.brightness = 0; })},
      {{}, "led step-time 300", [](Lighting& l) { (void)l.setStepTime(300); }},
      {kSync, "led step-time 17", [](Lighting& l) { (void)l.setStepTime(17); }},
      {{}, "led colour-part 3 green 999", [](Lighting& l) {
         (void)l.setColourComponent(3, settings::ColourComponent::Green, 999);
       }},
      {kMcuLed, "led colour-part 10 blue 7", [](Lighting& l) {
         (void)l.setColourComponent(10, settings::ColourComponent::Blue, 7);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    freshMouse(c.setup);
    auto expected = traced("led list").lines;
    const auto frames = framesOf(c.operation);
    ASSERT_FALSE(frames.empty());
    expected.insert(expected.end(), frames.begin(), frames.end());
    const auto result = traced(c.command);
    ASSERT_EQ(result.status, 0) << stderrText();
    EXPECT_EQ(result.lines, expected);
  }
}

TEST_F(LightingCommands, ListShowsTheOfferedModesAndTheControllerChainInTheCommandsWords) {
  freshMouse(kMcuLed);
  ASSERT_EQ(run(state() + "led offer 2 off").status, 0) << stderrText();
  ASSERT_EQ(run(state() + "led controller --step 6 --brightness half").status, 0) << stderrText();
  const auto list = run(state() + "led list").out;
  for (const auto* line : {"lighting.offeredModes: [1,3,4,5,6,7]\n", "lighting.controllerLed.step: 6\n",
                           "lighting.controllerLed.brightness: half\n"}) {
    EXPECT_NE(list.find(line), std::string::npos) << line << list;
  }
  freshMouse({});
  EXPECT_EQ(run(state() + "led list").out.find("controllerLed"), std::string::npos) << "RGB has no chain";
}

TEST_F(LightingCommands, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> setup;
    std::string command;
    int status;
    std::string reason;  // a part of what stderr says
  };
  const Case cases[] = {
      {{}, "led offer 0 on", 2, "led offer takes"},
      {{}, "led offer 3 maybe", 2, "led offer takes"},
      {{}, "led offer 7 off", 2, "mode 1-6 of RGB"},
      {kSync, "led offer 4 on", 2, "mode 1-3 of Sync"},
      {{}, "led controller", 2, "at least one of"},
      {{}, "led controller --step 8", 2, "--step takes 0-7"},
      {{}, "led controller --brightness dim", 2, "--brightness takes"},
      {{}, "led controller --led-number 0", 2, "--led-number takes 1-7"},
      {{}, "led controller --cpi-led 8", 2, "--cpi-led takes"},
      {{}, "led controller --breath-step 16", 2, "--breath-step takes"},
      {{}, "led controller --step 3", 3, "RGB lighting has no controller LEDs"},
      {kSync, "led controller --step 3", 3, "Sync lighting has no controller LEDs"},
      {kMcuLed, "led controller --step 3 --led-number 2", 3, "--led-number is not used by MCULED"},
      {kMcuLed, "led controller --cpi-led none", 3, "--cpi-led is not used by MCULED"},
      {kMcuLed, "led controller --breath-step 1", 3, "--breath-step is not used by MCULED"},
      {{}, "led step-time -1", 2, "led step-time takes"},
      {{}, "led step-time 12x", 2, "led step-time takes"},
      {{}, "led colour-part 11 red 5", 2, "led colour-part takes"},
      {{}, "led colour-part 1 alpha 5", 2, "led colour-part takes"},
      {{}, "led colour-part 1 red -5", 2, "led colour-part takes"},
      {kSync, "led colour-part 1 red 5", 3, "Sync lighting has no colours"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    freshMouse(c.setup);
    const auto result = traced(c.command);
    EXPECT_EQ(result.status, c.status) << stderrText();
    EXPECT_NE(stderrText().find(c.reason), std::string::npos) << stderrText();
    EXPECT_FALSE(anyWrite(result.lines));
  }
}

// A write the mouse does not take must not be reported as the mouse's new
// settings: nothing on standard output, exit 4, and a later read shows what
// the mouse held before.
TEST_F(LightingCommands, AFailedWritePrintsNoSettingsTheMouseDoesNotHold) {
  freshMouse(kMcuLed);
  const auto before = run(state() + "led list");
  ASSERT_EQ(before.status, 0) << stderrText();
  // Sends 1-3 identify the mouse and read it; the fourth is the command's first write.
  for (const auto* command :
       {"led offer 3 off", "led controller --step 5", "led step-time 19", "led colour-part 2 red 19"}) {
    const auto result = run(state() + "--sim fail-send=4 " + command);
    EXPECT_EQ(result.status, 4) << command << "\n" << stderrText();
    EXPECT_EQ(result.out, "") << command;
  }
  EXPECT_EQ(run(state() + "led list").out, before.out);
}

}  // namespace
}  // namespace qmtr::testing
