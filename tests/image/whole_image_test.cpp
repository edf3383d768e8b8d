/*
 * Tests whole-image operations against a simulated mouse: saving what the mouse holds to a file,
 * loading a file after taking a backup, and restoring default or template images. Harness joins a
 * connected simulated mouse with a temporary folder and an ImageBackups inside it. link.trace
 * records every frame sent, so tests count frames by their traced prefix or require an empty trace
 * to show nothing was sent. A load checks size, section checksums, id pair and identity before
 * sending anything unless forced. After a write, edits stay suppressed until connect() has read
 * the mouse again.
 */
#include <gtest/gtest.h>

#include <functional>

#include <fstream>

#include "core/image/checksum.h"
#include "core/image/default_images.h"
#include "core/image/profile_file.h"
#include "core/wholeimage/profile_transfer.h"
#include "core/wholeimage/restore.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::image {
namespace {

namespace fs = std::filesystem;
using namespace wholeimage;

// A per-process temporary folder removed recursively on destruction; the counter keeps several
// instances in one test apart.
class TempFolder {
public:
  TempFolder() {
    path_ = fs::temp_directory_path() / ("qmtr-test-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

private:
  static inline int counter_ = 0;
  fs::path path_;
};

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file; a missing file gives an empty vector.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Harness : testing::ConnectedMouse {
  explicit Harness(device::SimulatedMouseOptions options = {},
                   std::vector<std::uint8_t> mouseImage = testing::validImage())
      : ConnectedMouse(std::move(mouseImage), options), backups(folder.path() / "backups") {}

  // Counts traced frames whose text starts with prefix.
  std::size_t framesStartingWith(const std::string& prefix) {
    return static_cast<std::size_t>(std::ranges::count_if(
        link.trace, [&](const std::string& line) { return line.starts_with(prefix); }));
  }

  TempFolder folder;
  ImageBackups backups;
};

// The .bin extension is added only when the given path lacks it, and the file holds the mouse's
// image byte for byte.
TEST(ProfileFiles, SaveWritesWhatTheMouseHoldsAndAddsTheExtensionOnce) {
  Harness h;
  ASSERT_TRUE(h.connect());
  fs::path saved;
  ASSERT_TRUE(SaveProfile(h.connection, h.folder.path() / "mine", &saved).ok());
  EXPECT_EQ(saved.filename(), "mine.bin");
  EXPECT_EQ(readBytes(saved), h.link.mouse->image());
  ASSERT_TRUE(SaveProfile(h.connection, h.folder.path() / "again.bin", &saved).ok());
  EXPECT_EQ(saved.filename(), "again.bin");
  EXPECT_EQ(readBytes(saved), readBytes(h.folder.path() / "mine.bin"));
}

// Sizes on either side of 2048 and a missing file are all BadFile; nothing reaches the link and
// edits are not suppressed.
TEST(ProfileFiles, FilesOfTheWrongSizeAreRefusedAndNothingIsSent) {
  Harness h;
  ASSERT_TRUE(h.connect());
  for (const std::size_t size : {0u, 2047u, 2049u, 4096u}) {
    const auto path = h.folder.path() / ("size" + std::to_string(size) + ".bin");
    writeBytes(path, std::vector<std::uint8_t>(size, 0x11));
    const auto outcome = LoadProfile(h.connection, h.backups, path);
    EXPECT_EQ(outcome.kind, OutcomeKind::BadFile) << size;
    EXPECT_NE(outcome.message.find("exactly 2048"), std::string::npos) << outcome.message;
  }
  EXPECT_EQ(LoadProfile(h.connection, h.backups, h.folder.path() / "missing.bin").kind, OutcomeKind::BadFile);
  EXPECT_TRUE(h.link.trace.empty());
  EXPECT_FALSE(h.connection.suppressEdits());
}

// A file the mouse would refuse itself for afterwards is not written unless forced.
TEST(ProfileFiles, FilesTheMouseCouldNotTakeAreRefusedBeforeAnythingIsSent) {
  // A valid image with the mouse's id pair and a re-stored vendor checksum, so in each case below
  // only the one change can make it fail.
  const auto good = [] {
    auto bytes = testing::validImage();
    const std::array<std::uint8_t, 4> ids{0x12, 0x09, 0x00, 0x01};
    std::ranges::copy(ids, bytes.begin());
    storeChecksum(std::span(bytes).subspan(kVendorSection.offset, kVendorSection.size));
    return bytes;
  }();
  const auto changed = [&good](std::size_t offset, std::uint8_t value) {
    auto bytes = good;
    bytes[offset] = value;
    return bytes;
  };
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases{
      {"all zero", std::vector<std::uint8_t>(kImageSize, 0x00)},
      {"junk", std::vector<std::uint8_t>(kImageSize, 0x11)},
      {"profile 2 fails its check", changed(kProfile2Section.offset + 3, 0x42)},
      {"another id pair", [&] {
         // Byte 3 changes the id pair, and re-storing the checksum keeps the vendor section valid,
         // so only the ids are wrong.
         auto bytes = changed(3, 0x02);
         storeChecksum(std::span(bytes).subspan(kVendorSection.offset, kVendorSection.size));
         return bytes;
       }()},
      {"an identity the mouse refuses", changed(kIdentityI2C.offset, 0x00)},
  };
  // A fresh harness per case; each bad file is BadFile with a message naming --force, no frame is
  // sent and the mouse keeps its image.
  for (const auto& [name, bytes] : cases) {
    Harness h;
    ASSERT_TRUE(h.connect());
    const auto before = h.link.mouse->image();
    const auto path = h.folder.path() / "candidate.bin";
    writeBytes(path, bytes);
    const auto outcome = LoadProfile(h.connection, h.backups, path);
    EXPECT_EQ(outcome.kind, OutcomeKind::BadFile) << name;
    EXPECT_NE(outcome.message.find("--force"), std::string::npos) << name << ": " << outcome.message;
    EXPECT_TRUE(h.link.trace.empty()) << name;
    EXPECT_EQ(h.link.mouse->image(), before) << name;
  }
  Harness h;
  ASSERT_TRUE(h.connect());
  const auto path = h.folder.path() / "good.bin";
  writeBytes(path, good);
  // The unchanged file loads without Force and lands on the mouse exactly.
  ASSERT_TRUE(LoadProfile(h.connection, h.backups, path).ok());
  EXPECT_EQ(h.link.mouse->image(), good);
}

// Forced, a file with a broken checksum is written as it is: the backup holds the image from
// before, the read for it appears once in the trace, and the last frame sent is the one shown.
TEST(ProfileFiles, LoadBacksUpThenWritesTheFileExactlyAndReconnects) {
  Harness h;
  ASSERT_TRUE(h.connect());
  const auto before = h.link.mouse->image();
  auto file = testing::validImage();
  file[5] = 0xEE;  // breaks the first section's checksum: forced, it is written anyway, repaired only on screen
  const auto path = h.folder.path() / "profile.bin";
  writeBytes(path, file);
  const auto outcome = LoadProfile(h.connection, h.backups, path, LoadCheck::Force);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(h.link.mouse->image(), file);
  ASSERT_TRUE(h.backups.latest());
  EXPECT_EQ(readBytes(*h.backups.latest()), before);
  EXPECT_EQ(h.framesStartingWith("> 40 09 00 00 08 00"), 1u) << "the backup read";
  EXPECT_EQ(h.framesStartingWith("> 40 07 00 00 08 00"), 1u);
  EXPECT_EQ(h.framesStartingWith("> 41"), 293u);
  EXPECT_EQ(h.link.trace.back(), "> 40 0E 00 00 00 00 00 00");
  EXPECT_TRUE(h.connection.suppressEdits()) << "edits wait for the re-read";
  EXPECT_TRUE(h.connect());
  EXPECT_FALSE(h.connection.suppressEdits());
}

TEST(ProfileFiles, AnRV914MouseTakesOnlyFilesMarkedForIt) {
  device::SimulatedMouseOptions options;
  options.interfaceCode = device::kInterfaceAnswerRV914;
  Harness h(options);
  auto config = testing::simulatedConfig();
  config.buildInterfaceType = InterfaceType::RV914;
  // A second Connection on the same transport but configured for RV914, so the load sees an RV914
  // mouse.
  device::Connection rv914(h.link.transport, h.image, config);
  ASSERT_TRUE(rv914.poll().identification->read->link);
  auto file = testing::validImage();
  file[351] = 0x00;
  const auto path = h.folder.path() / "rv.bin";
  writeBytes(path, file);
  // Clearing the trace here makes the empty trace below prove that the load itself sent nothing.
  h.link.takeTrace();
  const auto outcome = LoadProfile(rv914, h.backups, path);
  EXPECT_EQ(outcome.kind, OutcomeKind::Refused);
  EXPECT_EQ(outcome.message, "Loading .bin is error!");
  EXPECT_TRUE(h.link.trace.empty());
}

// The mouse's bytes from 1008 on are 0xC3; each default 1 to 3 must write its own first 1008 bytes
// and keep those, and each restore adds one backup, three in all.
TEST(Restore, DefaultsKeepTheMousesPatchBytesAndABackup) {
  auto mouseImage = testing::validImage();
  for (std::size_t i = 1008; i < 2048; ++i) mouseImage[i] = 0xC3;
  Harness h({}, mouseImage);
  ASSERT_TRUE(h.connect());
  for (int n = 1; n <= 3; ++n) {
    const auto outcome = restoreDefaultImage(h.connection, h.backups, n);
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    const auto written = h.link.mouse->image();
    const auto expected = *DefaultImage(n);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 1008, written.begin())) << n;
    EXPECT_TRUE(std::all_of(written.begin() + 1008, written.end(), [](auto b) { return b == 0xC3; })) << n;
    ASSERT_TRUE(h.connect()) << "polling resumes and reads the mouse again";
  }
  EXPECT_EQ(h.backups.list().size(), 3u);
}

// The template restore zeroes 496 to 1007, keeps the mouse's bytes from 1008, sets byte 192 to
// 0x01 and leaves the first 164 bytes with a valid checksum.
TEST(Restore, TemplateDefaultEmptiesMacrosAndKeepsTheLedBlock) {
  auto mouseImage = testing::validImage();
  for (std::size_t i = 496; i < 2048; ++i) mouseImage[i] = 0x5C;
  Harness h({}, mouseImage);
  ASSERT_TRUE(h.connect());
  ASSERT_TRUE(restoreTemplateImage(h.connection, h.backups).ok());
  const auto written = h.link.mouse->image();
  EXPECT_TRUE(std::all_of(written.begin() + 496, written.begin() + 1008, [](auto b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(written.begin() + 1008, written.end(), [](auto b) { return b == 0x5C; }));
  EXPECT_EQ(written[192], 0x01);
  EXPECT_TRUE(checksumValid(std::span(written).first(164)));
  EXPECT_EQ(written[301], 0xE0) << "the identity pattern carries the mouse's type";
}

// Without a backup nothing is written, and the pages keep showing what the
// mouse holds: the working copies stay as they were read.
TEST(Restore, NothingIsWrittenOrShownWhenTheBackupCannotBeTaken) {
  using Restore = std::function<Outcome(device::Connection&, ImageBackups&)>;
  const std::pair<const char*, Restore> cases[] = {
      {"default 2", [](device::Connection& c, ImageBackups& b) { return restoreDefaultImage(c, b, 2); }},
      {"templates", [](device::Connection& c, ImageBackups& b) { return restoreTemplateImage(c, b); }},
  };
  // With the mouse unplugged the backup read fails, so each restore returns TransferFailed and
  // sends no frame with the prefix a successful load sends once; after plugging in, the mouse, the
  // edit state and the working copies are as before.
  for (const auto& [name, restore] : cases) {
    Harness h;
    ASSERT_TRUE(h.connect());
    const auto before = h.link.mouse->image();
    const auto shown = h.connection.image();
    h.link.mouse->unplug();
    const auto outcome = restore(h.connection, h.backups);
    EXPECT_EQ(outcome.kind, OutcomeKind::TransferFailed) << name;
    h.link.mouse->plugIn();
    EXPECT_EQ(h.link.mouse->image(), before) << name;
    EXPECT_EQ(h.framesStartingWith("> 40 07"), 0u) << name;
    EXPECT_FALSE(h.connection.suppressEdits()) << name;
    const auto& now = h.connection.image();
    EXPECT_TRUE(now.vendor == shown.vendor && now.user == shown.user && now.profile1 == shown.profile1 &&
                now.profile2 == shown.profile2 && now.identity == shown.identity)
        << name << ": the working copies changed";
  }
}

// connect() is never called, so every operation reports NoMouse.
TEST(Restore, NoMouseMeansNothingHappens) {
  Harness h;
  EXPECT_EQ(restoreDefaultImage(h.connection, h.backups, 1).kind, OutcomeKind::NoMouse);
  EXPECT_EQ(LoadProfile(h.connection, h.backups, "x.bin").kind, OutcomeKind::NoMouse);
  EXPECT_EQ(SaveProfile(h.connection, "x").kind, OutcomeKind::NoMouse);
}

}  // namespace
}  // namespace qmtr::image
