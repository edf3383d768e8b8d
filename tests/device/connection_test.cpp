/*
 * Tests how a Connection finds the mouse, identifies it, reads its whole image and refuses or
 * accepts writes, all against a simulated HID link that records each report as a text line, "> "
 * for sent and "< " for received. Harness builds the link, an image copy and the connection, and
 * puts the offline image in view first, so a test can tell whether the mouse's bytes replaced it.
 * Each poll reports a found or removed mouse or nothing, and the identification outcome decides
 * whether the image is read and whether the transport later takes writes. The StatusReader tests
 * check how status bytes from the mouse become refresh requests.
 */
#include <gtest/gtest.h>

#include "core/device/connection.h"
#include "core/device/status_reader.h"
#include "core/image/checksum.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::device {
namespace {

using image::InterfaceType;
using testing::SimulatedLink;

// Builds a config with one device-id entry, both identities and the chosen build type. The offline
// image is a valid image with byte 10 changed to 0x0F. The checksum over its first 164 bytes is
// stored again, so it still passes while differing from the mouse's bytes. sleep does nothing, so
// waits inside the connection cost no time in tests.
ConnectionConfig configFor(InterfaceType build = InterfaceType::I2C) {
  ConnectionConfig config;
  config.deviceIdTable[0] = {0x1209, 0x0001};
  config.buildInterfaceType = build;
  config.expectedIdentity = {0xFF, 0xFF};
  config.reserveIdentity = {0x12, 0x34};
  auto offline = testing::validImage();
  offline[10] = 0x0F;  // tells the offline image from the mouse's
  image::storeChecksum(std::span(offline).first(164));
  config.offlineImage.emplace();
  std::ranges::copy(offline, config.offlineImage->begin());
  config.sleep = [](std::chrono::milliseconds) {};
  return config;
}

// connection is built from link.transport and image, so both members are declared before it and
// are constructed first; reordering the members would hand the connection members that are not yet
// built.
struct Harness {
  explicit Harness(std::vector<std::uint8_t> mouseImage = testing::validImage(),
                   SimulatedMouseOptions options = {}, ConnectionConfig config = configFor())
      : link(std::move(mouseImage), options), connection(link.transport, image, std::move(config)) {
    // The offline image is shown before any poll, so the first poll's effect on the image copies
    // can be seen.
    connection.showOfflineImage();
  }
  SimulatedLink link;
  image::ConfigurationImage image;
  Connection connection;
};

TEST(Connection, FindsIdentifiesAndReadsTheMouse) {
  Harness h;
  EXPECT_TRUE(h.connection.offlineView());
  EXPECT_EQ(h.image.vendor[10], 0x0F);
  const auto result = h.connection.poll();
  ASSERT_EQ(result.event, PollEvent::MouseFound);
  ASSERT_EQ(result.identification->outcome, Identification::Accepted);
  ASSERT_TRUE(result.identification->read->link);
  EXPECT_FALSE(h.connection.offlineView());
  EXPECT_EQ(h.image.dataBuf[10], h.link.mouse->image()[10]);
  const auto trace = h.link.takeTrace();
  // The identification exchange takes 2 lines. The identity read asks for 0x000C = 12 bytes at
  // 0x0122 = 290; at 7 bytes per answer that is 2 answers plus the command, so 3 lines. The
  // whole-image read takes the other 294 lines.
  ASSERT_EQ(trace.size(), 2u + 3u + 294u);
  EXPECT_EQ(trace[0], "> 40 0D 00 00 00 00 00 00");
  EXPECT_EQ(trace[1], "< 41 00 5A C0 00 00 00 00");
  EXPECT_EQ(trace[2], "> 40 09 01 22 00 0C 00 00");
  // trace[5] is the whole-image read, which asks for 0x0800 = 2048 bytes from offset 0.
  EXPECT_EQ(trace[5], "> 40 09 00 00 08 00 00 00");
  // Once the mouse is found, polling slows to 1500 ms and the next poll sends nothing at all.
  EXPECT_EQ(h.connection.pollInterval(), std::chrono::milliseconds(1500));
  EXPECT_EQ(h.connection.poll().event, PollEvent::Nothing);
  EXPECT_TRUE(h.link.takeTrace().empty());
}

// Each case sets simulator options, the build's interface type and the identity bytes stored in
// the mouse image. Either the expected or the reserve identity is accepted. A type mismatch in
// either direction gives WrongType, and so does a Flash build. State 0x81 is accepted, while state
// 0x01 or a missing signature gives NoSignature.
TEST(Connection, IdentificationOutcomes) {
  struct Case {
    const char* name;
    std::vector<const char*> sim;
    InterfaceType build;
    std::array<std::uint8_t, 2> identity;
    Identification expected;
  };
  const std::vector<Case> cases = {
      {"expected identity", {}, InterfaceType::I2C, {0xFF, 0xFF}, Identification::Accepted},
      {"reserve identity", {}, InterfaceType::I2C, {0x12, 0x34}, Identification::Accepted},
      {"other identity", {}, InterfaceType::I2C, {0x12, 0x35}, Identification::IdentityRefused},
      {"I2C mouse, RV914 build", {}, InterfaceType::RV914, {0xFF, 0xFF}, Identification::WrongType},
      {"RV914 mouse, I2C build", {"interface=rv914"}, InterfaceType::I2C, {0xFF, 0xFF}, Identification::WrongType},
      {"RV914 mouse and build", {"interface=rv914"}, InterfaceType::RV914, {0xFF, 0xFF}, Identification::Accepted},
      {"Flash build", {}, InterfaceType::Flash, {0xFF, 0xFF}, Identification::WrongType},
      {"state 0x81 accepted", {"state=0x81"}, InterfaceType::I2C, {0xFF, 0xFF}, Identification::Accepted},
      {"unknown state", {"state=0x01"}, InterfaceType::I2C, {0xFF, 0xFF}, Identification::NoSignature},
      {"no signature", {"signature=0"}, InterfaceType::I2C, {0xFF, 0xFF}, Identification::NoSignature},
      {"unknown interface", {"interface=0x99"}, InterfaceType::I2C, {0xFF, 0xFF}, Identification::UnknownInterface},
  };
  for (const auto& c : cases) {
    SimulatedMouseOptions options;
    // A true result marks a setting the simulator could not apply, so a mistyped setting stops the
    // test instead of silently running the default mouse.
    for (const auto* setting : c.sim) ASSERT_FALSE(applySimulatedOption(options, setting)) << setting;
    Harness h(testing::validImage(c.identity[0], c.identity[1]), options, configFor(c.build));
    const auto result = h.connection.poll();
    ASSERT_TRUE(result.identification) << c.name;
    EXPECT_EQ(result.identification->outcome, c.expected) << c.name;
    const bool read = c.expected == Identification::Accepted;
    EXPECT_EQ(h.connection.imageRead(), read) << c.name;
    // Identification and the identity read send one frame each, so a third sent frame only appears
    // when the whole-image read starts.
    EXPECT_EQ(h.link.mouse->counters().sent > 2, read) << c.name << ": only an accepted mouse is read";
    // Every outcome, refused ones included, leaves the link open.
    EXPECT_TRUE(h.connection.isOpen()) << c.name;
  }
}

TEST(Connection, RV914MouseKeepsItsTypeAndIdentityOffset) {
  SimulatedMouseOptions options;
  options.interfaceCode = kInterfaceAnswerRV914;
  Harness h(testing::validImage(), options, configFor(InterfaceType::RV914));
  ASSERT_EQ(h.connection.poll().identification->outcome, Identification::Accepted);
  EXPECT_EQ(h.connection.deviceInterfaceType(), InterfaceType::RV914);
  // An RV914 mouse keeps its identity at 340, and the identity read command carries 01 54, which
  // is 340, in place of 290.
  EXPECT_EQ(h.connection.identityOffset(), 340u);
  EXPECT_EQ(h.link.trace[2], "> 40 09 01 54 00 0C 00 00");
}

TEST(Connection, OnlyTheMouseItselfComingAndGoingCounts) {
  Harness h;
  ASSERT_EQ(h.connection.poll().event, PollEvent::MouseFound);
  h.link.takeTrace();
  // Another device's interface appearing and then going must neither count as the mouse coming or
  // going nor start a re-read.
  h.link.backend.addOtherInterface({"/dev/hidraw9", "keyboard", 0x046d, 0xc31c, 9, 9, true});
  EXPECT_EQ(h.connection.poll().event, PollEvent::Nothing);
  h.link.backend.removeOtherInterface("/dev/hidraw9");
  EXPECT_EQ(h.connection.poll().event, PollEvent::Nothing);
  EXPECT_TRUE(h.link.takeTrace().empty()) << "another device must not cause a re-read";

  // Only the mouse's own unplug gives MouseRemoved, closes the link and resets the interface type
  // to None; plugging it in again repeats the whole identification.
  h.link.mouse->unplug();
  EXPECT_EQ(h.connection.poll().event, PollEvent::MouseRemoved);
  EXPECT_FALSE(h.connection.isOpen());
  EXPECT_EQ(h.connection.deviceInterfaceType(), InterfaceType::None);
  h.link.mouse->plugIn();
  const auto again = h.connection.poll();
  EXPECT_EQ(again.event, PollEvent::MouseFound);
  EXPECT_EQ(again.identification->outcome, Identification::Accepted);
}

TEST(Connection, AFailedImageReadTakesNothingAndIsRetried) {
  SimulatedMouseOptions options;
  options.failAnswer = 10;  // inside the whole-image read
  Harness h(testing::validImage(), options);
  const auto first = h.connection.poll();
  ASSERT_EQ(first.identification->outcome, Identification::Accepted);
  // Answer 1 is the identification answer and answers 2 and 3 are the identity block's, so answer
  // 10 falls inside the image read. Identification still succeeds, but the read fails and nothing
  // from it is kept.
  EXPECT_FALSE(first.identification->read->link);
  EXPECT_FALSE(h.connection.imageRead());
  EXPECT_EQ(h.image.vendor[10], 0x0F) << "the copies still hold the offline image";
  // The next poll retries the read, and only a complete read replaces the offline bytes.
  const auto retry = h.connection.poll();
  ASSERT_TRUE(retry.identification && retry.identification->read);
  EXPECT_TRUE(retry.identification->read->link);
  EXPECT_EQ(h.image.vendor[10], h.link.mouse->image()[10]);
}

TEST(Connection, AFailedIdentityReadIsNotTakenForTheExpectedIdentity) {
  SimulatedMouseOptions options;
  options.failAnswer = 2;  // the identity block's first answer
  Harness h(testing::validImage(0x55, 0x66), options);
  // A lost answer leaves the read buffer filled with FF, which would look like the expected
  // identity FF FF. Reporting TransferFailed keeps a failed read from passing as accepted. The
  // next poll reads the real 55 66 and refuses it.
  EXPECT_EQ(h.connection.poll().identification->outcome, Identification::TransferFailed);
  EXPECT_EQ(h.connection.poll().identification->outcome, Identification::IdentityRefused);
}

TEST(Connection, ReconnectMakesTheNextPollReadAgain) {
  Harness h;
  ASSERT_EQ(h.connection.poll().event, PollEvent::MouseFound);
  h.link.takeTrace();
  EXPECT_TRUE(h.connection.requestReconnect());
  EXPECT_TRUE(h.connection.suppressEdits());
  // A reconnect request sends the single frame 40 0E and keeps edits suppressed until the next
  // poll has found and read the mouse again.
  EXPECT_EQ(h.link.takeTrace(), std::vector<std::string>{"> 40 0E 00 00 00 00 00 00"});
  const auto result = h.connection.poll();
  EXPECT_EQ(result.event, PollEvent::MouseFound);
  EXPECT_TRUE(result.identification->read->link);
  EXPECT_FALSE(h.connection.suppressEdits());
}

// Statuses are fed in order. Repeating one status before a 0 posts once, as in {1,1,0}, while two
// different known statuses each post, as in {1,2,0}. 1, 2 and 4 map to DpiLevel and 8 to Profile;
// 3, 5, 16 and a lone 0 post nothing.
TEST(StatusReader, OneRefreshPerReleaseAndOnlyKnownStatuses) {
  struct Case {
    std::vector<std::uint8_t> statuses;
    std::vector<RefreshRequest> expected;
  };
  using R = RefreshRequest;
  const std::vector<Case> cases = {
      {{1, 0, 1, 0}, {R::DpiLevel, R::DpiLevel}},
      {{1, 1, 0}, {R::DpiLevel}},
      {{1, 2, 0}, {R::DpiLevel, R::DpiLevel}},
      {{8, 0}, {R::Profile}},
      {{4, 8, 0}, {R::DpiLevel, R::Profile}},
      {{3, 5, 16, 0}, {}},
      {{0}, {}},
  };
  testing::SimulatedLink link;
  for (const auto& c : cases) {
    std::vector<RefreshRequest> posted;
    // A fresh reader per case keeps one case's last status from reaching the next. A zero settle
    // delay lets the posted list be checked right after the calls.
    StatusReader reader(link.transport, [&](RefreshRequest r) { posted.push_back(r); });
    reader.setSettleDelay(std::chrono::milliseconds(0));
    for (const auto status : c.statuses) reader.handleStatus(status);
    EXPECT_EQ(posted, c.expected);
  }
}

TEST(StatusReader, ButtonOnTheMouseRefreshesTheShownLevel) {
  auto mouseImage = testing::validImage();
  mouseImage[43] = 5;
  mouseImage[166] = 1;
  // Both changed sections get their checksums stored again, the first 164 bytes and the 28 bytes
  // from 164, so the connection takes the changed image as valid.
  image::storeChecksum(std::span(mouseImage).first(164));
  image::storeChecksum(std::span(mouseImage).subspan(164, 28));
  Harness h(mouseImage);
  ASSERT_EQ(h.connection.poll().event, PollEvent::MouseFound);
  // Byte 166 holds 1, and the connection reports that as level 1.
  EXPECT_EQ(h.connection.currentDpiLevel(), 1);

  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<RefreshRequest> queue;
  // The callback runs on the reader's own thread, so the queue is guarded by a mutex, and the test
  // waits on the condition variable.
  StatusReader reader(h.link.transport, [&](RefreshRequest r) {
    std::lock_guard lock(mutex);
    queue.push_back(r);
    arrived.notify_all();
  });
  reader.setSettleDelay(std::chrono::milliseconds(1));
  reader.start();
  h.link.mouse->pressDpiButton(1);
  h.link.mouse->releaseButton();
  {
    std::unique_lock lock(mutex);
    // The wait is bounded at 5 seconds, so a reader that never posts fails the test rather than
    // hanging it.
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(5), [&] { return !queue.empty(); }));
  }
  // The reader is stopped before the queue is checked, so no request can arrive during the
  // comparison.
  reader.stop();
  ASSERT_EQ(queue, std::vector<RefreshRequest>{RefreshRequest::DpiLevel});
  // The refresh itself is done by the connection, which reads the level the button press left on
  // the mouse.
  EXPECT_TRUE(h.connection.readCurrentDpiLevel());
  EXPECT_EQ(h.connection.currentDpiLevel(), 2);
}

