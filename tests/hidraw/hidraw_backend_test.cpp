#include "core/device/hidraw_backend.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/hidraw/fake_sysfs.h"

namespace qmtr::device {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HidrawEnumeration, ListsNodesFromSysfsInNodeOrder) {
  FakeSystem fake;
  // Nodes are added out of order (0, 10, 2, 3, then 4 to 6). In the expected result 10 comes after
  // 3, where sorting by name would put it right after 0.
  const fs::path keyboard = fake.add({.number = 0,
                                      .hidDevice = "0003:046D:C31C.0001",
                                      .uevent = hidUevent("0003:0000046D:0000C31C"),
                                      .descriptor = kKeyboardDescriptor});
  const fs::path mouse = fake.add({.number = 10,
                                   .hidDevice = "0003:1209:0001.0007",
                                   .uevent = hidUevent("0003:00001209:00000001"),
                                   .descriptor = kMouseDescriptor});
  // udev has not made the node yet: listed, but not openable.
  const fs::path pending = fake.add({.number = 2,
                                     .hidDevice = "0003:1209:0001.0008",
                                     .uevent = hidUevent("0003:00001209:00000001"),
                                     .descriptor = kMouseDescriptor,
                                     .devNode = false});
  // An unreadable descriptor still counts as an interface, with no lengths.
  const fs::path noDescriptor = fake.add({.number = 3,
                                          .hidDevice = "0005:1234:5678.0009",
                                          .uevent = hidUevent("0005:00001234:00005678"),
                                          .descriptor = std::nullopt});
  // Skipped: no uevent, no HID_ID in it, a malformed HID_ID.
  fake.add({.number = 4,
            .hidDevice = "0003:1111:2222.000A",
            .uevent = std::nullopt,
            .descriptor = kMouseDescriptor});
  // A uevent without any HID_ID line.
  fake.add({.number = 5,
            .hidDevice = "0003:1111:2222.000B",
            .uevent = "DRIVER=hid-generic\n",
            .descriptor = kMouseDescriptor});
  // A HID_ID with '-' in place of ':' and short fields, which does not parse.
  fake.add({.number = 6,
            .hidDevice = "0003:1111:2222.000C",
            .uevent = hidUevent("0003:1209-0001"),
            .descriptor = kMouseDescriptor});

  HidrawBackend backend(fake.sys(), fake.dev());
  const std::vector<HidInterfaceInfo> found = backend.enumerate();

  struct Expected {
    unsigned node;
    fs::path physical;
    std::uint16_t vendor, product;
    std::size_t feature, input;
    bool openable;
  };
  // The lengths follow the descriptors: the mouse's 7-byte reports plus the report ID give feature
  // 8 and input 4. The keyboard has no feature report and input 9. A missing descriptor gives
  // zeros. Node 2 is listed but not openable, because it has no /dev node.
  const std::vector<Expected> expected = {
      {0, keyboard, 0x046D, 0xC31C, 0, 9, true},
      {2, pending, 0x1209, 0x0001, 8, 4, false},
      {3, noDescriptor, 0x1234, 0x5678, 0, 0, true},
      {10, mouse, 0x1209, 0x0001, 8, 4, true},
  };
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("hidraw" + std::to_string(expected[i].node));
    EXPECT_EQ(found[i].path, (fake.dev() / ("hidraw" + std::to_string(expected[i].node))).string());
    // physicalId must be the canonical HID device folder that add() returned.
    EXPECT_EQ(found[i].physicalId, expected[i].physical.string());
    EXPECT_EQ(found[i].vendorId, expected[i].vendor);
    EXPECT_EQ(found[i].productId, expected[i].product);
    EXPECT_EQ(found[i].featureReportLength, expected[i].feature);
    EXPECT_EQ(found[i].inputReportLength, expected[i].input);
    EXPECT_EQ(found[i].openable, expected[i].openable);
  }
}

TEST(HidrawEnumeration, MissingSysfsGivesNoInterfaces) {
  HidrawBackend backend("/nonexistent-sysfs-root", "/nonexistent-dev");
  EXPECT_TRUE(backend.enumerate().empty());
}

