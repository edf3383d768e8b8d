#include <gtest/gtest.h>

#include <fstream>

#include "core/image/default_images.h"
#include "core/update/patch_update.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::update {
namespace {

namespace fs = std::filesystem;

struct Harness : testing::ConnectedMouse {
  Harness() : backups(folder / "backups") {
    fs::create_directories(folder);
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

TEST(PatchUpdate, ADefaultImageProgramsItsFirst16BytesAt1008) {
  Harness h;
  PatchUpdate update;
  update.pageOpened();
  const auto defaults = *image::DefaultImage(1);
  ASSERT_TRUE(update.loadFile(h.write("default.bin", defaults)).ok());
  EXPECT_EQ(h.image.controllerLedBlock()[0], h.link.mouse->image()[1008]) << "not applied before Program";
  const auto outcome = update.program(h.connection, h.backups);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  const auto mouse = h.link.mouse->image();
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.begin() + 16, mouse.begin() + 1008));
  EXPECT_EQ(h.link.trace.back(), "> 40 0E 00 00 00 00 00 00");
  EXPECT_EQ(std::ranges::count(h.link.trace, std::string("> 40 07 03 F0 00 10 00 00")), 1);
  EXPECT_EQ(h.backups.list().size(), 1u);
}

TEST(PatchUpdate, ReopeningThePageOrAShortFileMeansNothingToProgram) {
  Harness h;
  PatchUpdate update;
  const std::vector<std::uint8_t> sixteen(16, 0xAB);
  ASSERT_TRUE(update.loadFile(h.write("ok.bin", sixteen)).ok());
  update.pageOpened();
  EXPECT_EQ(update.program(h.connection, h.backups).kind, OutcomeKind::Usage);
  EXPECT_EQ(update.loadFile(h.write("short.bin", std::vector<std::uint8_t>(15, 1))).kind, OutcomeKind::BadFile);
  EXPECT_FALSE(update.fileLoaded());
  EXPECT_EQ(update.loadFile(h.folder / "missing.bin").kind, OutcomeKind::BadFile);
  EXPECT_TRUE(h.link.trace.empty());
}

}  // namespace
}  // namespace qmtr::update
