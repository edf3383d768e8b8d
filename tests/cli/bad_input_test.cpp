// qmtrctl given what an attacker or a slip of the keyboard would give it:
// numbers that overflow, writes that would wrap past their region, empty and
// control-laden names, paths that are not UTF-8, stores that are not stores,
// a trace that cannot be written. Each is refused before anything reaches the
// mouse or the disk, or reported instead of passing as done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "tests/cli/qmtrctl_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file) {
  if (fs::is_directory(file)) return "(a folder)";
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> traceLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class BadInput : public qmtr::testing::Qmtrctl {
protected:
  std::string traced() { return state() + "--trace " + quoted(path("trace.txt")) + " "; }
};

const std::string kTenBytes = "'00 01 02 03 04 05 06 07 08 09'";

struct Refusal {
  std::string arguments;
  int status;
  std::string reason;  // a part of what stderr says
};

TEST_F(BadInput, RefusedBeforeAnyFrameOrFile) {
  ASSERT_EQ(run(state() + "info").status, 0) << stderrText();
  const auto mouseBefore = fileText(path("mouse.bin"));
  const std::vector<Refusal> cases = {
      // Offsets and counts that pass a range check only by wrapping.
      {"raw write-section 250 " + kTenBytes, 2, "offsets 0-255"},
      {"raw write-section 18446744073709551615 01", 2, "offsets 0-255"},
      {"raw write-quad 18446744073709551613 01020304", 2, "offsets 0-255"},
      {"raw write-quad 253 01020304", 2, "offsets 0-255"},
      {"raw write-bytes 18446744073709551615 0102", 2, "offsets 0-255"},
      {"raw write-bytes 255 0102", 2, "offsets 0-255"},
      {"raw write 65530 " + kTenBytes, 2, "below 65536"},
      {"raw write 18446744073709551615 01", 2, "below 65536"},
      {"raw write 0 ''", 2, "no bytes"},
      {"raw write-section 0 ''", 2, "no bytes"},
      {"raw read 18446744073709551615 2", 2, "below 65536"},
      {"raw read 2 18446744073709551615", 2, "below 65536"},
      {"raw read 99999999999999999999999 1", 2, "below 65536"},
      {"raw read-short 65535 1", 2, "below 65536"},
      {"raw read-short 0 0", 2, "COUNT is 1-255"},
      {"xdata read 0x10000", 2, "0-65535"},
      {"xdata write 18446744073709551616 1", 2, "0-65535"},
      {"xdata write 1 256", 2, "VALUE 0-255"},
      {"dpi count 99999999999999999999", 2, "1-8"},
      {"dpi set 1 99999999999999999999", 2, "VALUE is a DPI value"},
      {"led colour 4294967297 FF0000", 2, "N (1-10)"},
      {"led breath lower -1", 2, "led breath takes"},
      // Empty or control-laden names.
      {"save ''", 2, "needs a file name"},
      {"save " + quoted(path("folder/")), 2, "needs a file name"},
      {"button set 1 3 keys:", 2, "Not a key combination"},
      {"macro --library " + quoted(path("lib.bin")) + " new 'a\nb'", 3, "control characters"},
      {"macro --library " + quoted(path("lib.bin")) + " new 'tab\there'", 3, "control characters"},
      {"macro --library " + quoted(path("lib.bin")) + " rename Macro1 'a\nb'", 3, "control characters"},
      // A mistyped pointer command leaves no store behind.
      {"pointer --no-apply --store " + quoted(path("pointer.ini")) + " speed 12", 2, "1-11"},
      {"pointer --no-apply --store " + quoted(path("pointer.ini")) + " speed 99999999999", 2, "1-11"},
      {"pointer --no-apply --store " + quoted(path("pointer.ini")) + " precision maybe", 2, "on or off"},
  };
  for (const auto& [arguments, status, reason] : cases) {
    fs::remove(path("trace.txt"));
    const auto result = run(traced() + arguments);
    EXPECT_EQ(result.status, status) << arguments << "\n" << stderrText();
    EXPECT_NE(stderrText().find(reason), std::string::npos) << arguments << "\n" << stderrText();
    EXPECT_TRUE(traceLines(path("trace.txt")).empty()) << arguments << ": nothing may reach the mouse";
    EXPECT_EQ(fileText(path("mouse.bin")), mouseBefore) << arguments;
  }
  for (const auto* file : {".bin", "folder/.bin", "pointer.ini", "lib.bin"}) {
    EXPECT_FALSE(fs::exists(path(file))) << file;
  }
  EXPECT_FALSE(fs::exists(".bin")) << "an empty save name must not become ./.bin";
}

// The same writes at the last offsets their region has go through, as the
// frames the mouse gets show.
TEST_F(BadInput, WritesEndingAtTheLastOffsetStillGo) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"raw write-section 246 " + kTenBytes, "> 40 05 00 FF 09 07 08 01"},
      {"raw write-quad 252 01020304", "> 40 05 01 FC 01 02 03 04"},
      {"raw write-bytes 255 AA", "> 40 05 00 FF AA 00 00 01"},
      {"raw write-bytes 253 01:02:03", "> 40 05 00 FD 01 02 03 03"},
  };
  for (const auto& [arguments, lastFrame] : cases) {
    fs::remove(path("trace.txt"));
    ASSERT_EQ(run(traced() + arguments).status, 0) << arguments << "\n" << stderrText();
    const auto lines = traceLines(path("trace.txt"));
    ASSERT_FALSE(lines.empty()) << arguments;
    EXPECT_EQ(lines.back(), lastFrame) << arguments;
  }
  EXPECT_EQ(run(traced() + "raw write 65525 " + kTenBytes).status, 0) << stderrText();
}

