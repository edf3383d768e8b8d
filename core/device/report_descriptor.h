#pragma once
// Report lengths of a HID interface, worked out from its raw report
// descriptor (the bytes sysfs `report_descriptor` and HIDIOCGRDESC give).
//
// The mouse is recognised by its 8-byte feature reports, a number the Windows
// HID stack hands out as HIDP_CAPS::FeatureReportByteLength. Linux offers no
// such number, so we compute it the same way:
//
//   length(kind) = max over the reports of that kind of ceil(bits / 8) + 1
//
// where a report's bits are the sum of Report Size x Report Count over its
// main items of that kind (Input, Output, Feature), constant padding
// included. The "+ 1" is the report ID byte, and Windows counts it even when
// the descriptor declares no report IDs: a buffer for such an interface
// still starts with a report ID byte that is always zero. So a boot mouse
// with a 3-byte report has an input length of 4, and this mouse's 7 data
// bytes behind report ID 0x40/0x41 give a feature length of 8. A kind with
// no reports at all has length 0.
//
// The input is untrusted: every item is bounds-checked, and a descriptor
// that cannot be read as a whole gives an error and all-zero lengths rather
// than a guess, so a damaged interface never passes for the mouse.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qmtr::device {

struct ReportLengths {
  std::size_t input = 0;
  std::size_t output = 0;
  std::size_t feature = 0;
  bool usesReportIds = false;  // some Report ID item appeared
};

enum class DescriptorError {
  None,
  TruncatedItem,        // an item's data runs past the end of the descriptor
  InvalidReportId,      // Report ID 0, or one that does not fit in a byte
  PushTooDeep,          // more nested Push items than we keep
  PopWithoutPush,       // Pop with nothing pushed
  CollectionUnderflow,  // End Collection with no open collection
  UnclosedCollection,   // the descriptor ends inside a collection
  ReportTooLong,        // a report longer than a HID report length can express
};

struct DescriptorParseResult {
  ReportLengths lengths;  // all zero unless ok()
  DescriptorError error = DescriptorError::None;
  std::size_t errorOffset = 0;  // byte offset of the item that failed

  [[nodiscard]] bool ok() const { return error == DescriptorError::None; }
};

// The deepest Push nesting accepted. Linux itself refuses more than four, so
// a real descriptor never comes near this.
inline constexpr std::size_t kMaxGlobalPushDepth = 16;

// Lengths are 16-bit in HIDP_CAPS, the ID byte included.
inline constexpr std::size_t kMaxReportByteLength = 0xFFFF;

[[nodiscard]] DescriptorParseResult parseReportDescriptor(
    std::span<const std::uint8_t> descriptor);

[[nodiscard]] std::string_view describe(DescriptorError error);

}  // namespace qmtr::device
