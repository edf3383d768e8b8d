// export, import, diff and validate as scripts use them, on a simulated mouse
// whose state file survives between runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "tests/support/qmtrctl_runner.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Each test gets its own folder, named from the process id and the test name. XDG_DATA_HOME points
// into it, so state that qmtrctl keeps (such as the backups folder checked below) also lands there
// and is removed in TearDown.
class QmtrctlSettings : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qmtrctl-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing the folder first keeps a folder left by an earlier run with the same pid and test
    // name from handing its mouse state to this test.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Every call simulates the same mouse.bin, so successive commands in one test act on one
  // persisting mouse. stderr goes to a file that stderrText reads back for failure messages.
  qmtr::testing::QmtrctlRun run(const std::string& arguments) {
    return qmtr::testing::runQmtrctl("--simulate='" + path("mouse.bin") + "' " + arguments, folder_ / "stderr",
                                     "XDG_DATA_HOME='" + folder_.string() + "'");
  }
  // A run on another simulated mouse, kept in its own state file.
  qmtr::testing::QmtrctlRun runOn(const std::string& mouse, const std::string& arguments) {
    return qmtr::testing::runQmtrctl("--simulate='" + path(mouse) + "' " + arguments, folder_ / "stderr",
                                     "XDG_DATA_HOME='" + folder_.string() + "'");
  }
  // Raw bytes of a file in the folder, used to compare saved images byte for byte.
  std::vector<char> fileBytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string stderrText() const {
    std::ifstream in(folder_ / "stderr");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  Json readJson(const std::string& name) const { return Json::parse(std::ifstream(path(name))); }
  // Keeps only trace lines that start with '>', the frames sent to the mouse, so two traces can be
  // compared or counted without the replies.
  std::vector<std::string> sentFrames(const std::string& trace) const {
    std::vector<std::string> sent;
    std::ifstream in(path(trace));
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with(">")) sent.push_back(line);
    }
    return sent;
  }
  // Writes the JSON indented by two spaces, as an edited settings file for the next command.
  void writeJson(const std::string& name, const Json& json) const { std::ofstream(path(name)) << json.dump(2); }

  fs::path folder_;
};

// Importing an unexported copy sends the same frames as a plain read. An edited copy makes diff
// report the change; importing it makes diff agree and leaves a backup.
TEST_F(QmtrctlSettings, AnUnchangedExportImportsWithoutWritingAndAnEditedOneGoesIn) {
  ASSERT_EQ(run("export " + path("a.json")).status, 0) << stderrText();
  EXPECT_EQ(readJson("a.json")["format"], "qmtr-mouse-settings/1");
  ASSERT_EQ(run("--trace " + path("import.txt") + " import " + path("a.json")).status, 0) << stderrText();
  ASSERT_EQ(run("--trace " + path("read.txt") + " read").status, 0) << stderrText();
  // Equal sent frames show that importing an unchanged file only read the mouse and wrote nothing.
  EXPECT_EQ(sentFrames("import.txt"), sentFrames("read.txt")) << "the import only read the mouse";
  auto edited = readJson("a.json");
  edited["dpi"]["current"] = 3;
  edited["profiles"][0]["buttons"][3] = {{"code", "09010000"}};
  writeJson("b.json", edited);
  const auto differs = run("diff mouse " + path("b.json"));
  // diff exits 1 when the file and the mouse differ; the check after the import expects 0 once
  // they agree.
  EXPECT_EQ(differs.status, 1) << stderrText();
  EXPECT_NE(differs.out.find("profiles[0].buttons[3]: 01020000 (mouse-button right) -> 09010000 (dpi up"),
            std::string::npos)
      << differs.out;
  ASSERT_EQ(run("import " + path("b.json")).status, 0) << stderrText();
  EXPECT_EQ(run("diff mouse " + path("b.json")).status, 0) << "the mouse now holds the edited settings";
  EXPECT_FALSE(fs::is_empty(folder_ / "qmtr-mouse" / "backups")) << "a backup was kept before writing";
}