// Paths are bytes: a name that is not UTF-8 is used as given, and the JSON
// that names it carries U+FFFD in place of each broken sequence.
TEST_F(BadInput, JsonNamesPathsThatAreNotUtf8) {
  const std::string broken = "\xFF\xFE-x";
  const std::string data = "--data-folder " + quoted(path("data" + broken)) + " ";
  const std::string library = "macro --library " + quoted(path("lib" + broken + ".bin")) + " ";
  ASSERT_EQ(run(state() + data + "defaults 2").status, 0) << stderrText();
  ASSERT_EQ(run(library + "new Keep").status, 0) << stderrText();

  const std::vector<std::pair<std::string, std::string>> cases = {
      {state() + data + "backups", ""},
      {state() + "save " + quoted(path("saved" + broken)), "saved" + broken + ".bin"},
      {state() + "read --out " + quoted(path("read" + broken + ".bin")), "read" + broken + ".bin"},
      {library + "export-all " + quoted(path("all" + broken)), "all" + broken + ".bin"},
      {"pointer --no-apply --store " + quoted(path("pointer" + broken + ".ini")) + " show", "pointer" + broken + ".ini"},
  };
  for (const auto& [arguments, made] : cases) {
    const auto result = run("--json " + arguments);
    EXPECT_EQ(result.status, 0) << arguments << "\n" << stderrText();
    nlohmann::json json;
    ASSERT_NO_THROW(json = nlohmann::json::parse(result.out)) << arguments << "\n" << result.out;
    EXPECT_NE(json.dump().find("\xEF\xBF\xBD\xEF\xBF\xBD-x"), std::string::npos) << arguments << "\n" << result.out;
    if (!made.empty()) {
      EXPECT_TRUE(fs::exists(path(made))) << made;
    }
  }

  // Valid UTF-8 passes unchanged.
  const auto saved = run("--json " + state() + "save " + quoted(path("café")));
  ASSERT_EQ(saved.status, 0) << stderrText();
  EXPECT_NE(nlohmann::json::parse(saved.out)["result"].get<std::string>().find("café.bin"), std::string::npos);
}

TEST_F(BadInput, ATraceThatCannotBeWrittenFailsTheRun) {
  const std::vector<Refusal> cases = {
      {"--trace /dev/full info", 5, "No space left"},
      {"--trace " + quoted(path("missing/trace.txt")) + " info", 5, "trace file"},
      {"--trace " + quoted(folder_.string()) + " info", 5, "trace file"},
  };
  for (const auto& [arguments, status, reason] : cases) {
    EXPECT_EQ(run(state() + arguments).status, status) << arguments;
    EXPECT_NE(stderrText().find(reason), std::string::npos) << arguments << "\n" << stderrText();
  }
}

// A store that cannot be read, or holds what no store would, is an error and
// stays as it was; its zeros are never shown as settings.
TEST_F(BadInput, APointerStoreThatIsNoStoreIsLeftAlone) {
  fs::create_directories(path("folder.ini"));
  const std::vector<std::pair<std::string, std::string>> junk = {
      {"binary.ini", std::string("\x7F" "ELF\0\0\x01", 7)},
      {"prose.ini", "These are my notes.\n"},
      {"keyless.ini", "MouseSensitivity=10\n[Control Panel\\Mouse]\n"},
  };
  for (const auto& [name, text] : junk) std::ofstream(path(name), std::ios::binary) << text;
  for (const auto* name : {"folder.ini", "binary.ini", "prose.ini", "keyless.ini"}) {
    for (const auto* action : {"show", "speed 6"}) {
      const auto before = fileText(path(name));
      const auto arguments = "pointer --no-apply --store " + quoted(path(name)) + " " + action;
      EXPECT_EQ(run(arguments).status, 5) << arguments;
      EXPECT_NE(stderrText().find(path(name)), std::string::npos) << arguments << "\n" << stderrText();
      EXPECT_EQ(fileText(path(name)), before) << arguments;
    }
  }
  EXPECT_TRUE(fs::is_directory(path("folder.ini")));

  std::ofstream(path("kept.ini")) << "; mine\n[Control Panel\\Mouse]\nMouseSensitivity = 14\n\n";
  const auto shown = run("--json pointer --no-apply --store " + quoted(path("kept.ini")) + " show");
  ASSERT_EQ(shown.status, 0) << stderrText();
  EXPECT_EQ(nlohmann::json::parse(shown.out)["sensitivity"], 14);
}

// A macro file whose name holds a line break is not taken into the library.
TEST_F(BadInput, ImportedMacroNamesFollowTheSameRules) {
  std::string file(272, '\0');
  file[1] = 'A';
  file[3] = '\n';
  file[16] = static_cast<char>(0xFF);  // the end byte of an empty macro
  std::ofstream(path("broken-name.bin"), std::ios::binary) << file;
  const std::string library = "macro --library " + quoted(path("lib.bin")) + " ";
  ASSERT_EQ(run(library + "new Keep").status, 0) << stderrText();
  const auto before = fileText(path("lib.bin"));
  EXPECT_EQ(run(library + "import-one " + quoted(path("broken-name.bin"))).status, 5);
  EXPECT_NE(stderrText().find("control characters"), std::string::npos) << stderrText();
  EXPECT_EQ(fileText(path("lib.bin")), before);
}

}  // namespace