// A refused mouse stays open so it can be shown and recovered, but nothing
// is ever written to it; an accepted one is written as before.
TEST(Connection, RefusedMouseIsReadButNeverWritten) {
  // Identity 00 01 is neither the expected nor the reserve identity, so the mouse is refused.
  Harness h(testing::validImage(0x00, 0x01));
  const auto result = h.connection.poll();
  ASSERT_EQ(result.identification->outcome, Identification::IdentityRefused);
  ASSERT_TRUE(h.connection.isOpen());
  h.link.takeTrace();
  const std::array<std::uint8_t, 1> byte{0x03};
  const std::array<std::uint8_t, 4> quad{0x09, 0x01, 0x00, 0x00};
  std::vector<std::uint8_t> range(14, 0x22);
  // Every write path returns NotAccepted without sending a frame, including a raw SendCommand
  // carrying a write command; reads still go out.
  EXPECT_EQ(h.link.transport.WriteImageByte(166, byte).error(), LinkError::NotAccepted);
  EXPECT_EQ(h.link.transport.WriteImageQuad(204, quad).error(), LinkError::NotAccepted);
  EXPECT_EQ(h.link.transport.WriteImageRange(192, range).error(), LinkError::NotAccepted);
  EXPECT_EQ(h.link.transport.WriteSectionBytes(0, range).error(), LinkError::NotAccepted);
  EXPECT_EQ(h.link.transport.WriteXData(0x10, 1).error(), LinkError::NotAccepted);
  EXPECT_EQ(h.link.transport.SendCommand(Command::WriteImageRange, 0, 0, 0, 7).error(), LinkError::NotAccepted);
  EXPECT_TRUE(h.link.takeTrace().empty());
  std::vector<std::uint8_t> read(7, 0);
  EXPECT_TRUE(h.link.transport.ReadImageRange(0, read, false)) << "reads still work";

  // A second harness with an accepted mouse shows that the same byte write goes through there.
  Harness accepted;
  ASSERT_EQ(accepted.connection.poll().identification->outcome, Identification::Accepted);
  EXPECT_TRUE(accepted.link.transport.WriteImageByte(166, byte));
}

TEST(Connection, LostIdentificationAnswerIsATransferFailureTriedAgain) {
  SimulatedMouseOptions options;
  // Answer 1 is the identification answer itself. Losing it gives TransferFailed carrying
  // AnswerFailed, and the next poll identifies the mouse normally.
  options.failAnswer = 1;
  Harness h(testing::validImage(), options);
  const auto first = h.connection.poll();
  ASSERT_EQ(first.identification->outcome, Identification::TransferFailed);
  EXPECT_EQ(first.identification->link.error(), LinkError::AnswerFailed);
  const auto again = h.connection.poll();
  ASSERT_TRUE(again.identification);
  EXPECT_EQ(again.identification->outcome, Identification::Accepted);
}

}  // namespace
}  // namespace qmtr::device