// An export carries every setting: imported into a fresh mouse it makes the
// same image. The one exception is the macro area past the macro directory:
// none of these mice stores a macro, so those bytes are only what the image
// was filled with (0xFF in default images 2 and 3, zeros in image 1).
TEST_F(QmtrctlSettings, AnExportImportedIntoAFreshMouseMakesTheSameImage) {
  constexpr std::size_t kFreeMacroSpaceStart = 512;  // after the 16-byte directory at 496
  constexpr std::size_t kFreeMacroSpaceEnd = 1008;   // the controller's LED block follows
  struct Case {
    std::string what;
    std::vector<std::string> commands;
  };
  const std::vector<Case> cases = {
      {"default image 2", {"defaults 2"}},
      {"default image 3", {"defaults 3"}},
      {"a mouse changed by every kind of command",
       {"dpi count 5", "dpi set 2 3200", "dpi colour 4 123456", "led colour 3 654321", "led mode 2",
        "led breath upper 40", "led step 3", "rate 500", "button set 2 5 keys:Ctrl+Shift+A", "combo set 3 Profile2",
        "button set 1 8 AIM", "aim 4", "mode game"}},
  };
  for (const auto& [what, commands] : cases) {
    const std::string source = "source-" + std::to_string(&what - &cases.front().what) + ".bin";
    // The fresh mouse has its own state file and gets no command before the import, so only the
    // import can make it match the source.
    const std::string fresh = "fresh-" + source;
    for (const auto& command : commands) {
      ASSERT_EQ(runOn(source, command).status, 0) << what << ": " << command << "\n" << stderrText();
    }
    ASSERT_EQ(runOn(source, "export " + path("settings.json")).status, 0) << what << "\n" << stderrText();
    ASSERT_EQ(runOn(fresh, "import " + path("settings.json")).status, 0) << what << "\n" << stderrText();
    // Both mice save their images to files so that the whole images can be compared, not just the
    // settings.
    ASSERT_EQ(runOn(source, "save " + path("source.bin")).status, 0) << stderrText();
    ASSERT_EQ(runOn(fresh, "save " + path("fresh.bin")).status, 0) << stderrText();
    const auto want = fileBytes("source.bin");
    const auto got = fileBytes("fresh.bin");
    // Checking the sizes first keeps every index in the loop below in range for both images.
    ASSERT_EQ(got.size(), want.size()) << what;
    std::string differing;
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (i >= kFreeMacroSpaceStart && i < kFreeMacroSpaceEnd) continue;
      // Every differing offset is collected, not just the first, so one failure lists them all,
      // e.g. " 20 21".
      if (got[i] != want[i]) differing += " " + std::to_string(i);
    }
    EXPECT_EQ(differing, "") << what << ": bytes the import did not reproduce";
  }
}

// `show` prints the settings as `export` writes them, so a script reads either.
TEST_F(QmtrctlSettings, ShowPrintsTheSettingsAsExportWritesThem) {
  // Game mode is set before the export, and the text form is then expected to show gameModeMark
  // 15.
  ASSERT_EQ(run("mode game").status, 0) << stderrText();
  ASSERT_EQ(run("export " + path("a.json")).status, 0) << stderrText();
  const auto shown = run("--json show");
  ASSERT_EQ(shown.status, 0) << stderrText();
  // The --json form of show nests the settings under "settings". They must equal the export file
  // as JSON values, not as text.
  EXPECT_EQ(Json::parse(shown.out)["settings"], readJson("a.json"));
  // The plain form prints one "path: value" line per setting, indented by two spaces. It uses the
  // same dotted and indexed paths that diff and validate use.
  const auto text = run("show").out;
  EXPECT_NE(text.find("  format: qmtr-mouse-settings/1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  profiles[0].buttons[3]: 01020000 (mouse-button right)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  modeParameters.gameModeMark: 15\n"), std::string::npos) << text;
}

// Exports written before the game mode's parameters were part of the form
// still import; the mouse keeps its own bytes for them.
TEST_F(QmtrctlSettings, AnExportWithoutTheGameModesParametersKeepsTheMouses) {
  ASSERT_EQ(run("mode game").status, 0) << stderrText();
  ASSERT_EQ(run("export " + path("a.json")).status, 0) << stderrText();
  auto older = readJson("a.json");
  // Dropping modeParameters copies an older export. The button edit gives the import something to
  // write, so the test can see that the file went in.
  older.erase("modeParameters");
  older["profiles"][1]["buttons"][5] = {{"code", "09020000"}};
  writeJson("older.json", older);
  EXPECT_EQ(run("validate " + path("older.json")).status, 0) << stderrText();
  ASSERT_EQ(run("import " + path("older.json")).status, 0) << stderrText();
  const auto text = run("show").out;
  // The mark still reads the 15 that game mode left on the mouse, so the missing key kept the
  // mouse's bytes.
  EXPECT_NE(text.find("  modeParameters.gameModeMark: 15\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  profiles[1].buttons[5]: 09020000"), std::string::npos) << text;
}

