// The real hidraw backend end to end: this binary runs itself again with the
// node shim preloaded, and the tests below then talk to a node whose kernel
// side is the shim, answered by a simulated mouse. Identification, a whole
// read, a write, the status reader and an unplug all go through the
// backend's own open, ioctl, poll and read.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "core/device/connection.h"
#include "core/device/hidraw_backend.h"
#include "core/device/status_reader.h"
#include "core/device/transport.h"
#include "core/image/configuration_image.h"
#include "tests/hidraw/fake_sysfs.h"
#include "tests/hidraw/preload/hidraw_node_shim.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::device {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The shim's controls, when this process was started with it.
struct Shim {
  QmtrShimAttach attach = nullptr;
  QmtrShimDetach detach = nullptr;
  QmtrShimStatus status = nullptr;
  QmtrShimUnplug unplug = nullptr;
  QmtrShimImage image = nullptr;
  QmtrShimOpenCount openCount = nullptr;

  static std::optional<Shim> loaded() {
    Shim shim;
    shim.attach = reinterpret_cast<QmtrShimAttach>(::dlsym(RTLD_DEFAULT, "qmtr_shim_attach"));
    shim.detach = reinterpret_cast<QmtrShimDetach>(::dlsym(RTLD_DEFAULT, "qmtr_shim_detach"));
    shim.status = reinterpret_cast<QmtrShimStatus>(::dlsym(RTLD_DEFAULT, "qmtr_shim_status"));
    shim.unplug = reinterpret_cast<QmtrShimUnplug>(::dlsym(RTLD_DEFAULT, "qmtr_shim_unplug"));
    shim.image = reinterpret_cast<QmtrShimImage>(::dlsym(RTLD_DEFAULT, "qmtr_shim_image"));
    shim.openCount = reinterpret_cast<QmtrShimOpenCount>(::dlsym(RTLD_DEFAULT, "qmtr_shim_open_count"));
    if (!shim.attach || !shim.detach || !shim.status || !shim.unplug || !shim.image || !shim.openCount) {
      return std::nullopt;
    }
    return shim;
  }
};

// Runs the HidrawNodeKernel tests in a child with the shim preloaded.
TEST(HidrawNode, RealBackendPassesThroughAKernelNode) {
  // In the child run the shim is preloaded, so its symbols resolve and this test skips itself.
  // Only the parent forks, and the child does not start another child.
  if (Shim::loaded()) GTEST_SKIP() << "this is the child run";
  std::array<char, 4096> self{};
  // readlink does not write a terminating NUL. Reading at most size()-1 bytes into a zeroed array
  // leaves one, so self.data() can be passed to execl as a C string.
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  ASSERT_GT(length, 0);
  std::string preload = QMTR_HIDRAW_SHIM;
  // A sanitizer's runtime must stay first in the list.
  if (const char* existing = std::getenv("LD_PRELOAD"); existing && *existing) preload = std::string(existing) + ":" + preload;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child swaps its image for this same binary, limited to the HidrawNodeKernel tests.
  // _exit(127) runs only if execl fails, and it skips the atexit handlers the child inherited from
  // the parent.
  if (child == 0) {
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::execl(self.data(), self.data(), "--gtest_filter=HidrawNodeKernel.*", "--gtest_brief=1", nullptr);
    ::_exit(127);
  }
  int status = 0;
  // The child writes to the same terminal, so its failures are printed before the parent's
  // verdict. The parent only checks that the child exited and that its exit code is zero.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child run died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child run failed; its output is above";
}

class HidrawNodeKernel : public ::testing::Test {
protected:
  // Outside the preloaded child this skips every test. Inside it, it adds one fake hidraw1 whose
  // uevent carries 1209:0001, then attaches the shim to that node with no simulation options.
  void SetUp() override {
    shim_ = Shim::loaded();
    if (!shim_) GTEST_SKIP() << "runs only with the hidraw node shim preloaded";
    fake_.add({.number = 1, .hidDevice = "0003:1209:0001.0002", .uevent = hidUevent("0003:00001209:00000001"),
               .descriptor = kMouseDescriptor});
    attach("");
  }
  void TearDown() override {
    // Detaching clears the shim's node, so the next test's SetUp starts from a fresh mouse.
    if (shim_) shim_->detach();
  }

  // node_, link_ and options_ are members so the C strings in config outlive this call. The vendor
  // and product given here match the ids in SetUp's uevent, which HIDIOCGRAWINFO then reports.
  void attach(const std::string& simOptions) {
    node_ = (fake_.dev() / "hidraw1").string();
    link_ = (fake_.sys() / "class" / "hidraw" / "hidraw1").string();
    options_ = simOptions;
    const QmtrShimNode config{node_.c_str(), link_.c_str(), kMouseDescriptor.data(), kMouseDescriptor.size(),
                              image_.data(), image_.size(), options_.c_str(), 0x1209, 0x0001};
    ASSERT_EQ(shim_->attach(&config), 0);
  }
  // The shim copies at most 2048 bytes into the buffer and returns the full image size, which is
  // ignored here.
  std::vector<std::uint8_t> mouseImage() const {
    std::vector<std::uint8_t> image(2048);
    shim_->image(image.data(), image.size());
    return image;
  }

