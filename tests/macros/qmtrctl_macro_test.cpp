// The macro commands as a script drives them, end to end on a simulated mouse.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/macros/test_files.h"
#include "tests/support/qmtrctl_runner.h"

namespace qmtr::macros {
namespace {

// Drives the qmtrctl binary named by the QMTRCTL environment variable; all runs in one test share
// a temporary folder, so the library and the simulated mouse image carry over from run to run.
class MacroCommands : public ::testing::Test {
protected:
  void SetUp() override {
    // Without QMTRCTL there is no binary to drive, so the test is skipped instead of failing.
    if (std::getenv("QMTRCTL") == nullptr) GTEST_SKIP() << "QMTRCTL names the qmtrctl binary under test";
  }
  qmtr::testing::QmtrctlRun run(const std::string& arguments) {
    // Every run gets the same data folder and the mouse.bin image inside it, and stderr goes to a
    // file in that folder.
    return qmtr::testing::runQmtrctl("--data-folder '" + folder.path().string() + "' --simulate='" +
                                         (folder / "mouse.bin").string() + "' " + arguments,
                                     folder / "stderr");
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  // Reads a trace file the binary wrote with --trace and keeps only the command frames, as the
  // unit tests' Mouse fixture does.
  std::vector<std::string> commandFrames(const std::string& trace) const {
    std::ifstream in(folder / trace);
    std::vector<std::string> frames;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("> 40")) frames.push_back(line);
    }
    return frames;
  }

  testing::TempFolder folder;
};

// A recording replayed from a file lands in the library as the same lines a
// live one would make; a bad replay line is named and changes nothing.
TEST_F(MacroCommands, ARecordingReplayedFromAFile) {
  // Times are in milliseconds; the comment and blank lines are skipped, "0x56" and "ctrl" name V
  // and Ctrl by code and in lower case, and the gaps 100, 150, 50, 2000 − 1300 = 700 and 40 become
  // delay lines.
  std::ofstream(path("replay.txt")) << "# Ctrl+V, then a right click\n"
                                       "key down Ctrl t=1000\nkey repeat V t=1100\nkey up 0x56 t=1250\n"
                                       "key up ctrl t=1300\n\nbutton down right t=2000\nbutton up right t=2040\n";
  // thumb is not one of the buttons a replay accepts, so this file must be refused.
  std::ofstream(path("bad.txt")) << "key down Ctrl t=1000\nbutton down thumb t=1100\n";
  ASSERT_EQ(run("macro new Paste").status, 0);
  ASSERT_EQ(run("macro record Paste --from-replay " + path("replay.txt")).status, 0);
  const auto events = run("--json macro events Paste");
  ASSERT_EQ(events.status, 0);
  std::vector<std::string> lines;
  for (const auto& event : nlohmann::json::parse(events.out)) lines.push_back(event["line"]);
  // The V repeat while Ctrl is held is recorded as a press, as the live recorder does.
  EXPECT_EQ(lines, (std::vector<std::string>{"1 Ctrl CODE:8101", "0 100", "1 V CODE:8219", "0 150", "2 V CODE:0219",
                                             "0 50", "2 Ctrl CODE:0101", "0 700", "1 RightKey CODE:00A2", "0 40",
                                             "2 RightKey CODE:0022"}));
  const auto refused = run("macro record Paste --from-replay " + path("bad.txt"));
  // The refusal has status 5 and leaves the JSON events byte for byte as they were.
  EXPECT_EQ(refused.status, 5);
  EXPECT_EQ(run("--json macro events Paste").out, events.out) << "a refused replay changes nothing";
  // A fixed delay of 0 is refused with status 2.
  EXPECT_EQ(run("macro record Paste --delay fixed:0 --from-replay " + path("replay.txt")).status, 2);
}

TEST_F(MacroCommands, EventsAreEditedOneAtATime) {
  std::ofstream(path("events.txt")) << "1 A CODE:8204\n0 50\n2 A CODE:0204\n";
  ASSERT_EQ(run("macro new Edit").status, 0);
  ASSERT_EQ(run("macro set Edit " + path("events.txt")).status, 0);
  const auto lines = [this] {
    std::vector<std::string> result;
    for (const auto& event : nlohmann::json::parse(run("--json macro events Edit").out)) result.push_back(event["line"]);
    return result;
  };
  // Each step runs one edit command, checks its status, and then checks the whole event list, so a
  // refused step is shown to change nothing. Event numbers count from 1, and deleting the key
  // press also removes its matching release.
  const struct {
    const char* command;
    int status;
    std::vector<std::string> after;
  } steps[] = {
      {"insert Edit 1 back move:5,-3", 0, {"1 A CODE:8204", "3 0405FD", "0 50", "2 A CODE:0204"}},
      {"edit-event Edit 3 delay:75", 0, {"1 A CODE:8204", "3 0405FD", "0 75", "2 A CODE:0204"}},
      {"edit-event Edit 3 key:B", 2, {"1 A CODE:8204", "3 0405FD", "0 75", "2 A CODE:0204"}},
      {"edit-event Edit 1 delay:0", 2, {"1 A CODE:8204", "3 0405FD", "0 75", "2 A CODE:0204"}},
      {"insert Edit 9 front delay:5", 2, {"1 A CODE:8204", "3 0405FD", "0 75", "2 A CODE:0204"}},
      {"delete-event Edit 1", 0, {"3 0405FD", "0 75"}},
  };
  // The steps run in order on the same macro, so each after list starts from the previous one.
  for (const auto& step : steps) {
    EXPECT_EQ(run(std::string("macro ") + step.command).status, step.status) << step.command;
    EXPECT_EQ(lines(), step.after) << step.command;
  }
}

TEST_F(MacroCommands, ALibraryMacroGoesIntoTheMouse) {
  std::ofstream(path("events.txt")) << "1 A CODE:8204\n0 50\n2 A CODE:0204\n";
  std::ofstream(path("bad.txt")) << "1 A CODE:8204\n1 A CODE:0204\n";
  EXPECT_EQ(run("macro new Fire").status, 0);
  EXPECT_EQ(run("macro set Fire " + path("events.txt") + " --release stop").status, 0);
  // A press line that carries a release code is refused with status 5; the show below still finds
  // the three events and the stop release mode from the earlier set.
  EXPECT_EQ(run("macro set Fire " + path("bad.txt")).status, 5);

  const auto shown = nlohmann::json::parse(run("--json macro show Fire").out);
  EXPECT_EQ(shown["releaseMode"], "stop");
  EXPECT_EQ(shown["events"].size(), 3u);

  // The last two command frames of the add match those of the unit test's add.
  EXPECT_EQ(run("--trace '" + path("add.trace") + "' mouse-macro add Fire").status, 0);
  const auto frames = commandFrames("add.trace");
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[frames.size() - 2], "> 40 07 00 C0 00 62 00 00");
  EXPECT_EQ(frames.back(), "> 40 07 01 F0 02 90 00 00");
  // Adding the same name a second time fails with status 3.
  EXPECT_EQ(run("mouse-macro add Fire").status, 3);

