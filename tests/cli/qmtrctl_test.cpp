// qmtrctl as other tools script it: exact exit statuses, stdout for results,
// stderr for reasons, and a simulated mouse whose state survives between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/cli/qmtrctl_fixture.h"

namespace {

namespace fs = std::filesystem;
using qmtr::testing::Qmtrctl;

// Cases share one fixture folder, so every run uses the same state and stderr paths; the table
// holds at least one case for each status from 0 to 5.
TEST_F(Qmtrctl, ExitStatusesSayWhatHappened) {
  // short.bin holds only the nine bytes "too short", which load must reject with status 5, the
  // same status as for a file that does not exist.
  std::ofstream(path("short.bin")) << "too short";
  const std::vector<std::pair<std::string, int>> cases = {
      {"--simulate info", 0},
      {"--device 1234:5678 --simulate info", 1},
      {"--simulate bogus", 2},
      {"--simulate raw read-short 0 300", 2},
      {"--simulate raw write-quad 204 0901", 2},
      {"--simulate --sim nonsense=1 info", 2},
      {"--simulate --sim interface=rv914 show", 3},
      {"--simulate --sim signature=0 info", 3},
      {"--simulate --sim fail-answer=5 read", 4},
      {"--simulate --sim unplug-after=10 show", 4},
      {"--simulate load " + path("short.bin"), 5},
      {"--simulate load " + path("missing.bin"), 5},
  };
  for (const auto& [arguments, status] : cases) {
    const auto result = run(arguments);
    EXPECT_EQ(result.status, status) << arguments << "\n" << stderrText();
    // A nonzero status must come with a reason on stderr; runs that succeed are not checked for
    // stderr text.
    if (status != 0) {
      EXPECT_FALSE(stderrText().empty()) << arguments << ": a reason goes to stderr";
    }
  }
}

TEST_F(Qmtrctl, StateFileKeepsWritesAndTraceShowsTheFrames) {
  // The write goes to offset 166, which is A6 in hex, so the last traced line is an image-bytes
  // write frame (40 05) carrying 00 A6 and then the byte 03.
  ASSERT_EQ(run(state() + "--trace " + path("trace.txt") + " raw write-bytes 166 03").status, 0) << stderrText();
  std::ifstream trace(path("trace.txt"));
  std::string last, line;
  while (std::getline(trace, line)) last = line;
  EXPECT_EQ(last, "> 40 05 00 A6 03 00 00 01");
  // A separate run reads the byte back from the state file, so this checks that the write outlived
  // the process that made it.
  const auto read = run(state() + "--json raw read 166 1");
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(nlohmann::json::parse(read.out)["bytes"], "03");
  const auto shown = run(state() + "--json show");
  ASSERT_EQ(shown.status, 0) << stderrText();
  // After byte 166 was set to 3, show must report dpiLevel 4.
  EXPECT_EQ(nlohmann::json::parse(shown.out)["dpiLevel"], 4);
}

TEST_F(Qmtrctl, SaveLoadAndDefaultsRoundTrip) {
  // The name "profile" has no extension, so save adds ".bin"; the saved image is 2048 bytes.
  ASSERT_EQ(run(state() + "save " + path("profile")).status, 0) << stderrText();
  ASSERT_TRUE(fs::exists(path("profile.bin")));
  EXPECT_EQ(fs::file_size(path("profile.bin")), 2048u);
  ASSERT_EQ(run(state() + "defaults 2").status, 0) << stderrText();
  ASSERT_EQ(run(state() + "save " + path("after-defaults.bin")).status, 0);
  EXPECT_NE(fs::file_size(path("after-defaults.bin")), 0u);
  // Loading the first save must restore every byte that defaults changed, so the next save matches
  // it byte for byte.
  ASSERT_EQ(run(state() + "load " + path("profile.bin")).status, 0) << stderrText();
  ASSERT_EQ(run(state() + "save " + path("restored.bin")).status, 0);
  std::ifstream a(path("profile.bin"), std::ios::binary), b(path("restored.bin"), std::ios::binary);
  EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b)));
  // defaults and load are the two whole-image writes here; the three saves add no backup, as the
  // expected count of two shows.
  const auto backups = run(state() + "--json backups");
  EXPECT_EQ(nlohmann::json::parse(backups.out).size(), 2u) << "one backup per whole-image write";
}

