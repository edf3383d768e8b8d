// Two qmtrctl runs on one simulated mouse: one of them is turned away at
// once, and whatever a run did to the mouse is in the state file the moment
// it happened, however the run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/file_lock.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = 2048;
constexpr std::size_t kPiece = 7;  // bytes a data frame carries

std::string hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const auto byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// qmtrctl started in the background, its stderr kept in a file.
class Background {
public:
  Background(const std::vector<std::string>& arguments, const fs::path& folder, const std::string& name)
      : stderr_(folder / (name + ".err")) {
    const char* binary = std::getenv("QMTRCTL");
    EXPECT_NE(binary, nullptr) << "QMTRCTL names the binary under test";
    if (binary == nullptr) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
      const int err = ::open(stderr_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(err, STDERR_FILENO);
      ::dup2(null, STDOUT_FILENO);
      std::vector<char*> argv{const_cast<char*>(binary)};
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(binary, argv.data());
      std::_Exit(127);
    }
  }
  Background(Background&& other) noexcept
      : stderr_(std::move(other.stderr_)), pid_(std::exchange(other.pid_, -1)) {}
  Background& operator=(Background&&) = delete;
  ~Background() {
    if (pid_ > 0) kill();
  }
  pid_t pid() const { return pid_; }
  // The exit status; -1 when it did not exit by itself.
  int wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    wait();
  }
  std::string errors() const {
    std::ifstream in(stderr_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

private:
  fs::path stderr_;
  pid_t pid_ = -1;
};

class StateLock : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("state-lock-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The first run makes the state file from the default image.
    EXPECT_EQ(run({"info"}, "first").wait(), 0);
    start_ = stateFile();
    ASSERT_EQ(start_.size(), kImageSize);
  }
  void TearDown() override { fs::remove_all(folder_); }

  Background run(std::vector<std::string> arguments, const std::string& name) {
    arguments.insert(arguments.begin(), "--simulate=" + (folder_ / "mouse.bin").string());
    return Background(arguments, folder_, name);
  }
  Bytes stateFile() const {
    auto read = qmtr::readFileLimited(folder_ / "mouse.bin", kImageSize);
    EXPECT_EQ(read.error, "");
    return read.bytes;
  }
  // The start image with the first `pieces` data frames of `written` (sent
  // to offset 0) in place.
  Bytes startWith(const Bytes& written, std::size_t pieces) const {
    auto expected = start_;
    std::copy_n(written.begin(), std::min(pieces * kPiece, written.size()), expected.begin());
    return expected;
  }
  // What a range write of 700 bytes to offset 0 sends: every byte unlike the start image.
  Bytes newBytes() const {
    Bytes bytes(700);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(~start_[i]);
    return bytes;
  }

  fs::path folder_;
  Bytes start_;
};

TEST_F(StateLock, ASecondRunIsTurnedAwayAtOnceAndTheFirstKeepsItsChange) {
  // Slow enough (six frames, 2.4 s) that a second run started under a sanitizer still finds it busy.
  auto first = run({"--sim", "latency-us=400000", "raw", "write-bytes", "166", "03"}, "slow");
  // Wait until it holds the mouse.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!qmtr::flockHolder(folder_ / "mouse.bin.lock") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(qmtr::flockHolder(folder_ / "mouse.bin.lock"), first.pid());

  const auto began = std::chrono::steady_clock::now();
  auto second = run({"raw", "write-bytes", "167", "05"}, "turned-away");
  EXPECT_EQ(second.wait(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s) << "refused at once, not after waiting";
  EXPECT_NE(second.errors().find("The mouse is in use by PID " + std::to_string(first.pid()) + " (qmtrctl)"),
            std::string::npos)
      << second.errors();

  EXPECT_EQ(first.wait(), 0) << first.errors();
  const auto after = stateFile();
  ASSERT_EQ(after.size(), kImageSize);
  EXPECT_EQ(after[166], 0x03);
  EXPECT_EQ(after[167], start_[167]) << "the refused run wrote nothing";
  EXPECT_FALSE(fs::exists(folder_ / "mouse.bin.lock")) << "no lock file is left behind";
}

TEST_F(StateLock, RunsStartedTogetherNeverLoseAnAcceptedChange) {
  // Each run writes its own byte; each either keeps it or is refused.
  constexpr int kRuns = 6;
  constexpr std::size_t kFirstOffset = 300;
  std::vector<Background> runs;
  runs.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    runs.push_back(run({"--sim", "latency-us=2000", "raw", "write", std::to_string(kFirstOffset + i),
                        hex({static_cast<std::uint8_t>(start_[kFirstOffset + i] ^ 0xFF)})},
                       "run" + std::to_string(i)));
  }
  std::vector<int> statuses;
  for (auto& each : runs) statuses.push_back(each.wait());
  const auto after = stateFile();
  ASSERT_EQ(after.size(), kImageSize);
  int kept = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i) + ": " + runs[i].errors());
    const bool changed = after[kFirstOffset + i] != start_[kFirstOffset + i];
    if (statuses[i] == 0) {
      EXPECT_TRUE(changed) << "a run that reported success lost its change";
      ++kept;
    } else {
      EXPECT_EQ(statuses[i], 1);
      EXPECT_NE(runs[i].errors().find("The mouse is in use by"), std::string::npos);
      EXPECT_FALSE(changed);
    }
  }
  EXPECT_GE(kept, 1);
}

// A write stopped part-way leaves in the file what the mouse took: the start
// image with the data frames it accepted, no more and no less.
TEST_F(StateLock, AWriteStoppedPartWayLeavesWhatTheMouseHeld) {
  const auto written = newBytes();
  const std::vector<std::string> faults = {"unplug-after=20", "unplug-after=57", "fail-send=9", "fail-send=64"};
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault);
    ASSERT_FALSE(qmtr::writeFileAtomically(folder_ / "mouse.bin", start_));
    const auto trace = folder_ / "trace.txt";
    fs::remove(trace);
    auto stopped = run({"--trace", trace.string(), "--sim", fault, "raw", "write", "0", hex(written)}, "stopped");
    EXPECT_EQ(stopped.wait(), 4) << stopped.errors();

    // Every data frame is traced as it goes out; the last one was refused.
    std::ifstream lines(trace);
    std::size_t dataFrames = 0;
    for (std::string line; std::getline(lines, line);) dataFrames += line.starts_with("> 41 ");
    ASSERT_GT(dataFrames, 1u);
    EXPECT_EQ(stateFile(), startWith(written, dataFrames - 1));
  }
}

TEST_F(StateLock, AKilledRunLeavesAnImageTheMouseCouldHoldAndDoesNotBlockTheNext) {
  const auto written = newBytes();
  auto killed = run({"--sim", "latency-us=5000", "raw", "write", "0", hex(written)}, "killed");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (stateFile() == start_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  std::this_thread::sleep_for(50ms);
  killed.kill();

  const auto after = stateFile();
  ASSERT_EQ(after.size(), kImageSize);
  std::size_t pieces = 0;
  while (pieces * kPiece < written.size() && after[pieces * kPiece] == written[pieces * kPiece]) ++pieces;
  EXPECT_GT(pieces, 0u) << "the frames taken before the kill are kept";
  EXPECT_EQ(after, startWith(written, pieces)) << "only whole frames, in order, and nothing else";

  auto next = run({"raw", "write-bytes", "166", "02"}, "next");
  EXPECT_EQ(next.wait(), 0) << next.errors();
  EXPECT_EQ(stateFile()[166], 0x02);
}

}  // namespace
