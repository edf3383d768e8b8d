#include "core/device/report_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qmtr::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The vendor interface of the mouse: 7 data bytes behind report IDs 0x40
// (commands) and 0x41 (data and answers), and a 3-byte status report 0x42.
const Bytes kMouseVendorInterface = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x85, 0x40,        //   Report ID (0x40)
    0x09, 0x02,        //   Usage (2)
    0x95, 0x07,        //   Report Count (7)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)
    0x85, 0x41,        //   Report ID (0x41)
    0x09, 0x03,        //   Usage (3)
    0x95, 0x07,        //   Report Count (7)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)
    0x85, 0x42,        //   Report ID (0x42)
    0x09, 0x04,        //   Usage (4)
    0x95, 0x03,        //   Report Count (3)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0xC0,              // End Collection
};

// The boot mouse of the HID class definition: 3 buttons, 5 padding bits,
// X and Y; no report IDs.
const Bytes kBootMouse = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop, Mouse, Application
    0x09, 0x01, 0xA1, 0x00,              //   Pointer, Physical
    0x05, 0x09, 0x19, 0x01, 0x29, 0x03,  //     Buttons 1-3
    0x15, 0x00, 0x25, 0x01,              //     Logical 0..1
    0x95, 0x03, 0x75, 0x01, 0x81, 0x02,  //     3 x 1 bit Input
    0x95, 0x01, 0x75, 0x05, 0x81, 0x03,  //     1 x 5 bit Input (Const)
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31,  //     X, Y
    0x15, 0x81, 0x25, 0x7F,              //     Logical -127..127
    0x75, 0x08, 0x95, 0x02, 0x81, 0x06,  //     2 x 8 bit Input (Rel)
    0xC0, 0xC0,
};

// The boot keyboard of the HID class definition: 8-byte input, LED output
// of 5 bits plus 3 padding bits; no report IDs.
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              //   modifier keys
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  //
    0x81, 0x02,                                      //   Input: 8 x 1 bit
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              //   Input: reserved byte
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08,              //   LEDs
    0x19, 0x01, 0x29, 0x05, 0x91, 0x02,              //   Output: 5 x 1 bit
    0x95, 0x01, 0x75, 0x03, 0x91, 0x01,              //   Output: 3 bits padding
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65,  //   key array
    0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00,  //   Input: 6 x 8 bit
    0xC0,
};

struct LengthCase {
  std::string name;
  Bytes descriptor;
  ReportLengths expected;
};

class DescriptorLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(DescriptorLengths, MatchWhatWindowsReports) {
  const LengthCase& c = GetParam();
  const DescriptorParseResult result = parseReportDescriptor(c.descriptor);
  ASSERT_TRUE(result.ok()) << describe(result.error) << " at " << result.errorOffset;
  EXPECT_EQ(result.lengths.input, c.expected.input);
  EXPECT_EQ(result.lengths.output, c.expected.output);
  EXPECT_EQ(result.lengths.feature, c.expected.feature);
  EXPECT_EQ(result.lengths.usesReportIds, c.expected.usesReportIds);
}

// Lengths are {input, output, feature, uses report IDs}. Without report IDs
// the ID byte still counts, as it does on Windows.
INSTANTIATE_TEST_SUITE_P(
    RealAndEdgeShapes, DescriptorLengths,
    ::testing::Values(
        LengthCase{"MouseVendorInterface", kMouseVendorInterface, {4, 0, 8, true}},
        LengthCase{"BootMouseWithoutIds", kBootMouse, {4, 0, 0, false}},
        LengthCase{"BootKeyboardWithoutIds", kBootKeyboard, {9, 2, 0, false}},
        LengthCase{"Empty", {}, {0, 0, 0, false}},
        // ID 1 keeps 4 x 8 bits across a Push that switches to ID 2 with 16 x
        // 8 bits; the Input after Pop must land in ID 1 with 4 fields again.
        LengthCase{"PushPopRestoresIdAndCount",
                   {0x85, 0x01, 0x75, 0x08, 0x95, 0x04, 0xA4, 0x85, 0x02, 0x95, 0x10,
                    0xB1, 0x02, 0xB4, 0xB1, 0x02, 0x81, 0x02},
                   {5, 0, 17, true}},
        LengthCase{"LargestReportOfAKindWins",
                   {0x75, 0x08, 0x85, 0x01, 0x95, 0x02, 0xB1, 0x02, 0x85, 0x02, 0x95, 0x3F,
                    0xB1, 0x02, 0x85, 0x03, 0x95, 0x05, 0xB1, 0x02},
                   {0, 0, 64, true}},
        LengthCase{"BitsRoundUpPerReport",
                   {0x75, 0x01, 0x95, 0x09, 0xB1, 0x02}, {0, 0, 3, false}},
        LengthCase{"FourByteAndLongItems",
                   {0x75, 0x08,
                    0x97, 0x07, 0x00, 0x00, 0x00,  // Report Count with 4 data bytes
                    0xFE, 0x02, 0x10, 0xB1, 0x02,  // long item; its data looks like Feature
                    0xB1, 0x02},
                   {0, 0, 8, false}},
        LengthCase{"TrailingZeroPaddingIgnored",
                   {0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0x00, 0x00}, {4, 0, 0, false}},
        LengthCase{"LongestExpressibleReport",
                   {0x75, 0x08, 0x96, 0xFE, 0xFF, 0xB1, 0x02}, {0, 0, 0xFFFF, false}}),
    [](const auto& testCase) { return testCase.param.name; });