TEST(HidrawOpen, RefusesANodeThatIsNotTheEnumeratedHidrawDevice) {
  FakeSystem fake;
  fake.add({.number = 1,
            .hidDevice = "0003:1209:0001.0001",
            .uevent = hidUevent("0003:00001209:00000001"),
            .descriptor = kMouseDescriptor});
  HidrawBackend backend(fake.sys(), fake.dev());
  const auto found = backend.enumerate();
  ASSERT_EQ(found.size(), 1u);
  // A plain file opens but answers no hidraw ioctl; a missing node does not open.
  EXPECT_EQ(backend.open(found[0]), nullptr);
  HidInterfaceInfo gone = found[0];
  // A node path with no file behind it.
  gone.path = (fake.dev() / "hidraw99").string();
  EXPECT_EQ(backend.open(gone), nullptr);
}

// The read path over a packet socket, which keeps report boundaries and
// hangs up like an unplugged node.
class HidrawReads : public ::testing::Test {
protected:
  void SetUp() override {
    std::array<int, 2> fds{};
    // SEQPACKET keeps each write as one message, so each read returns one whole report.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds.data()), 0);
    // The device wraps fds[0] with empty interface info, and the test writes to the peer. TearDown
    // closes only the peer.
    device_.emplace(fds[0], HidInterfaceInfo{});
    mouseSide_ = fds[1];
  }
  void TearDown() override {
    // Skipped when unplug() has already closed it.
    if (mouseSide_ >= 0) ::close(mouseSide_);
  }
  void send(const Bytes& report) {
    ASSERT_EQ(::write(mouseSide_, report.data(), report.size()),
              static_cast<ssize_t>(report.size()));
  }
  void unplug() {
    ::close(mouseSide_);
    mouseSide_ = -1;
  }

  std::optional<HidrawDevice> device_;
  int mouseSide_ = -1;
};

TEST_F(HidrawReads, DeliversEachReportThenTimesOutThenSeesTheUnplug) {
  send({0x42, 0x00, 0x00, 0x01});
  send({0x42, 0x00, 0x00, 0x00});
  std::array<std::uint8_t, 4> buffer{};

  // Reports come back in the order sent, told apart by their last byte: 0x01, then 0x00.
  for (const std::uint8_t status : std::array<std::uint8_t, 2>{0x01, 0x00}) {
    const InputReadResult read = device_->readInputReport(buffer, 1000ms);
    ASSERT_EQ(read.status, InputReadStatus::Report);
    EXPECT_EQ(read.size, 4u);
    EXPECT_EQ(buffer[0], 0x42);
    EXPECT_EQ(buffer[3], status);
  }
  // Once the queue is empty, a short wait ends in Timeout, not Gone, because the peer is still
  // open.
  EXPECT_EQ(device_->readInputReport(buffer, 10ms).status, InputReadStatus::Timeout);

  unplug();
  // Closing the peer makes the read see end of stream, which is reported as Gone.
  EXPECT_EQ(device_->readInputReport(buffer, 1000ms).status, InputReadStatus::Gone);
}

TEST_F(HidrawReads, AWaitingReadWakesWhenAReportArrives) {
  // The report arrives about 20 ms after the read starts waiting, well inside its 5-second limit.
  std::thread mouse([this] {
    std::this_thread::sleep_for(20ms);
    send({0x42, 0x00, 0x00, 0x08});
  });
  std::array<std::uint8_t, 4> buffer{};
  const InputReadResult read = device_->readInputReport(buffer, 5000ms);
  mouse.join();
  ASSERT_EQ(read.status, InputReadStatus::Report);
  EXPECT_EQ(buffer[3], 0x08);
}

TEST_F(HidrawReads, FeatureReportsFailOnANodeThatIsNotHidraw) {
  const Bytes command = {0x40, 0x0D, 0, 0, 0, 0, 0, 0};
  // A socket answers no hidraw ioctl, so sending and getting both fail; an empty report fails as
  // well.
  EXPECT_FALSE(device_->sendFeatureReport(command));
  std::array<std::uint8_t, 8> answer{0x41};
  EXPECT_FALSE(device_->getFeatureReport(answer));
  EXPECT_FALSE(device_->sendFeatureReport({}));
}

}  // namespace
}  // namespace qmtr::device
