/*
 * Tests ImageBackups, which saves configuration images as time-stamped files in one folder, lists
 * them newest first and prunes old ones after each save. Each test gets its own Folder under the
 * temp directory and hands ImageBackups a StepClock, so file names and pruning do not depend on
 * the real time. The cases cover UTC naming whatever TZ says, ordering of names written in local
 * time, keeping the newest plus the first of each day, a clock that went back, two writers
 * colliding on one name, and a folder that cannot be created.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "core/image/image_backups.h"

namespace qmtr::image {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

// Unique per process and per instance through the pid and the counter, and removed recursively
// when the Folder leaves scope, so cases never see each other's files.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("qmtr-backups-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(counter++));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
  static inline int counter = 0;
};

// 2026-01-02 03:04:05.678 UTC
const TimePoint kStart = std::chrono::sys_days{std::chrono::year{2026} / 1 / 2} + 3h + 4min + 5s + 678ms;

// Stores n little-endian in the first two bytes and leaves the rest zero; numberOf reads it back,
// e.g. n = 300 gives bytes 0x2C, 0x01 and 0x2C | 0x01 << 8 = 300.
ImageBytes imageNumbered(int n) {
  ImageBytes image{};
  image[0] = static_cast<std::uint8_t>(n);
  image[1] = static_cast<std::uint8_t>(n >> 8);
  return image;
}

int numberOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const int low = in.get();
  const int high = in.get();
  return low | high << 8;
}

std::vector<std::string> names(const std::vector<fs::path>& paths) {
  std::vector<std::string> names;
  for (const auto& path : paths) names.push_back(path.filename().string());
  return names;
}

// Returns the current time, then advances by step; a step of 0ms freezes time, so every save lands
// in the same millisecond and the name counter must tell the saves apart.
struct StepClock {
  TimePoint now;
  std::chrono::milliseconds step;
  TimePoint operator()() {
    const auto told = now;
    now += step;
    return told;
  }
};

TEST(ImageBackups, NamesAreInUtcAndSortInTimeOrder) {
  Folder folder;
  // The local time zone must not matter.
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  ::setenv("TZ", "XYZ-10", 1);
  ::tzset();
  // A keep of 20 means two saves prune nothing.
  ImageBackups backups(folder.path, 20, StepClock{kStart, 0ms});
  const auto first = backups.save(imageNumbered(1));
  const auto second = backups.save(imageNumbered(2));
  // TZ is restored before the assertions, so a failing ASSERT cannot leave the zone changed for
  // later tests.
  zone ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
  ASSERT_EQ(first.error, "");
  ASSERT_EQ(second.error, "");
  // kStart is 03:04:05.678 UTC and the name shows exactly that, with a Z, although TZ is ten hours
  // off; the last two digits count saves within one millisecond.
  EXPECT_EQ(first.path.filename(), "mouse-backup-20260102-030405Z-678-00.bin");
  EXPECT_EQ(second.path.filename(), "mouse-backup-20260102-030405Z-678-01.bin") << "the same millisecond";
  // Same instant, so the higher counter sorts first.
  EXPECT_EQ(backups.list(), (std::vector{second.path, first.path}));
}

TEST(ImageBackups, NamesOfEarlierVersionsInLocalTimeSortByTheirTime) {
  Folder folder;
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  ::setenv("TZ", "XYZ-2", 1);  // two hours ahead of UTC
  ::tzset();
  // Names without Z are read in the current zone: with TZ two hours ahead, local 12:00 is 10:00
  // UTC and local 11:30:00.500 is 09:30:00.5 UTC, which puts it just after 09:30Z.
  for (const auto* name : {"mouse-backup-20260102-120000-000-00.bin",    // local: 10:00 UTC
                           "mouse-backup-20260102-110000Z-000-00.bin",   // 11:00 UTC
                           "mouse-backup-20260102-093000Z-000-00.bin",   // 09:30 UTC
                           "mouse-backup-20260102-113000-500-03.bin",    // local: 09:30:00.5 UTC
                           "mouse-backup-notes.bin"}) {
    std::ofstream(folder.path / name) << "x";
  }
  // Lacks the mouse-backup- prefix, so list() leaves it out entirely.
  std::ofstream(folder.path / "unrelated.bin") << "x";
  const auto listed = names(ImageBackups(folder.path).list());
  zone ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "mouse-backup-20260102-110000Z-000-00.bin",
                        "mouse-backup-20260102-120000-000-00.bin",
                        "mouse-backup-20260102-113000-500-03.bin",
                        "mouse-backup-20260102-093000Z-000-00.bin",
                        "mouse-backup-notes.bin",  // tells no time: never taken for the newest
                    }));
}

// Worked cases: six saves a minute apart with keep 3 leave the newest 4, 5, 6 plus 1 as the day's
// first; seven saves 10h apart with keep 2 leave the newest 6, 7 plus the firsts 1 and 4 (6 is
// already kept); 21 saves with keep 20 leave 2 to 21 plus the day's first, 1.
TEST(ImageBackups, PruningKeepsTheNewestAndTheFirstOfEachDay) {
  struct Case {
    std::string name;
    int saves;
    std::chrono::milliseconds step;
    std::size_t keep;
    std::set<int> kept;  // numbers of the images still there
  };
  const Case cases[] = {
      // Failing retries of one write: the image from before the first survives.
      {"retries within a day", 21, 1s, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {"keep three, one day", 6, 1min, 3, {1, 4, 5, 6}},
      // One backup every 10 hours from 03:04 on the 2nd: the 2nd holds 1, 2, 3,
      // the 3rd 4, 5, the 4th 6, 7.
      {"keep two, three days", 7, 10h, 2, {1, 4, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    StepClock clock{kStart, c.step};
    ImageBackups backups(folder.path, c.keep, std::ref(clock));
    for (int n = 1; n <= c.saves; ++n) {
      const auto saved = backups.save(imageNumbered(n));
      ASSERT_EQ(saved.error, "");
      EXPECT_TRUE(fs::exists(saved.path));
    }
    std::set<int> kept;
    for (const auto& path : backups.list()) kept.insert(numberOf(path));
    EXPECT_EQ(kept, c.kept);
    // latest() is the image saved last, whatever pruning removed.
    EXPECT_EQ(numberOf(*backups.latest()), c.saves);
  }
}

// The earlier run leaves three backups an hour ahead with keep 2; the second run's backup sorts as
// the oldest, yet pruning must spare the file it has just written.
TEST(ImageBackups, ABackupJustSavedIsNeverPrunedEvenWhenTheClockWentBack) {
  Folder folder;
  ImageBackups earlier(folder.path, 2, StepClock{kStart + 1h, 1s});
  for (int n = 1; n <= 3; ++n) ASSERT_EQ(earlier.save(imageNumbered(n)).error, "");
  // This run's clock is an hour behind: its backup is the oldest of all.
  ImageBackups behind(folder.path, 2, StepClock{kStart, 1s});
  const auto saved = behind.save(imageNumbered(9));
  ASSERT_EQ(saved.error, "");
  EXPECT_TRUE(fs::exists(saved.path));
  EXPECT_EQ(numberOf(saved.path), 9);
}

// Frozen clocks make both threads want the same names, so each save has to claim a free counter
// without overwriting the other thread's file.
TEST(ImageBackups, TwoWritersSavingAtOnceNeverLoseABackup) {
  Folder folder;
  constexpr int kEach = 30;
  // Both clocks stand still on the same millisecond: every name collides.
  auto writer = [&folder](int base) {
    ImageBackups backups(folder.path, 1000, StepClock{kStart, 0ms});
    for (int n = 0; n < kEach; ++n) {
      const auto saved = backups.save(imageNumbered(base + n));
      EXPECT_EQ(saved.error, "");
    }
  };
  std::thread one(writer, 100);
  std::thread two(writer, 200);
  one.join();
  two.join();
  std::set<int> found;
  for (const auto& path : ImageBackups(folder.path).list()) found.insert(numberOf(path));
  // A keep of 1000 prunes nothing, so all 60 distinct numbers must be found.
  EXPECT_EQ(found.size(), 2U * kEach);
  EXPECT_TRUE(found.contains(100) && found.contains(100 + kEach - 1));
  EXPECT_TRUE(found.contains(200) && found.contains(200 + kEach - 1));
}

// A regular file sits where the folder would go, so creating the folder fails; save must report it
// in error and list() comes back empty.
TEST(ImageBackups, AnUnwritableFolderIsAnErrorNotASilentSuccess) {
  Folder folder;
  std::ofstream(folder.path / "file") << "x";
  ImageBackups backups(folder.path / "file" / "backups");
  const auto saved = backups.save(imageNumbered(1));
  EXPECT_NE(saved.error, "");
  EXPECT_TRUE(backups.list().empty());
}

}  // namespace
}  // namespace qmtr::image
