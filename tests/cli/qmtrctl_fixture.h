#pragma once
// A scratch folder per test for runs of qmtrctl: its data and config folders,
// the simulated mouse's state file and what qmtrctl says on stderr all stay in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/qmtrctl_runner.h"

namespace qmtr::testing {

class Qmtrctl : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("qmtrctl-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  QmtrctlRun run(const std::string& arguments) {
    return runQmtrctl(arguments, folder_ / "stderr",
                      "XDG_DATA_HOME=" + quoted(folder_.string()) + " XDG_CONFIG_HOME=" + quoted(folder_.string()));
  }
  std::string state() const { return "--simulate=" + quoted((folder_ / "mouse.bin").string()) + " "; }

  // A run on the simulated mouse of state(), with every frame it exchanged.
  struct Traced {
    int status;
    std::string out;
    std::vector<std::string> lines;
  };
  Traced traced(const std::string& arguments) {
    std::filesystem::remove(path("trace.txt"));
    const auto result = run(state() + "--trace " + path("trace.txt") + " " + arguments);
    std::ifstream trace(path("trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    return {result.status, result.out, lines};
  }
  static bool anyWrite(const std::vector<std::string>& lines) {
    // Write frames: data memory (1), image bytes (5), image range (7).
    return std::ranges::any_of(lines, [](const std::string& l) {
      return l.starts_with("> 40 01 ") || l.starts_with("> 40 05 ") || l.starts_with("> 40 07 ");
    });
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string stderrText() const {
    std::ifstream in(folder_ / "stderr");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Any bytes as one shell word: single quotes, each inner quote closed,
  // escaped and reopened.
  static std::string quoted(const std::string& text) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  }

  std::filesystem::path folder_;
};

}  // namespace qmtr::testing
