/*
 * Tests readFileLimited, writeFileAtomically and writeNewFile in a temporary folder against
 * regular files, FIFOs, folders, devices and symbolic links. Reads refuse at once anything that is
 * not a regular file and cap their size. Atomic writes replace a file's content while keeping its
 * mode and any link in front of it, and leave no temporary file behind. writeNewFile refuses any
 * name already taken, a dangling link included.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "core/common/atomic_file.h"
#include "tests/macros/test_files.h"

namespace qmtr {
namespace {

using macros::testing::readBytes;
using macros::testing::TempFolder;
using macros::testing::writeBytes;

const std::vector<std::uint8_t> kOld{1, 2, 3};
const std::vector<std::uint8_t> kNew{9, 8, 7, 6};

// Masks to 07777, the permission bits plus setuid, setgid and sticky, so the file-type bits stay
// out of the comparison.
unsigned modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(ReadFileLimited, RefusesWhatIsNoRegularFileWithoutWaiting) {
  TempFolder folder;
  const auto fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto directory = folder / "sub";
  std::filesystem::create_directory(directory);
  struct Case {
    std::filesystem::path path;
    std::string kind;
  };
  for (const auto& [path, kind] : {Case{fifo, "a FIFO"}, Case{directory, "a folder"}, Case{"/dev/null", "a device"},
                                   Case{"/dev/zero", "a device"}}) {
    // A FIFO without a writer must not block the read: it is refused at once.
    auto pending = std::async(std::launch::async, [&path] { return readFileLimited(path, 16); });
    // A read still running after five seconds counts as blocked and fails the assertion.
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(5)), std::future_status::ready) << path;
    const auto read = pending.get();
    EXPECT_TRUE(read.bytes.empty()) << path;
    // The error names the kind found, for example "a device, not a regular file" for /dev/null.
    EXPECT_NE(read.error.find(kind + ", not a regular file"), std::string::npos) << read.error;
  }
}

TEST(ReadFileLimited, ReadsOneByteMoreThanTheLimitAtMost) {
  TempFolder folder;
  writeBytes(folder / "f", std::vector<std::uint8_t>(100, 5));
  // With a limit of 10, a 100-byte file yields 11 bytes, one over the limit; with a limit of 100
  // it yields all 100. A result longer than the limit thus marks the file as too big.
  EXPECT_EQ(readFileLimited(folder / "f", 10).bytes.size(), 11U);
  EXPECT_EQ(readFileLimited(folder / "f", 100).bytes.size(), 100U);
  // A missing file gives an error rather than bytes.
  EXPECT_NE(readFileLimited(folder / "missing", 10).error, "");
}

TEST(WriteFileAtomically, KeepsTheModeOfTheFileItReplaces) {
  TempFolder folder;
  // 0444 is included: a read-only file is still replaced, and it keeps 0444 afterwards.
  for (const unsigned mode : {0600U, 0640U, 0444U, 0755U}) {
    const auto path = folder / ("f" + std::to_string(mode));
    writeBytes(path, kOld);
    ::chmod(path.c_str(), mode);
    // The call returns an error only on failure, so an empty result means success.
    ASSERT_FALSE(writeFileAtomically(path, kNew));
    EXPECT_EQ(modeOf(path), mode);
    EXPECT_EQ(readBytes(path), kNew);
  }
  // A file that did not exist gets 0644 under umask 022, the usual 0666 less the mask; the old
  // mask is restored before checking.
  const mode_t mask = ::umask(022);
  EXPECT_FALSE(writeFileAtomically(folder / "new", kNew));
  ::umask(mask);
  EXPECT_EQ(modeOf(folder / "new"), 0644U);
}

TEST(WriteFileAtomically, ReplacesTheFileALinkPointsAtAndKeepsTheLink) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "elsewhere");
  const auto real = folder / "elsewhere" / "library.bin";
  struct Case {
    std::string name;
    std::filesystem::path linkTarget;  // as written in the link
    bool targetExists;
  };
  // A relative target is resolved from the folder holding the link; the dangling case expects the
  // write to create the missing target.
  const Case cases[] = {
      {"absolute", real, true},
      {"relative", "elsewhere/library.bin", true},
      {"dangling", folder / "elsewhere" / "made.bin", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto link = folder / c.name;
    const auto target = c.linkTarget.is_absolute() ? c.linkTarget : folder / c.linkTarget;
    if (c.targetExists) {
      writeBytes(target, kOld);
      ::chmod(target.c_str(), 0600);
    }
    std::filesystem::create_symlink(c.linkTarget, link);
    ASSERT_FALSE(writeFileAtomically(link, kNew));
    // The link stays a link and its target text is unchanged; only the file it names gets the new
    // bytes, and it keeps its 0600 mode.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), c.linkTarget);
    EXPECT_EQ(readBytes(target), kNew);
    if (c.targetExists) {
      EXPECT_EQ(modeOf(target), 0600U);
    }
  }
  // A chain of links leads to the same file.
  std::filesystem::create_symlink(folder / "absolute", folder / "chain");
  // chain points at the absolute link, so this write follows two links to reach library.bin.
  ASSERT_FALSE(writeFileAtomically(folder / "chain", kOld));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "chain"));
  EXPECT_EQ(readBytes(real), kOld);
  // No temporary file stays behind in either folder.
  for (const auto& where : {folder.path(), folder / "elsewhere"}) {
    for (const auto& entry : std::filesystem::directory_iterator(where)) {
      // Any name containing ".tmp-" in either folder would be a temporary file left behind.
      EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
  }
}

TEST(WriteFileAtomically, LeavesWhatIsNoRegularFileAlone) {
  TempFolder folder;
  const auto fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "sub");
  // loop-a and loop-b point at each other, so following them never reaches a file.
  std::filesystem::create_symlink("loop-b", folder / "loop-a");
  std::filesystem::create_symlink("loop-a", folder / "loop-b");
  // to-pipe checks that a link to a FIFO is refused just like the FIFO itself.
  std::filesystem::create_symlink(fifo, folder / "to-pipe");
  for (const auto& path : {fifo, folder / "sub", folder / "loop-a", folder / "to-pipe"}) {
    const auto error = writeFileAtomically(path, kNew);
    ASSERT_TRUE(error) << path;
    // The loop is reported as a problem with symbolic links; every other path is reported as not a
    // regular file.
    EXPECT_NE(error->find(path.filename().string() == "loop-a" ? "symbolic links" : "not a regular file"),
              std::string::npos)
        << *error;
  }
  struct stat info {};
  // Afterwards the FIFO is still a FIFO and sub still a folder, so a refused write leaves each in
  // place.
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
}

TEST(WriteNewFile, NeverReplacesAnything) {
  TempFolder folder;
  writeBytes(folder / "taken", kOld);
  std::filesystem::create_symlink(folder / "nowhere", folder / "link");
  // An existing file and a dangling link both count as existing and are refused with an error.
  for (const auto& path : {folder / "taken", folder / "link"}) {
    const auto written = writeNewFile(path, kNew);
    EXPECT_TRUE(written.existed) << path;
    EXPECT_NE(written.error, "");
  }
  EXPECT_EQ(readBytes(folder / "taken"), kOld);
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere")) << "a link is not followed to make a file";
  const auto written = writeNewFile(folder / "fresh", kNew);
  // An empty error string marks success for a free name.
  EXPECT_EQ(written.error, "");
  EXPECT_EQ(readBytes(folder / "fresh"), kNew);
}

}  // namespace
}  // namespace qmtr
