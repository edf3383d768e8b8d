// Writing settings to a simulated mouse part by part: what it holds after a
// write that went through, and after one that stopped part-way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/image/default_images.h"
#include "core/model/settings_import.h"
#include "tests/support/sim_fixture.h"

namespace {

using namespace qmtr;
namespace fs = std::filesystem;

// Scratch folder for the image backups, named from the process id and the test name and removed
// when the test ends.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("qmtr-import-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
};

// Copies what the simulated mouse now holds into a zero-filled ImageBytes, so it can be compared
// with encode's result.
image::ImageBytes held(const qmtr::testing::SimulatedLink& link) {
  image::ImageBytes bytes{};
  const auto image = link.mouse->image();
  std::copy(image.begin(), image.end(), bytes.begin());
  return bytes;
}

// Default image 1 with the identity blocks of the simulated mouse, so it is accepted.
std::vector<std::uint8_t> mouseImage() {
  const auto defaults = *image::DefaultImage(1);
  auto bytes = qmtr::testing::validImage();
  const auto identity = bytes;
  std::copy(defaults.begin(), defaults.end(), bytes.begin());
  // Only the two identity regions come from the valid image; every other byte is default image 1.
  for (const auto region : {image::kIdentityI2C, image::kIdentityRV914}) {
    const auto first = static_cast<std::ptrdiff_t>(region.offset);
    std::copy_n(identity.begin() + first, region.size, bytes.begin() + first);
  }
  return bytes;
}

// Changes one button, the combo-key time and a gun preset's Y offset. These touch the buttons,
// vendor section and user section listed by the first test. The combo time switches between 2 and
// 3, so it always differs.
model::MouseSettings edited(const image::ImageBytes& base) {
  auto settings = model::decode(base);
  settings.buttons.profiles[0][3] = keys::makeCode(keys::type::kDpi, keys::dpi_key::kUp, 0, 0);
  settings.comboKeySeconds = settings.comboKeySeconds == 2 ? 3 : 2;
  settings.gunPresets[4].yOffset = -7;
  return settings;
}

TEST(SettingsImport, ChangedPartsReachTheMouseWithoutAReconnect) {
  Folder folder;
  image::ImageBackups backups(folder.path);
  qmtr::testing::ConnectedMouse mouse(mouseImage());
  ASSERT_TRUE(mouse.connect());
  const auto before = held(mouse.link);
  const auto settings = edited(before);
  const auto write = model::writeSettings(mouse.connection, backups, settings);
  ASSERT_TRUE(write.outcome.ok()) << write.outcome.message;
  // Only the three touched parts are written, in this order, and the mouse then holds exactly what
  // encode makes of the settings over its old image.
  EXPECT_EQ(write.parts, (std::vector<std::string>{"vendor section", "user section", "buttons"}));
  EXPECT_EQ(held(mouse.link), model::encode(settings, before));
  // A reconnect count of zero shows the parts went in over the open connection.
  EXPECT_EQ(mouse.link.mouse->counters().reconnects, 0U);
  EXPECT_EQ(backups.list().size(), 1U);
}

TEST(SettingsImport, AWriteThatStopsIsReportedWithTheBackupAndTheMouseIsReadAgain) {
  // The frames a whole import sends, to fail the last but one of them.
  std::size_t framesBefore = 0;
  std::size_t framesAfter = 0;
  {
    Folder folder;
    image::ImageBackups backups(folder.path);
    qmtr::testing::ConnectedMouse mouse(mouseImage());
    ASSERT_TRUE(mouse.connect());
    // Counting after connect leaves out the frames that connecting itself sends.
    framesBefore = mouse.link.mouse->counters().sent;
    (void)model::writeSettings(mouse.connection, backups, edited(held(mouse.link)));
    framesAfter = mouse.link.mouse->counters().sent;
  }
  Folder folder;
  image::ImageBackups backups(folder.path);
  device::SimulatedMouseOptions options;
  options.failSend = framesAfter - 1;
  qmtr::testing::ConnectedMouse mouse(mouseImage(), options);
  ASSERT_TRUE(mouse.connect());
  // The second mouse must connect with the same frame count as the first, or the frame that
  // failSend fails would not be the same frame of the write.
  ASSERT_EQ(mouse.link.mouse->counters().sent, framesBefore);
  const auto write = model::writeSettings(mouse.connection, backups, edited(held(mouse.link)));
  EXPECT_EQ(write.outcome.kind, OutcomeKind::TransferFailed);
  ASSERT_EQ(backups.list().size(), 1U);
  EXPECT_NE(write.outcome.message.find(backups.list().front().filename().string()), std::string::npos)
      << write.outcome.message;
  // After the failed write, polling reports the mouse as found, so it is read again from the
  // start.
  EXPECT_EQ(mouse.connection.poll().event, device::PollEvent::MouseFound) << "the mouse is read again";
}

}  // namespace