  std::optional<Shim> shim_;
  FakeSystem fake_;
  std::vector<std::uint8_t> image_ = testing::validImage();
  std::string node_, link_, options_;
};

TEST_F(HidrawNodeKernel, IdentifiesReadsWritesFollowsTheButtonsAndSeesTheUnplug) {
  HidrawBackend backend(fake_.sys(), fake_.dev());
  Transport transport(backend);
  std::vector<std::string> trace;
  transport.setTrace(FrameTrace::collecting(trace));
  image::ConfigurationImage image;
  Connection connection(transport, image, testing::simulatedConfig());

  // The first poll finds the mouse, identifies it and reads its whole image through the node. That
  // image must equal image_, the bytes the simulated mouse was seeded with.
  const auto found = connection.poll();
  EXPECT_EQ(found.event, PollEvent::MouseFound);
  ASSERT_TRUE(found.identification);
  ASSERT_EQ(found.identification->outcome, Identification::Accepted);
  ASSERT_TRUE(found.identification->read && found.identification->read->link);
  EXPECT_TRUE(std::equal(image_.begin(), image_.end(), image.dataBuf.begin()));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front().substr(0, 2), "> ");

  const std::array<std::uint8_t, 1> level{0x03};
  // A one-byte write at offset 166 must reach the simulated mouse's own image, which the shim
  // reads back directly.
  ASSERT_TRUE(transport.WriteImageByte(166, level));
  EXPECT_EQ(mouseImage()[166], 0x03);

  std::mutex mutex;
  std::condition_variable posted;
  std::vector<RefreshRequest> requests;
  // The callback runs on the reader's thread. The mutex and condition variable hand each request
  // to the test thread.
  StatusReader reader(transport, [&](RefreshRequest request) {
    std::lock_guard lock(mutex);
    requests.push_back(request);
    posted.notify_all();
  });
  reader.setSettleDelay(0ms);
  reader.start();
  // Two status reports are sent, 1 and then 0. The test expects the first refresh the reader posts
  // to be DpiLevel.
  shim_->status(1);
  shim_->status(0);
  {
    std::unique_lock lock(mutex);
    // wait_for returns false after 5 seconds if nothing was posted. The if keeps front() off an
    // empty vector.
    EXPECT_TRUE(posted.wait_for(lock, 5s, [&] { return !requests.empty(); }));
    if (!requests.empty()) {
      EXPECT_EQ(requests.front(), RefreshRequest::DpiLevel);
    }
  }

  // The unplug unlinks the node file and its sysfs link at once. Afterwards writes fail, poll
  // reports the removal, and the shim's open count of zero shows the backend closed its
  // descriptor.
  shim_->unplug();
  EXPECT_FALSE(fs::exists(node_)) << "udev removes the node";
  reader.stop();
  EXPECT_FALSE(transport.WriteImageByte(166, level));
  EXPECT_EQ(connection.poll().event, PollEvent::MouseRemoved);
  EXPECT_EQ(shim_->openCount(), 0u) << "the dead node's descriptor is closed";
}

