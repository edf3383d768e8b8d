/*
 * Tests PatchUpdate against a simulated mouse. Each test builds a Harness, which polls once so the
 * connection identifies the mouse and the trace starts empty. Tests write files into a per-process
 * temporary folder, load them, then program through the connection and the backup store. The
 * mouse's image and the trace show what reached the device.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/image/checksum.h"
#include "core/image/default_images.h"
#include "core/update/patch_update.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::update {
namespace {

namespace fs = std::filesystem;

struct Harness : testing::ConnectedMouse {
  // The initializer reads `folder`, which works only because `folder` is declared before
  // `backups`; the destructor deletes both.
  Harness() : backups(folder / "backups") {
    fs::create_directories(folder);
    // pollOnce drops its own frames, so an empty trace later means that the test itself sent
    // nothing.
    const auto result = pollOnce();
    EXPECT_TRUE(result.identification && result.identification->read && result.identification->read->link);
  }
  ~Harness() { fs::remove_all(folder); }
  fs::path write(const std::string& name, std::span<const std::uint8_t> bytes) {
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  fs::path folder = fs::temp_directory_path() / ("qmtr-update-" + std::to_string(::getpid()));
  image::ImageBackups backups;
};

// A patch header followed by controller-LED settings that hold their checksum.
std::vector<std::uint8_t> updateBlock(std::uint8_t fill, std::size_t trailing = 0) {
  // The second eight bytes get their checksum, so a block is valid only while those bytes are
  // unchanged.
  std::vector<std::uint8_t> block(16, fill);
  image::storeChecksum(std::span(block).subspan(8, 8));
  // Trailing 0xEE bytes pad the file without taking part in the update; updateBlock(0x21, 100)
  // gives 116 bytes.
  block.resize(16 + trailing, 0xEE);
  return block;
}

TEST(PatchUpdate, ProgramsTheFirst16BytesOfAValidFileAt1008) {
  Harness h;
  PatchUpdate update;
  update.pageOpened();
  const auto file = updateBlock(0x21, 100);
  ASSERT_TRUE(update.loadFile(h.write("update.bin", file)).ok());
  // Loading alone must leave byte 1008 on the mouse equal to the image's copy.
  EXPECT_EQ(h.image.controllerLedBlock()[0], h.link.mouse->image()[1008]) << "not applied before Program";
  const auto outcome = update.program(h.connection, h.backups);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  const auto mouse = h.link.mouse->image();
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 16, mouse.begin() + 1008));
  EXPECT_EQ(h.link.trace.back(), "> 40 0E 00 00 00 00 00 00");
  // 03 F0 00 10 is offset 0x03F0 = 1008 and length 0x10 = 16, so exactly one write covers the 16
  // bytes.
  EXPECT_EQ(std::ranges::count(h.link.trace, std::string("> 40 07 03 F0 00 10 00 00")), 1);
  EXPECT_EQ(h.backups.list().size(), 1u);
}

TEST(PatchUpdate, AFileThatIsNoUpdateIsRefusedAndNothingIsProgrammed) {
  Harness h;
  auto broken = updateBlock(0x21);
  // Flipping the low bit of the last checksummed byte breaks the block.
  broken[15] ^= 0x01;
  auto random = std::vector<std::uint8_t>(100);
  // i * 37 + 11, truncated to a byte, gives a repeatable spread of values.
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const auto defaults = *image::DefaultImage(1);
  const std::pair<std::string, std::vector<std::uint8_t>> files[] = {
      {"short.bin", std::vector<std::uint8_t>(15, 1)},
      {"checksum.bin", broken},
      {"random.bin", random},
      {"profile.bin", std::vector<std::uint8_t>(defaults.begin(), defaults.end())},
  };
  for (const auto& [name, bytes] : files) {
    PatchUpdate update;
    EXPECT_EQ(update.loadFile(h.write(name, bytes)).kind, OutcomeKind::BadFile) << name;
    EXPECT_FALSE(update.fileLoaded()) << name;
    // With no file loaded, program reports Usage rather than BadFile.
    EXPECT_EQ(update.program(h.connection, h.backups).kind, OutcomeKind::Usage) << name;
  }
  PatchUpdate update;
  EXPECT_EQ(update.loadFile(h.folder / "missing.bin").kind, OutcomeKind::BadFile);
  EXPECT_TRUE(h.link.trace.empty());
}

TEST(PatchUpdate, ReopeningThePageForgetsTheFile) {
  Harness h;
  PatchUpdate update;
  ASSERT_TRUE(update.loadFile(h.write("ok.bin", updateBlock(0xAB))).ok());
  // Reopening the page after a good load must clear it, as if nothing had been loaded.
  update.pageOpened();
  EXPECT_EQ(update.program(h.connection, h.backups).kind, OutcomeKind::Usage);
  EXPECT_TRUE(h.link.trace.empty());
}

}  // namespace
}  // namespace qmtr::update
