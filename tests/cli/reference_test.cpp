// The man page and the shell completions qmtrctl writes from its command
// table at build time: nested commands, their arguments, options a command
// takes from its parent, and file names where a file is expected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/qmtrctl_runner.h"

namespace {

namespace fs = std::filesystem;

class Reference : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qmtrctl-reference-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  qmtr::testing::QmtrctlRun run(const std::string& arguments) {
    return qmtr::testing::runQmtrctl(arguments, folder_ / "stderr");
  }

  // The words bash's completion offers after `qmtrctl WORDS`, the last word
  // being the one under the cursor, one a line and sorted.
  std::string bashOffers(const std::string& words) {
    const auto script = folder_ / "qmtrctl.bash";
    if (!fs::exists(script)) {
      std::ofstream(script) << run("--completion bash").out;
    }
    const std::string command = "cd '" + folder_.string() + "' && bash -c 'source \"$1\"; shift; COMP_WORDS=(\"$@\"); " +
                                "COMP_CWORD=$(($# - 1)); _qmtrctl; printf \"%s\\n\" \"${COMPREPLY[@]}\"' _ '" +
                                script.string() + "' qmtrctl " + words + " | sort";
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
    return out;
  }

  fs::path folder_;
};

TEST_F(Reference, ManualPageDescribesNestedCommandsTheirArgumentsAndExitStatuses) {
  const auto page = run("--man");
  ASSERT_EQ(page.status, 0);
  for (const char* expected : {
           ".TH QMTRCTL 1",
           ".SS \\fBdevices\\fR",
           ".SS \\fBmacro\\fR \\fICOMMAND\\fR [\\fIOPTIONS\\fR]",
           ".SS \\fBmacro rename\\fR \\fIOLD\\fR \\fINEW\\fR",
           ".SS \\fBmouse\\-macro import\\-region\\fR \\fIFILE\\fR",
           "Takes the options of \\fBmacro\\fR too.",
           "\\fB\\-\\-simulate\\fR[=\\fISTATE.bin\\fR]",
           "\\fB\\-\\-trace\\fR \\fIFILE\\fR",
           ".B 0\nDone.",
           ".B 5\nA file could not be read",
       }) {
    EXPECT_NE(page.out.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(page.out.find("--completion"), std::string::npos) << "the build's own options stay out of the page";
}

TEST_F(Reference, UnknownShellIsAUsageError) {
  const auto result = run("--completion fish");
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.out.empty());
}

TEST_F(Reference, BashCompletesCommandsOptionsAndFileNames) {
  std::ofstream(folder_ / "state.bin") << "";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ma", "macro\n"},
      {"--simulate macro re", "record\nrename\n"},
      {"--device 1209:0001 mouse-macro imp", "import-region\n"},
      {"macro record --li", "--library\n"},  // taken from macro
      {"--json --tra", "--trace\n"},
      {"--trace sta", "state.bin\n"},
      {"--simulate = sta", "state.bin\n"},
      {"macro import-one sta", "state.bin\n"},
      {"--device sta", "\n"},  // a value, not a file name or a command
  };
  for (const auto& [words, offered] : cases) {
    EXPECT_EQ(bashOffers(words), offered) << "qmtrctl " << words;
  }
}

}  // namespace