// What only the window could do before, from a script, with the same rules:
// the mouse's colour survives mode switches, a re-chosen profile switch keeps
// its parameters, and an update file must be one.
TEST_F(Qmtrctl, ModeUpdateAndProfileSwitchesKeepWhatTheMouseHolds) {
  // Returns the last line of trace.txt, or an empty string when there is no such file.
  const auto lastFrame = [&] {
    std::ifstream trace(path("trace.txt"));
    std::string last, line;
    while (std::getline(trace, line)) last = line;
    return last;
  };
  // Seeds byte 164 (A4 in hex) with 30 so that the frames below show whether a mode switch keeps
  // the rest of that byte.
  ASSERT_EQ(run(state() + "raw write-bytes 164 30").status, 0) << stderrText();
  const std::pair<std::string, std::string> switches[] = {
      {"game", "> 40 05 00 A4 31 00 00 01"}, {"office", "> 40 05 00 A4 30 00 00 01"},
      {"game", "> 40 05 00 A4 31 00 00 01"}, {"third", "> 40 05 00 A4 32 00 00 01"}};
  // Each switch rewrites byte A4 with the 0x30 kept and only the low value changing (game 1,
  // office 0, third 2); the return to game after office shows that a re-chosen mode gives the same
  // frame.
  for (const auto& [mode, frame] : switches) {
    ASSERT_EQ(run(state() + "--trace " + path("trace.txt") + " mode " + mode).status, 0) << stderrText();
    EXPECT_EQ(lastFrame(), frame) << mode;
  }
  // An unknown mode name is a usage error, status 2.
  EXPECT_EQ(run(state() + "mode sideways").status, 2);

  const auto slot = run(state() + "combo set 3 Profile2");
  ASSERT_EQ(slot.status, 0) << stderrText();
  EXPECT_NE(slot.out.find("0781F018"), std::string::npos) << slot.out;

  // A name that already ends in .BIN, even in capitals, is kept as given, unlike "profile" above,
  // which got ".bin" added.
  ASSERT_EQ(run(state() + "save " + path("X.BIN")).status, 0) << stderrText();
  EXPECT_TRUE(fs::exists(path("X.BIN")));
  EXPECT_FALSE(fs::exists(path("X.BIN.bin")));

  // Byte i is i*37+11 wrapped to a char (11, 48, 85, ...), a pattern that fails the update file
  // check, so the run must end with status 5 and "not an update file".
  std::string random(100, '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(i * 37 + 11);
  std::ofstream(path("random.bin"), std::ios::binary) << random;
  EXPECT_EQ(run(state() + "update " + path("random.bin")).status, 5);
  EXPECT_NE(stderrText().find("not an update file"), std::string::npos) << stderrText();
  // Sixteen 0x21 bytes, with byte 15 set to the low byte of the sum of bytes 8 to 14 XORed with
  // 0x5A: 7 × 0x21 = 0xE7, and 0xE7 ^ 0x5A = 0xBD.
  std::string block(16, '\x21');
  unsigned sum = 0;
  for (std::size_t i = 8; i < 15; ++i) sum += static_cast<unsigned char>(block[i]);
  block[15] = static_cast<char>((sum & 0xFF) ^ 0x5A);
  std::ofstream(path("update.bin"), std::ios::binary) << block;
  EXPECT_EQ(run(state() + "update " + path("update.bin")).status, 0) << stderrText();
  // The test expects the accepted block at offset 1008 of the image, so a read there must start
  // with "21 21".
  const auto read = run(state() + "--json raw read 1008 16");
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(nlohmann::json::parse(read.out)["bytes"].get<std::string>().substr(0, 5), "21 21");
}

}  // namespace
