// qmtrctl's fire, gun and fire-macro commands send what the window's
// controls send: the frames of each command end with exactly the frames the
// core operation sends on the same mouse.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/fire/fire_keys.h"
#include "core/keys/key_assignment.h"
#include "core/fire/gun_presets.h"
#include "core/image/default_images.h"
#include "core/shell/language_table.h"
#include "tests/cli/qmtrctl_fixture.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::testing {
namespace {

// The built-in languages load once, on the first call, and the table at index 1 is reused for
// every naming after that.
const shell::LanguageTable& english() {
  static const auto load = shell::Languages::loadBuiltIn();
  return load.languages->table(1);
}

// The frames an operation sends to a freshly read default mouse.
std::vector<std::string> framesOf(const std::function<void(ConnectedMouse&)>& operation) {
  // The simulated mouse starts from a copy of the bytes of default image 1.
  const auto bytes = image::DefaultImage(1);
  ConnectedMouse mouse(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
  EXPECT_TRUE(mouse.connect());
  // This first take throws away the frames sent while connecting, so the returned trace holds only
  // what the operation sent.
  mouse.link.takeTrace();
  operation(mouse);
  return mouse.link.takeTrace();
}

// Inputs are rebuilt from this mouse on each call: its interface type and the fire keys its image
// identity holds, named with the table from english.
keys::KeyNamingInputs naming(const ConnectedMouse& mouse) {
  keys::KeyNamingInputs inputs;
  inputs.language = &english();
  inputs.interfaceType = mouse.connection.deviceInterfaceType();
  inputs.fireKeys = keys::fireKeysInIdentity(mouse.image.identity);
  return inputs;
}

class FireCommands : public Qmtrctl {
protected:
  // Removing the old trace first means the lines read back come from this run alone; the status
  // check makes this helper fit only commands that should succeed.
  std::vector<std::string> traced(const std::string& command) {
    std::filesystem::remove(path("trace.txt"));
    const auto result = run(state() + "--trace " + path("trace.txt") + " " + command);
    EXPECT_EQ(result.status, 0) << command << "\n" << stderrText();
    std::ifstream in(path("trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static void expectEndsWith(const std::vector<std::string>& trace, const std::vector<std::string>& frames,
                             const std::string& command) {
    // An empty expectation would match any trace, and a trace shorter than it would push the
    // iterator arithmetic below before begin, so either one stops the check.
    ASSERT_FALSE(frames.empty()) << command;
    ASSERT_GE(trace.size(), frames.size()) << command;
    EXPECT_EQ(std::vector<std::string>(trace.end() - static_cast<std::ptrdiff_t>(frames.size()), trace.end()), frames)
        << command;
  }
};

// Each command is checked against the core calls it should equal, and the expected calls carry the
// numbers the command must arrive at: repeat 1 becomes 2 with interval 120 and continue off, and
// the Y offset of 200 is matched by a call that sets 127.
TEST_F(FireCommands, EachCommandSendsWhatItsControlSends) {
  struct Case {
    std::string command;
    std::function<void(ConnectedMouse&)> operation;
  };
  const Case cases[] = {
      {"fire set 1 --repeat 5 --interval 60 --continue on",
       [](ConnectedMouse& m) {
         auto shown = fire::decodeFireKeys(m.image, 1, naming(m));
         (void)fire::setFireKey(m.connection, shown, 1, {5, 60, true}, naming(m));
       }},
      {"fire set 2 --repeat 1",  // a 1 becomes 2, as leaving the edit does
       [](ConnectedMouse& m) {
         auto shown = fire::decodeFireKeys(m.image, 1, naming(m));
         (void)fire::setFireKey(m.connection, shown, 2, {2, 120, false}, naming(m));
       }},
      {"gun set 1 --x-offset 100 --x 50 --delay 30",
       [](ConnectedMouse& m) {
         fire::GunEditor editor(m.image);
         editor.select(1);
         (void)editor.setXOffset(100);
         (void)editor.setX(50);
         (void)editor.setDelay(30);
         (void)fire::writeGunPresets(m.connection);
       }},
      {"gun assign 5 6 --keep-left on",
       [](ConnectedMouse& m) {
         fire::GunEditor editor(m.image);
         editor.select(6);
         editor.setKeepLeft(true);
         (void)fire::confirmGunPreset(m.connection, editor, 5, 2, {});
       }},
      {"gun offsets 3 -4 200",
       [](ConnectedMouse& m) {
         (void)fire::setGunOffset(m.connection, fire::Axis::X, 3, -4);
         (void)fire::setGunOffset(m.connection, fire::Axis::Y, 3, 127);
       }},
  };
  for (const auto& c : cases) {
    // Deleting the stored mouse before each case keeps one command's writes from changing what the
    // next one starts from.
    std::filesystem::remove(path("mouse.bin"));
    expectEndsWith(traced(c.command), framesOf(c.operation), c.command);
  }
}

TEST_F(FireCommands, AFireMacroIsAddedToTheFileAndAssignedToAButton) {
  // Two macros are added, gun first and then colour user, which leaves a 40-byte file.
  ASSERT_EQ(run(state() + "fire-macro add gun 3 2 --keep-left on").status, 0) << stderrText();
  ASSERT_EQ(run(state() + "fire-macro add colour user").status, 0) << stderrText();
  const auto file = path("qmtr-mouse/Fire Macro.bin");
  ASSERT_EQ(std::filesystem::file_size(file), 40u);
  // The expected frames assign code 0B 8F 00 00, the code the second macro (colour user) lists
  // with, under the name Fire Macro2.
  const auto frames = framesOf([](ConnectedMouse& m) {
    (void)keys::assignEngineerCode(m.connection, 205, keys::makeCode(0x0B, 0x8F, 0x00, 0x00), "Fire Macro2");
  });
  expectEndsWith(traced("fire-macro assign 2 5 2"), frames, "fire-macro assign 2 5 2");
  const auto list = run(state() + "fire-macro delete 1");
  // Once macro 1 is deleted, the colour user macro is listed as Fire Macro1, so the numbers close
  // up.
  EXPECT_EQ(list.out, "Fire Macro1: 0B8F0000 (colour user)\n");
}

TEST_F(FireCommands, RefusedInputsSendNothing) {
  {
    // The stream closes at the end of this block, so all 167 bytes are on disk before gun import
    // reads them; a file that short is refused with status 5.
    std::ofstream short_(path("short.bin"), std::ios::binary);
    short_ << std::string(167, 'x');
  }
  struct Case {
    std::string command;
    int status;
  };
  // fire set 4, gun set 8 and gun offsets 11 lie past the numbers accepted in the test above; the
  // other cases give words or values the commands do not take.
  const Case cases[] = {
      {"gun import " + path("short.bin"), 5},
      {"fire set 4 --repeat 3", 2},
      {"fire set 1 --continue maybe", 2},
      {"gun set 8 --x 1", 2},
      {"gun offsets 11 0 0", 2},
      {"fire-macro assign 2 5 1", 3},  // no fire macro 1 yet
      {"fire-macro add colour 11", 2},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path("trace.txt"));
    const auto result = run(state() + "--trace " + path("trace.txt") + " " + c.command);
    EXPECT_EQ(result.status, c.status) << c.command << "\n" << stderrText();
    std::ifstream in(path("trace.txt"));
    // Only frames starting 40 05 or 40 07 count as writes here, so other frames in the trace do
    // not fail the case.
    for (std::string line; std::getline(in, line);) {
      EXPECT_FALSE(line.starts_with("> 40 05") || line.starts_with("> 40 07")) << c.command << ": " << line;
    }
  }
}

// A write the mouse does not take must not be reported as the mouse's new
// settings: the command prints nothing on standard output, exits 4, and a
// later read shows what the mouse held before.
TEST_F(FireCommands, AFailedWritePrintsNoSettingsTheMouseDoesNotHold) {
  const auto before = run(state() + "fire list");
  ASSERT_EQ(before.status, 0) << stderrText();
  struct Case {
    std::string command;
    int failedSend;  // past the identification and the read, inside the command's writes
  };
  const Case cases[] = {
      {"fire set 2 --repeat 7", 9}, {"gun set 1 --count 3", 9}, {"gun assign 5 2", 9}, {"gun offsets 1 4 4", 4}};
  for (const auto& c : cases) {
    const auto result = run(state() + "--sim fail-send=" + std::to_string(c.failedSend) + " " + c.command);
    EXPECT_EQ(result.status, 4) << c.command << "\n" << stderrText();
    EXPECT_EQ(result.out, "") << c.command;
  }
  // This single read after all four cases shows that none of the failed writes changed what fire
  // list reports.
  EXPECT_EQ(run(state() + "fire list").out, before.out);
}

}  // namespace
}  // namespace qmtr::testing
