// A section that failed its check is shown repaired, but the mouse gets the
// template only after its own bytes were kept, and the user is told.
#include <gtest/gtest.h>

#include <optional>

#include "core/image/checksum.h"
#include "core/keys/profile_tables.h"
#include "tests/support/sim_fixture.h"

namespace qmtr {
namespace {

using device::LinkError;
using device::RepairNotice;

// A connected mouse whose profile 2 section fails its check. It records every repair notice the
// connection raises, gives a backup keeper a list to fill, and keeps its subscription token for as
// long as the fixture lives.
struct BrokenProfile2 : testing::ConnectedMouse {
  static std::vector<std::uint8_t> image() {
    auto bytes = testing::validImage();
    bytes[image::kProfile2Section.offset + 5] ^= 0x40;  // profile 2 no longer passes its check
    return bytes;
  }
  BrokenProfile2() : ConnectedMouse(image()) {
    connection.showOfflineImage();
    token = connection.repairSent().subscribe([this](const RepairNotice& notice) { notices.push_back(notice); });
  }
  std::vector<RepairNotice> notices;
  std::vector<image::ImageBytes> kept;
  std::shared_ptr<void> token;
};

// The backup keeper records each image it is handed and returns a fixed path. This lets the test
// match the notice text to that path and the kept bytes to what the simulated mouse held before
// connecting. The second write checks that the notice comes only once.
TEST(RepairGuard, TheFirstWriteOfARepairedSectionKeepsTheMouseImageAndSaysSo) {
  BrokenProfile2 mouse;
  const auto held = mouse.link.mouse->image();
  mouse.connection.setBackupKeeper([&mouse](const image::ImageBytes& bytes) -> std::optional<std::filesystem::path> {
    mouse.kept.push_back(bytes);
    return "/backups/kept.bin";
  });
  ASSERT_TRUE(mouse.connect());
  EXPECT_TRUE(mouse.connection.unsentRepairs().profile2);

  ASSERT_TRUE(keys::WriteProfileTables(mouse.connection));
  ASSERT_EQ(mouse.notices.size(), 1u);
  EXPECT_TRUE(mouse.notices[0].sections.profile2);
  EXPECT_FALSE(mouse.notices[0].sections.profile1);
  const auto message = device::describe(mouse.notices[0]);
  EXPECT_NE(message.find("profile 2 did not pass its check and was replaced by the template"), std::string::npos)
      << message;
  EXPECT_NE(message.find("/backups/kept.bin"), std::string::npos);
  ASSERT_EQ(mouse.kept.size(), 1u);
  EXPECT_TRUE(std::ranges::equal(mouse.kept[0], held)) << "the backup holds the bytes the mouse gave";

  ASSERT_TRUE(keys::WriteProfileTables(mouse.connection));
  EXPECT_EQ(mouse.notices.size(), 1u) << "told once; the mouse holds the template now";
}

// A keeper that returns no path makes the write fail with NoBackup before any frame goes out. The
// mouse is left unchanged and no notice is raised.
TEST(RepairGuard, NoBackupMeansNothingIsSent) {
  BrokenProfile2 mouse;
  mouse.connection.setBackupKeeper([](const image::ImageBytes&) { return std::optional<std::filesystem::path>{}; });
  ASSERT_TRUE(mouse.connect());
  const auto held = mouse.link.mouse->image();
  EXPECT_EQ(keys::WriteProfileTables(mouse.connection).error(), LinkError::NoBackup);
  EXPECT_TRUE(mouse.link.takeTrace().empty());
  EXPECT_EQ(mouse.link.mouse->image(), held);
  EXPECT_TRUE(mouse.notices.empty());
}

// When every section passes its check, the write never calls the keeper.
TEST(RepairGuard, SectionsThatPassedTheirChecksNeedNoBackup) {
  testing::ConnectedMouse mouse;
  bool asked = false;
  mouse.connection.setBackupKeeper([&asked](const image::ImageBytes&) {
    asked = true;
    return std::optional<std::filesystem::path>{};
  });
  ASSERT_TRUE(mouse.connect());
  EXPECT_TRUE(keys::WriteProfileTables(mouse.connection));
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace qmtr