struct ErrorCase {
  std::string name;
  Bytes descriptor;
  DescriptorError expected;
  std::size_t offset;
};

class MalformedDescriptors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MalformedDescriptors, AreRefusedWithNoLengths) {
  const ErrorCase& c = GetParam();
  const DescriptorParseResult result = parseReportDescriptor(c.descriptor);
  EXPECT_EQ(result.error, c.expected) << describe(result.error);
  EXPECT_EQ(result.errorOffset, c.offset);
  EXPECT_EQ(result.lengths.input, 0u);
  EXPECT_EQ(result.lengths.feature, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lies, MalformedDescriptors,
    ::testing::Values(
        ErrorCase{"ShortItemCutShort", {0x75, 0x08, 0x26, 0xFF}, DescriptorError::TruncatedItem, 2},
        ErrorCase{"FourByteItemCutShort", {0x97, 0x01, 0x02}, DescriptorError::TruncatedItem, 0},
        ErrorCase{"LongItemHeaderCutShort", {0xFE, 0x05}, DescriptorError::TruncatedItem, 0},
        ErrorCase{"LongItemDataCutShort",
                  {0x75, 0x08, 0xFE, 0x05, 0x00, 0x01, 0x02}, DescriptorError::TruncatedItem, 2},
        ErrorCase{"ReportIdZero", {0x85, 0x00}, DescriptorError::InvalidReportId, 0},
        ErrorCase{"ReportIdAboveByte", {0x86, 0x00, 0x01}, DescriptorError::InvalidReportId, 0},
        ErrorCase{"PopWithoutPush", {0xA4, 0xB4, 0xB4}, DescriptorError::PopWithoutPush, 2},
        ErrorCase{"PushTooDeep", Bytes(kMaxGlobalPushDepth + 1, 0xA4),
                  DescriptorError::PushTooDeep, kMaxGlobalPushDepth},
        ErrorCase{"EndCollectionWithoutCollection",
                  {0xA1, 0x01, 0xC0, 0xC0}, DescriptorError::CollectionUnderflow, 3},
        ErrorCase{"UnclosedCollection", {0xA1, 0x01, 0xA1, 0x00, 0xC0},
                  DescriptorError::UnclosedCollection, 5},
        ErrorCase{"HugeSizeTimesCount",
                  {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0xB1, 0x02},
                  DescriptorError::ReportTooLong, 10},
        // Each item fits on its own; together they overflow the report.
        ErrorCase{"ItemsAddUpPastLimit",
                  {0x75, 0x08, 0x96, 0xF0, 0xFF, 0xB1, 0x02, 0xB1, 0x02},
                  DescriptorError::ReportTooLong, 7}),
    [](const auto& testCase) { return testCase.param.name; });

// A cut descriptor never passes for a shorter interface: it is refused, or
// it was cut before its first report was declared and so has no lengths.
TEST(ReportDescriptor, NoTruncationOfTheMouseDescriptorYieldsLengths) {
  for (std::size_t size = 1; size < kMouseVendorInterface.size(); ++size) {
    const auto result =
        parseReportDescriptor(std::span(kMouseVendorInterface.data(), size));
    if (!result.ok()) continue;
    EXPECT_EQ(result.lengths.feature, 0u) << "cut at " << size;
    EXPECT_EQ(result.lengths.input, 0u) << "cut at " << size;
  }
}

}  // namespace
}  // namespace qmtr::device