// Each edit of the export must be written as only the parts listed, which --json import reports
// under "parts". A partial write must send fewer frames than a whole image.
TEST_F(QmtrctlSettings, AnImportSendsOnlyThePartsThatChanged) {
  ASSERT_EQ(run("export " + path("a.json")).status, 0) << stderrText();
  ASSERT_EQ(run("save " + path("profile.bin")).status, 0) << stderrText();
  // A traced load of the whole saved image gives the frame count that a whole-image write takes.
  ASSERT_EQ(run("--trace " + path("whole.txt") + " load " + path("profile.bin")).status, 0) << stderrText();
  const auto wholeImageFrames = sentFrames("whole.txt").size();
  struct Case {
    std::string what;
    std::function<void(Json&)> edit;
    Json parts;
  };
  // The DPI and combo-key edits switch between 2 and 3, so the new value always differs from what
  // the mouse holds.
  const std::vector<Case> cases = {
      {"a button", [](Json& j) { j["profiles"][1]["buttons"][5] = {{"code", "09020000"}}; }, {"buttons"}},
      {"the current DPI level", [](Json& j) { j["dpi"]["current"] = j["dpi"]["current"] == 2 ? 3 : 2; }, {"user section"}},
      {"the combo-key time", [](Json& j) { j["comboKeySeconds"] = j["comboKeySeconds"] == 2 ? 3 : 2; }, {"vendor section"}},
      {"the game mode's offset", [](Json& j) { j["modeParameters"]["offset"] = 0x18; }, {"user section"}},
      {"a gun preset's program and offset",
       [](Json& j) {
         j["gunPresets"][2]["program"] = "A1 FE 00 06 FD 00 04 00 09 FE 00 14 FC 21 FE 00 06 00 00 00 00 00 00 00";
         j["gunPresets"][2]["xOffset"] = -3;
       },
       {"user section", "gun presets"}},
      {"the product string", [](Json& j) { j["identity"]["usbString"] = "Renamed"; }, {"whole image"}},
  };
  for (const auto& [what, edit, parts] : cases) {
    auto edited = readJson("a.json");
    edit(edited);
    writeJson("edited.json", edited);
    const auto imported = run("--json --trace " + path("import.txt") + " import " + path("edited.json"));
    ASSERT_EQ(imported.status, 0) << what << "\n" << stderrText();
    EXPECT_EQ(Json::parse(imported.out)["parts"], parts) << what;
    EXPECT_EQ(run("diff mouse " + path("edited.json")).status, 0) << what << ": the mouse holds the file";
    // Only a case that reports a whole-image write may reach the whole-image frame count.
    if (parts != Json{"whole image"}) {
      EXPECT_LT(sentFrames("import.txt").size(), wholeImageFrames) << what << ": no whole-image write";
    }
    // Loading the saved image puts the mouse back to its exported state. Each case then starts
    // from the same settings, so its own edit alone decides the parts.
    ASSERT_EQ(run("load " + path("profile.bin")).status, 0) << stderrText();
  }
}

// validate exits 0 for a good JSON or image file and 5 for a bad one. diff and import also refuse
// a bad file with 5, and the mouse is left unchanged.
TEST_F(QmtrctlSettings, BadFilesAreRefusedWithEveryProblemAndNothingIsWritten) {
  ASSERT_EQ(run("save " + path("profile.bin")).status, 0) << stderrText();
  // The export is taken from the saved image, so both files hold the same settings and the diff
  // between them below exits 0.
  ASSERT_EQ(run("export " + path("a.json") + " --from " + path("profile.bin")).status, 0) << stderrText();
  auto bad = readJson("a.json");
  // Three separate problems: a function kind that does not match its code, a step time out of
  // range, and a key the format does not have.
  bad["profiles"][1]["buttons"][4]["function"]["kind"] = "macro";
  bad["lighting"]["stepTime"] = 999;
  bad["extra"] = true;
  writeJson("bad.json", bad);
  // A file too short to be an image and a JSON file that does not parse; validate refuses both.
  std::ofstream(path("short.bin")) << "short";
  std::ofstream(path("broken.json")) << "{";
  const std::vector<std::pair<std::string, int>> cases = {
      {"validate " + path("a.json"), 0},
      {"validate " + path("profile.bin"), 0},
      {"validate " + path("bad.json"), 5},
      {"validate " + path("broken.json"), 5},
      {"validate " + path("short.bin"), 5},
      {"diff " + path("profile.bin") + " " + path("a.json"), 0},
      {"diff mouse " + path("bad.json"), 5},
      {"import " + path("bad.json"), 5},
  };
  for (const auto& [arguments, status] : cases) {
    EXPECT_EQ(run(arguments).status, status) << arguments << "\n" << stderrText();
  }
  // Run again on its own, so stderr now holds this validate's report, which must name each of the
  // three paths.
  run("validate " + path("bad.json"));
  const auto reasons = stderrText();
  for (const auto* named : {"profiles[1].buttons[4].function", "lighting.stepTime", "extra"}) {
    EXPECT_NE(reasons.find(named), std::string::npos) << named << " in:\n" << reasons;
  }
  const auto listed = run("--json validate " + path("bad.json"));
  EXPECT_EQ(listed.status, 5);
  // All three problems are listed, so validation goes on past the first one.
  EXPECT_EQ(Json::parse(listed.out)["problems"].size(), 3U) << listed.out;
  // The mouse still matches the image saved at the start, so the refused import of bad.json wrote
  // nothing.
  EXPECT_EQ(run("diff mouse " + path("profile.bin")).status, 0) << "the refused import wrote nothing";
}

}  // namespace
