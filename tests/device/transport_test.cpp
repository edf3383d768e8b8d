/*
 * Tests Transport's frames for writes and reads, its failure handling, its serialising of
 * exchanges from two threads and its choice of interface, against a simulated link whose trace
 * shows each 8-byte report. Command frames start 40 and data frames 41. Counting byte patterns
 * make any misplaced or repeated byte visible in both the trace and the simulated mouse's image.
 * Each case opens a fresh link, so traces and image contents never carry over between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <thread>

#include "tests/support/sim_fixture.h"

namespace qmtr::device {
namespace {

using testing::SimulatedLink;
using Lines = std::vector<std::string>;

// The bytes are std::uint8_t, so the count wraps past FF, and counting(2048, 0) ends with bytes FC
// FD FE FF.
std::vector<std::uint8_t> counting(std::size_t count, std::uint8_t first = 1) {
  std::vector<std::uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

struct FrameCase {
  const char* name;
  std::function<LinkResult(Transport&)> operation;
  Lines expected;
};

TEST(TransportFrames, EachOperationSendsExactlyItsFrames) {
  // In the byte-write frame, 00 10 is the offset, 01 02 the data and the final 02 the count.
  // Offset 300 keeps only its low byte, 0x2C. A range write sends a command frame with offset and
  // length, then 7-byte data frames. A short last piece writes only its new bytes, leaving the
  // previous piece's tail, and a lone short piece is padded with FF. Section writes carry 3 bytes
  // per frame plus a count.
  const std::vector<FrameCase> cases = {
      {"byte write, two bytes",
       [](Transport& t) { return t.WriteImageByte(0x10, std::vector<std::uint8_t>{0x01, 0x02}); },
       {"> 40 05 00 10 01 02 00 02"}},
      {"byte write above 255 wraps the offset byte",
       [](Transport& t) { return t.WriteImageByte(300, std::vector<std::uint8_t>{0x07}); },
       {"> 40 05 00 2C 07 00 00 01"}},
      {"quad write of a key code",
       [](Transport& t) {
         const std::array<std::uint8_t, 4> code{0x09, 0x01, 0x00, 0x00};
         return t.WriteImageQuad(204, code);
       },
       {"> 40 05 01 CC 09 01 00 00"}},
      {"data memory write", [](Transport& t) { return t.WriteXData(0x07C4, 0x03); },
       {"> 40 01 07 C4 03 00 00 00"}},
      {"range of 7 bytes is one piece",
       [](Transport& t) { return t.WriteImageRange(192, counting(7)); },
       {"> 40 07 00 C0 00 07 00 00", "> 41 01 02 03 04 05 06 07"}},
      {"range of 8 bytes: the short piece keeps the previous piece's tail",
       [](Transport& t) { return t.WriteImageRange(192, counting(8)); },
       {"> 40 07 00 C0 00 08 00 00", "> 41 01 02 03 04 05 06 07", "> 41 08 02 03 04 05 06 07"}},
      {"range shorter than a piece is padded with FF",
       [](Transport& t) { return t.WriteImageRange(1008, counting(3)); },
       {"> 40 07 03 F0 00 03 00 00", "> 41 01 02 03 FF FF FF FF"}},
      {"empty range sends only the command",
       [](Transport& t) { return t.WriteImageRange(192, {}); }, {"> 40 07 00 C0 00 00 00 00"}},
      {"section bytes: short last piece",
       [](Transport& t) { return t.WriteSectionBytes(164, counting(5, 0x10)); },
       {"> 40 05 00 A4 10 11 12 03", "> 40 05 00 A7 13 14 12 02"}},
  };
  for (const auto& c : cases) {
    SimulatedLink link;
    ASSERT_TRUE(link.open());
    EXPECT_TRUE(c.operation(link.transport)) << c.name;
    EXPECT_EQ(link.takeTrace(), c.expected) << c.name;
  }
}

// 164 bytes at 3 per frame take 54 full frames for 0–161, then a 55th at 0xA2 = 162 with count 02.
// That frame's third slot still holds A1 from the previous frame, yet the image matches the
// section exactly, so the stale byte is not written.
TEST(TransportFrames, FirstSectionTakes55FramesEndingWithTwoBytesAt162) {
  SimulatedLink link;
  ASSERT_TRUE(link.open());
  const auto section = counting(164, 0);
  ASSERT_TRUE(link.transport.WriteSectionBytes(0, section));
  const auto lines = link.takeTrace();
  ASSERT_EQ(lines.size(), 55u);
  EXPECT_EQ(lines.front(), "> 40 05 00 00 00 01 02 03");
  EXPECT_EQ(lines.back(), "> 40 05 00 A2 A2 A3 A1 02");
  const auto image = link.mouse->image();
  EXPECT_TRUE(std::equal(section.begin(), section.end(), image.begin()));
}

// 2048 bytes at 7 per answer give 292 full answers and one answer carrying the last 4 bytes, FC FD
// FE FF, then zero padding. That is 293 answers plus the command.
TEST(TransportReads, WholeImageIsOneCommandAnd293Answers) {
  auto image = counting(2048, 0);
  SimulatedLink link(image);
  ASSERT_TRUE(link.open());
  std::vector<std::uint8_t> read(2048, 0);
  ASSERT_TRUE(link.transport.ReadImageRange(0, read, true));
  EXPECT_EQ(read, image);
  const auto lines = link.takeTrace();
  ASSERT_EQ(lines.size(), 294u);
  EXPECT_EQ(lines.front(), "> 40 09 00 00 08 00 00 00");
  EXPECT_EQ(lines.back(), "< 41 FC FD FE FF 00 00 00");
}

TEST(TransportReads, ShortReadAndDataMemoryRead) {
  auto image = counting(2048, 0);
  SimulatedLink link(image);
  ASSERT_TRUE(link.open());
  ASSERT_TRUE(link.transport.WriteXData(0x07B4, 0x30));
  std::vector<std::uint8_t> user(28);
  ASSERT_TRUE(link.transport.ReadImageShort(164, user));
  EXPECT_EQ(user, std::vector<std::uint8_t>(image.begin() + 164, image.begin() + 192));
  const auto xdata = link.transport.ReadXData(0x07B4);
  ASSERT_TRUE(xdata.result);
  EXPECT_EQ(xdata.value, 0x30);
  const auto lines = link.takeTrace();
  EXPECT_EQ(lines[1], "> 40 06 00 A4 00 1C 00 00");
  // The trace holds the data-memory write (1 line), the short-read command 06 for 0x1C = 28 bytes
  // at 0xA4 = 164 (1 line), its 4 answers of 7 bytes, then the data-memory read command and its
  // answer (2 lines).
  EXPECT_EQ(lines.size(), 1u + 1u + 4u + 2u);
  EXPECT_EQ(lines[6], "> 40 02 07 B4 00 01 00 00");
}

// On a closed link, each call fails with NotOpen, read buffers and answer bytes are filled with
// FF, and nothing reaches the trace.
TEST(TransportFailures, ClosedLinkSendsNothingAndSaysSo) {
  SimulatedLink link;
  std::vector<std::uint8_t> buffer(16, 0);
  EXPECT_EQ(link.transport.WriteImageRange(0, counting(8)).error(), LinkError::NotOpen);
  EXPECT_EQ(link.transport.ReadImageShort(0, buffer).error(), LinkError::NotOpen);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(16, 0xFF));
  const auto answer = link.transport.ReadAnswer();
  EXPECT_EQ(answer.result.error(), LinkError::NotOpen);
  EXPECT_EQ(answer.bytes, (Payload{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(link.takeTrace().empty());
}

TEST(TransportFailures, FailedAnswerEndsTheRead) {
  device::SimulatedMouseOptions options;
  options.failAnswer = 2;
  SimulatedLink link(counting(2048, 0), options);
  ASSERT_TRUE(link.open());
  std::vector<std::uint8_t> read(21, 0);
  // A 21-byte read needs 3 answers. Losing the 2nd leaves bytes 7–20 at FF, and the 3rd is never
  // asked for.
  const auto result = link.transport.ReadImageRange(0, read, false);
  EXPECT_EQ(result.error(), LinkError::AnswerFailed);
  EXPECT_EQ(std::vector<std::uint8_t>(read.begin() + 7, read.end()), std::vector<std::uint8_t>(14, 0xFF));
  EXPECT_EQ(link.mouse->counters().answersRead, 2u) << "no answer is asked for after the lost one";
  // The next exchange starts clean: the mouse drops what the last one announced.
  std::vector<std::uint8_t> again(7, 0);
  // The read at 7 returns byte 7 of the counting image, which shows the answer left over from the
  // failed read was dropped, not handed to this read.
  EXPECT_TRUE(link.transport.ReadImageRange(7, again, false));
  EXPECT_EQ(again[0], 7);
}

TEST(TransportFailures, WritesStopAtTheFirstFrameTheMouseDidNotTake) {
  struct Case {
    const char* name;
    std::size_t failingReport;
    bool sectionWrite;
    std::size_t framesSent;  // the failing one included
    std::size_t bytesTaken;
  };
  // A 22-byte range write is a command frame plus data frames of 7, 7, 7 and 1 bytes, so failing
  // report 4 leaves two data frames, 14 bytes, taken. A 12-byte section write is four 3-byte
  // frames, so failing frame 3 leaves 6 bytes taken.
  const Case cases[] = {
      {"range: the command frame", 1, false, 1, 0},
      {"range: the first data frame", 2, false, 2, 0},
      {"range: a middle data frame", 4, false, 4, 14},
      {"range: the short last frame", 5, false, 5, 21},
      {"section: the first piece", 1, true, 1, 0},
      {"section: a middle piece", 3, true, 3, 6},
  };
  for (const auto& c : cases) {
    device::SimulatedMouseOptions options;
    options.failSend = c.failingReport;
    SimulatedLink link(testing::blankImage(), options);
    ASSERT_TRUE(link.open());
    const auto source = counting(c.sectionWrite ? 12 : 22, 1);
    const auto result = c.sectionWrite ? link.transport.WriteSectionBytes(0, source)
                                       : link.transport.WriteImageRange(0, source);
    EXPECT_EQ(result.error(), LinkError::SendFailed) << c.name;
    EXPECT_EQ(link.takeTrace().size(), c.framesSent) << c.name << ": nothing after the failed frame";
    EXPECT_EQ(result.bytesTaken(), c.bytesTaken) << c.name;
    const auto image = link.mouse->image();
    for (std::size_t i = 0; i < source.size(); ++i) {
      // Every byte is either untouched or the one meant for it: no frame lands out of place.
      EXPECT_TRUE(image[i] == 0 || image[i] == source[i]) << c.name << " byte " << i;
    }
  }
}

TEST(TransportFailures, FailedCommandSendsNoDataFrames) {
  device::SimulatedMouseOptions options;
  options.failSend = 1;
  SimulatedLink link(testing::blankImage(), options);
  ASSERT_TRUE(link.open());
  // When the command frame fails, no data frame follows and the image stays untouched.
  EXPECT_EQ(link.transport.WriteImageRange(0, counting(20)).error(), LinkError::SendFailed);
  EXPECT_EQ(link.takeTrace().size(), 1u);
  EXPECT_EQ(link.mouse->image()[0], 0x00);
}

TEST(TransportFailures, VanishedMouseFailsEveryLaterTransfer) {
  device::SimulatedMouseOptions options;
  options.unplugAfterReports = 3;
  SimulatedLink link(testing::blankImage(), options);
  ASSERT_TRUE(link.open());
  // After 3 reports, the command and two 7-byte data frames, the mouse is gone. Bytes 0–13 hold
  // 1–14, byte 14 is still 0, and the write fails.
  EXPECT_EQ(link.transport.WriteImageRange(0, counting(28)).error(), LinkError::SendFailed);
  EXPECT_EQ(link.mouse->image()[13], 14);
  EXPECT_EQ(link.mouse->image()[14], 0);
  EXPECT_FALSE(link.mouse->present());
}

TEST(TransportConcurrency, ExchangesFromTwoThreadsNeverInterleave) {
  SimulatedLink link;
  ASSERT_TRUE(link.open());
  // Each 70-byte write is one command frame and ten 7-byte data frames, so two threads doing 50
  // writes each give 100 blocks of 11 lines.
  auto writer = [&](std::size_t offset) {
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(link.transport.WriteImageRange(offset, counting(70)));
    }
  };
  std::thread a(writer, 0);
  std::thread b(writer, 512);
  a.join();
  b.join();
  const auto lines = link.takeTrace();
  ASSERT_EQ(lines.size(), 100u * 11u);
  // Each block must be a command frame followed by its own ten data frames. Any interleaving would
  // break this pattern, and the mouse would count unexpected data frames.
  for (std::size_t i = 0; i < lines.size(); i += 11) {
    EXPECT_EQ(lines[i].substr(0, 7), "> 40 07");
    for (std::size_t d = 1; d < 11; ++d) EXPECT_EQ(lines[i + d].substr(0, 4), "> 41");
  }
  EXPECT_EQ(link.mouse->counters().unexpectedDataFrames, 0u);
}

TEST(TransportLink, LastQualifyingInterfaceWinsAndWrongLengthIsSkipped) {
  SimulatedLink link;
  // A second interface with the same vendor and product ids is counted, but the open still settles
  // on sim:mouse; asking for a product id no interface has fails.
  link.backend.addOtherInterface({"other:long", "x", 0x1209, 0x0001, 65, 4, true});
  EXPECT_EQ(link.transport.CountHidInterfaces(), 2);
  ASSERT_TRUE(link.open());
  EXPECT_EQ(link.transport.linkState().path, "sim:mouse");
  EXPECT_FALSE(link.transport.OpenDevice(0x1209, 0x0002));
}

}  // namespace
}  // namespace qmtr::device
