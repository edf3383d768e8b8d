// Locks are meant for two programs, so the holder here is a second process:
// a lock held by another open of the same file in this process would not
// show whether the other side sees it.
#include "core/common/file_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/common/atomic_file.h"
#include "tests/support/lock_holder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qmtr::testing::Holder;

// Gives each test its own folder holding mouse.bin with a few bytes of text, so every lock
// function acts on a file that exists.
class FileLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("file-lock-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "mouse.bin") << "image";
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path file() const { return folder_ / "mouse.bin"; }

  fs::path folder_;
};

// Lets one test body run against both lockPath and lockBeside.
struct LockKind {
  const char* name;
  qmtr::LockAttempt (*take)(const fs::path&);
};

// The lambdas give each function a one-argument signature; lockPath also takes a wait time (used
// below), and a default argument is not part of a function pointer's type.
const LockKind kKinds[] = {
    {"lockPath", [](const fs::path& path) { return qmtr::lockPath(path); }},
    {"lockBeside", [](const fs::path& path) { return qmtr::lockBeside(path); }},
};

TEST_F(FileLockTest, AHeldLockRefusesOthersAndNamesItsHolderUntilItGoes) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Holder holder([&] { return kind.take(file()); });
    ASSERT_TRUE(holder.locked());

    // A refused attempt holds nothing, is marked busy and names the holder's PID; the program name
    // in the message, test_common, is the one describeHolder gives for this process at the end of
    // the file.
    const auto refused = kind.take(file());
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.busy);
    EXPECT_FALSE(refused.lock.held());
    EXPECT_EQ(refused.holderPid, holder.pid());
    EXPECT_NE(refused.error.find("in use by PID " + std::to_string(holder.pid()) + " (test_common)"),
              std::string::npos)
        << refused.error;

    // Once the holder lets go, an attempt that does not wait must succeed at once.
    holder.letGo();
    const auto taken = kind.take(file());
    EXPECT_TRUE(taken.ok()) << taken.error;
    EXPECT_TRUE(taken.lock.held());
  }
}

TEST_F(FileLockTest, PatienceWaitsForAHolderThatLetsGoAndNoLonger) {
  Holder holder([&] { return qmtr::lockPath(file()); });
  ASSERT_TRUE(holder.locked());
  const auto start = std::chrono::steady_clock::now();
  // With 100 ms of patience and a holder that never lets go, the call waits out the full 100 ms
  // before reporting busy.
  EXPECT_TRUE(qmtr::lockPath(file(), 100ms).busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

  // The holder lets go after about 100 ms, well inside the 5 s of patience, so the waiting call
  // must end up with the lock.
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    holder.letGo();
  });
  const auto waited = qmtr::lockPath(file(), 5s);
  release.join();
  EXPECT_TRUE(waited.ok()) << waited.error;
}

TEST_F(FileLockTest, AKilledHolderLeavesTheLockFree) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Holder holder([&] { return kind.take(file()); });
    ASSERT_TRUE(holder.locked());
    // Killing the holder process, with no letting go, must still free the lock for the next taker.
    holder.kill();
    EXPECT_TRUE(kind.take(file()).ok());
  }
}

// A file saved by renaming a new file over it changes inode at every save;
// the lock beside it must still keep a second program out.
TEST_F(FileLockTest, ALockBesideSurvivesSavesThatReplaceTheFile) {
  Holder holder([&] {
    auto attempt = qmtr::lockBeside(file());
    const std::uint8_t bytes[] = {1, 2, 3};
    // writeFileAtomically gives a true value on failure, as its use in this condition shows; a
    // failed save is turned into an error on the attempt.
    if (attempt.ok() && qmtr::writeFileAtomically(file(), bytes)) attempt.error = "save failed";
    return attempt;
  });
  ASSERT_TRUE(holder.locked());
  // The locked file now has a new inode, yet a second lockBeside must still find the lock busy.
  EXPECT_TRUE(qmtr::lockBeside(file()).busy);
}

TEST_F(FileLockTest, ALockBesideLeavesNoFileBehindAndFollowsLinks) {
  fs::create_symlink(file(), folder_ / "link.bin");
  {
    auto viaFile = qmtr::lockBeside(file());
    ASSERT_TRUE(viaFile.ok()) << viaFile.error;
    // The link is tried from another process while this one holds the lock through the real name,
    // and it must reach the same lock.
    Holder viaLink([&] { return qmtr::lockBeside(folder_ / "link.bin"); });
    EXPECT_FALSE(viaLink.locked()) << "both names of one file meet the same lock";
  }
  // Leaving the block drops viaFile's lock; no lock file may remain beside either name.
  EXPECT_FALSE(fs::exists(folder_ / "mouse.bin.lock"));
  EXPECT_FALSE(fs::exists(folder_ / "link.bin.lock"));
}

TEST_F(FileLockTest, ManyProcessesRacingForALockBesideNeverHoldItTogether) {
  // Each child takes the lock, checks that nobody else is inside, and lets
  // go, many times over; the companion comes and goes between rounds.
  const auto inside = folder_ / "inside";
  // Four children run 200 rounds each, and every round takes the lock with up to 5 s of patience.
  constexpr int kChildren = 4;
  constexpr int kRounds = 200;
  pid_t children[kChildren];
  for (auto& child : children) {
    child = ::fork();
    if (child == 0) {
      int overlaps = 0;
      for (int round = 0; round < kRounds; ++round) {
        auto attempt = qmtr::lockBeside(file(), 5s);
        // Exit 2 means the lock could not be had within 5 s, and exit 1 means an overlap was seen;
        // the parent accepts only 0.
        if (!attempt.ok()) std::_Exit(2);
        std::error_code ec;
        // create_directory fails when the folder already exists, so a second process inside the
        // lock at the same time is counted as an overlap.
        if (!fs::create_directory(inside, ec)) ++overlaps;
        // The folder is removed while the lock is still held, because attempt is released only at
        // the end of the round.
        fs::remove(inside, ec);
      }
      // _Exit ends the child without running atexit handlers or static destructors inherited from
      // the parent.
      std::_Exit(overlaps == 0 ? 0 : 1);
    }
  }
  for (const auto child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  EXPECT_FALSE(fs::exists(folder_ / "mouse.bin.lock"));
}

TEST_F(FileLockTest, ADescriptorLockLastsAsLongAsTheDescriptor) {
  // This lock is taken on this process's own descriptor rather than through a path.
  const int fd = ::open(file().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(qmtr::lockDescriptor(fd, file()).ok());
  Holder other([&] {
    const int theirs = ::open(file().c_str(), O_RDWR | O_CLOEXEC);
    return qmtr::lockDescriptor(theirs, file());
  });
  // Another process that opens the same file gets its own descriptor and is refused while fd stays
  // open.
  EXPECT_FALSE(other.locked());
  other.letGo();
  ::close(fd);
  // Only the close of fd above freed the lock, with no unlock call, so a fresh process can now
  // take it.
  Holder after([&] {
    const int theirs = ::open(file().c_str(), O_RDWR | O_CLOEXEC);
    return qmtr::lockDescriptor(theirs, file());
  });
  EXPECT_TRUE(after.locked());
}

TEST(DescribeHolder, NamesTheProgramOrSaysItIsUnknown) {
  // With no PID the holder is unknown; with this process's PID the text gives the PID and the
  // program name, test_common.
  EXPECT_EQ(qmtr::describeHolder(std::nullopt), "another program");
  EXPECT_EQ(qmtr::describeHolder(::getpid()), "PID " + std::to_string(::getpid()) + " (test_common)");
}

}  // namespace