TEST_F(HidrawNodeKernel, ReportsTravelByTheKernelRules) {
  HidrawBackend backend(fake_.sys(), fake_.dev());
  const auto interfaces = backend.enumerate();
  ASSERT_EQ(interfaces.size(), 1u);
  auto device = backend.open(interfaces[0]);
  ASSERT_NE(device, nullptr) << "HIDIOCGRAWINFO names the enumerated ids";

  // Length in the request number, report ID in byte 0: the device
  // information command (0x0D) and its answer.
  const std::array<std::uint8_t, 8> command{0x40, 0x0D, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(device->sendFeatureReport(command));
  // Byte 0 holds the report ID that selects which feature report to get. The 8-byte length travels
  // in the ioctl request number.
  std::array<std::uint8_t, 8> answer{0x41};
  ASSERT_TRUE(device->getFeatureReport(answer));
  EXPECT_EQ(answer[0], 0x41) << "the answer keeps its report ID";
  // The driver refuses a report shorter than a report ID and one byte.
  EXPECT_FALSE(device->sendFeatureReport(std::span(command).first(1)));

  // Input reports, one per read, each whole; then nothing; then the unplug,
  // after which what was queued is still delivered before the node fails.
  std::array<std::uint8_t, 4> report{};
  // Status 8 and then 0 queue two input reports. Each read returns one whole 4-byte report with ID
  // 0x42 in byte 0 and the status in byte 3.
  shim_->status(8);
  shim_->status(0);
  for (const std::uint8_t status : std::array<std::uint8_t, 2>{0x08, 0x00}) {
    const auto read = device->readInputReport(report, 1000ms);
    ASSERT_EQ(read.status, InputReadStatus::Report);
    EXPECT_EQ(read.size, 4u);
    EXPECT_EQ(report[0], 0x42);
    EXPECT_EQ(report[3], status);
  }
  // With nothing queued, a 20 ms read times out instead of blocking.
  EXPECT_EQ(device->readInputReport(report, 20ms).status, InputReadStatus::Timeout);
  shim_->unplug();
  // After the unplug the shim fails reads with EIO and ioctls with ENODEV. The backend reports
  // these as Gone and as a failed send, and the removed node can no longer be opened or
  // enumerated.
  EXPECT_EQ(device->readInputReport(report, 1000ms).status, InputReadStatus::Gone);
  EXPECT_FALSE(device->sendFeatureReport(command)) << "ENODEV";
  EXPECT_EQ(backend.open(interfaces[0]), nullptr) << "the node is gone";
  EXPECT_TRUE(backend.enumerate().empty());
}

TEST_F(HidrawNodeKernel, TheNodeAnswersTheDescriptorAndInfoRequests) {
  // These raw open, ioctl and read calls go through the shim's own exported versions, not the C
  // library's.
  const int fd = ::open(node_.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int size = 0;
  ASSERT_EQ(::ioctl(fd, HIDIOCGRDESCSIZE, &size), 0);
  EXPECT_EQ(static_cast<std::size_t>(size), kMouseDescriptor.size());
  hidraw_report_descriptor descriptor{};
  descriptor.size = static_cast<__u32>(size);
  ASSERT_EQ(::ioctl(fd, HIDIOCGRDESC, &descriptor), 0);
  EXPECT_TRUE(std::equal(kMouseDescriptor.begin(), kMouseDescriptor.end(), descriptor.value));
  // The shim refuses any size above HID_MAX_DESCRIPTOR_SIZE - 1, so asking for 4096 bytes gives
  // EINVAL.
  descriptor.size = HID_MAX_DESCRIPTOR_SIZE;
  EXPECT_EQ(::ioctl(fd, HIDIOCGRDESC, &descriptor), -1);
  EXPECT_EQ(errno, EINVAL);
  hidraw_devinfo info{};
  ASSERT_EQ(::ioctl(fd, HIDIOCGRAWINFO, &info), 0);
  EXPECT_EQ(static_cast<std::uint16_t>(info.vendor), 0x1209);
  EXPECT_EQ(static_cast<std::uint16_t>(info.product), 0x0001);
  // The request type 'X' is not the hidraw type 'H', so the shim answers ENOTTY before checking
  // anything else.
  EXPECT_EQ(::ioctl(fd, _IO('X', 1)), -1);
  EXPECT_EQ(errno, ENOTTY);
  ::close(fd);

  // A non-blocking read with nothing queued, then the same after an unplug.
  const int nonBlocking = ::open(node_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(nonBlocking, 0);
  std::array<std::uint8_t, 4> report{};
  // A zero-timeout take finds nothing. A non-blocking descriptor skips the retry loop and gets
  // EAGAIN.
  EXPECT_EQ(::read(nonBlocking, report.data(), report.size()), -1);
  EXPECT_EQ(errno, EAGAIN);
  shim_->unplug();
  EXPECT_EQ(::read(nonBlocking, report.data(), report.size()), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(::ioctl(nonBlocking, HIDIOCGRAWINFO, &info), -1);
  EXPECT_EQ(errno, ENODEV);
  ::close(nonBlocking);
  // The shim refuses to open an unplugged node with ENOENT, as if udev had removed it.
  EXPECT_EQ(::open(node_.c_str(), O_RDWR | O_CLOEXEC), -1) << "the node is gone";
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(HidrawNodeKernel, AnUnplugMidReadIsAFailedReadNotAPartialImage) {
  shim_->detach();
  // The mouse is re-attached with unplug-after=30. The first poll must then end with the mouse not
  // accepted or with no completed read, never a partial image, and the next poll must report the
  // removal.
  attach("unplug-after=30");
  HidrawBackend backend(fake_.sys(), fake_.dev());
  Transport transport(backend);
  image::ConfigurationImage image;
  Connection connection(transport, image, testing::simulatedConfig());
  const auto found = connection.poll();
  ASSERT_TRUE(found.identification);
  const bool readFailed = !found.identification->read || !found.identification->read->link;
  EXPECT_TRUE(found.identification->outcome != Identification::Accepted || readFailed);
  EXPECT_EQ(connection.poll().event, PollEvent::MouseRemoved);
}

}  // namespace
}  // namespace qmtr::device