  const auto stored = nlohmann::json::parse(run("--json mouse-macro list").out);
  EXPECT_EQ(stored["macros"]["0"]["name"], "Fire");
  // The first stored macro sits at address 512, the start of the area; its length is the 16-byte
  // name plus 11 macro bytes.
  EXPECT_EQ(stored["macros"]["0"]["address"], 512);
  EXPECT_EQ(stored["macros"]["0"]["length"], 16 + 11);
}

// Looking at the library never rewrites it; a region import keeps the
// mouse's image first, and junk of the right size reaches neither.
TEST_F(MacroCommands, ReadingLeavesTheLibraryAloneAndImportsAreGuarded) {
  const auto library = folder / "QMTR7251B-Macro.bin";
  ASSERT_EQ(run("macro list").status, 0);
  // Listing an empty library must not create the library file.
  EXPECT_FALSE(std::filesystem::exists(library)) << "a look at the library makes no file";
  ASSERT_EQ(run("macro new Keep").status, 0);
  struct stat before {};
  // The inode taken here shows whether a later command replaced the file, even if the new file had
  // the same contents.
  ASSERT_EQ(::stat(library.c_str(), &before), 0);
  for (const auto* command : {"macro list", "macro show Keep", "macro export-all " }) {
    // A command written with a trailing space takes a path as its argument, and here only
    // export-all does.
    const std::string line = std::string(command) + (std::string(command).ends_with(" ") ? path("all") : "");
    EXPECT_EQ(run(line).status, 0) << line;
  }
  struct stat after {};
  ASSERT_EQ(::stat(library.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the library was replaced";

  std::vector<std::uint8_t> junk(27200);
  // A repeating pattern gives junk that is not all zeros.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<std::uint8_t>(i * 7 + 3);
  testing::writeBytes(path("junk-library.bin"), junk);
  EXPECT_EQ(run("macro import-all " + path("junk-library.bin")).status, 5);
  // 656 bytes is the size of a region file, so this junk is refused for its contents rather than
  // its size, and no backups folder appears.
  junk.resize(656);
  testing::writeBytes(path("junk-region.bin"), junk);
  EXPECT_EQ(run("mouse-macro import-region " + path("junk-region.bin")).status, 5);
  EXPECT_FALSE(std::filesystem::exists(folder / "backups")) << "nothing was backed up, nothing written";

  // An all-zero region of the same size is accepted; the import first keeps one backup of the
  // mouse image and names the backups folder in its output.
  testing::writeBytes(path("region.bin"), std::vector<std::uint8_t>(656, 0));
  const auto imported = run("mouse-macro import-region " + path("region.bin"));
  ASSERT_EQ(imported.status, 0);
  ASSERT_TRUE(std::filesystem::is_directory(folder / "backups"));
  const auto backups = std::distance(std::filesystem::directory_iterator(folder / "backups"), {});
  EXPECT_EQ(backups, 1);
  EXPECT_NE(imported.out.find("backups"), std::string::npos) << imported.out;
}

}  // namespace
}  // namespace qmtr::macros
