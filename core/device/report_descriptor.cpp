#include "core/device/report_descriptor.h"

#include <array>
#include <bitset>

namespace qmtr::device {
namespace {

// Item prefix byte: bits 0-1 data size code, bits 2-3 type, bits 4-7 tag.
constexpr std::uint8_t kSizeCodeMask = 0x03;
constexpr unsigned kTypeShift = 2;
constexpr std::uint8_t kTypeMask = 0x03;
constexpr unsigned kTagShift = 4;
constexpr std::uint8_t kSizeCodeFourBytes = 3;  // size code 3 means 4 data bytes

// A long item: prefix, data size byte, tag byte, then the data. No long item
// tags are defined, so their content is skipped.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::size_t kLongItemHeaderSize = 3;

enum class ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

namespace main_tag {
constexpr std::uint8_t kInput = 0x8;
constexpr std::uint8_t kOutput = 0x9;
constexpr std::uint8_t kCollection = 0xA;
constexpr std::uint8_t kFeature = 0xB;
constexpr std::uint8_t kEndCollection = 0xC;
}  // namespace main_tag

namespace global_tag {
constexpr std::uint8_t kReportSize = 0x7;
constexpr std::uint8_t kReportId = 0x8;
constexpr std::uint8_t kReportCount = 0x9;
constexpr std::uint8_t kPush = 0xA;
constexpr std::uint8_t kPop = 0xB;
}  // namespace global_tag

// Report ID 0 is reserved by HID; IDs are one byte on the wire.
constexpr std::uint32_t kMaxReportId = 0xFF;
constexpr std::size_t kReportIdSlots = kMaxReportId + 1;

constexpr std::size_t kReportIdByte = 1;
constexpr std::uint64_t kMaxReportBits = (kMaxReportByteLength - kReportIdByte) * 8;

enum ReportKind : std::size_t { kInputReport, kOutputReport, kFeatureReport, kReportKinds };

// The part of the global item state that decides report lengths; Push and
// Pop save and restore all of it, the report ID included.
struct GlobalState {
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;  // 0 until a Report ID item appears
};

struct ShortItem {
  ItemType type;
  std::uint8_t tag;
  std::uint32_t data;  // unsigned, little-endian; 0 for a data-less item
};

class Parser {
public:
  explicit Parser(std::span<const std::uint8_t> descriptor) : bytes_(descriptor) {}

  DescriptorParseResult run() {
    while (pos_ < bytes_.size()) {
      const std::size_t itemStart = pos_;
      const DescriptorError error = step();
      if (error != DescriptorError::None) return failure(error, itemStart);
    }
    if (collectionDepth_ != 0) return failure(DescriptorError::UnclosedCollection, pos_);
    return DescriptorParseResult{lengths(), DescriptorError::None, 0};
  }

private:
  // Reads and applies one item at pos_, moving past it.
  DescriptorError step() {
    const std::uint8_t prefix = bytes_[pos_];
    if (prefix == kLongItemPrefix) return skipLongItem();

    const std::uint8_t sizeCode = prefix & kSizeCodeMask;
    const std::size_t dataSize = sizeCode == kSizeCodeFourBytes ? 4 : sizeCode;
    if (bytes_.size() - pos_ - 1 < dataSize) return DescriptorError::TruncatedItem;

    std::uint32_t data = 0;
    for (std::size_t i = 0; i < dataSize; ++i) {
      data |= static_cast<std::uint32_t>(bytes_[pos_ + 1 + i]) << (8 * i);
    }
    pos_ += 1 + dataSize;

    const ShortItem item{static_cast<ItemType>((prefix >> kTypeShift) & kTypeMask),
                         static_cast<std::uint8_t>(prefix >> kTagShift), data};
    switch (item.type) {
      case ItemType::Main: return applyMain(item);
      case ItemType::Global: return applyGlobal(item);
      case ItemType::Local:     // usages and designators do not change lengths
      case ItemType::Reserved:  // nothing defined; skipped like Linux does
        return DescriptorError::None;
    }
    return DescriptorError::None;
  }

  DescriptorError skipLongItem() {
    if (bytes_.size() - pos_ < kLongItemHeaderSize) return DescriptorError::TruncatedItem;
    const std::size_t dataSize = bytes_[pos_ + 1];
    if (bytes_.size() - pos_ - kLongItemHeaderSize < dataSize) {
      return DescriptorError::TruncatedItem;
    }
    pos_ += kLongItemHeaderSize + dataSize;
    return DescriptorError::None;
  }

  DescriptorError applyMain(const ShortItem& item) {
    switch (item.tag) {
      case main_tag::kInput: return addField(kInputReport);
      case main_tag::kOutput: return addField(kOutputReport);
      case main_tag::kFeature: return addField(kFeatureReport);
      case main_tag::kCollection:
        ++collectionDepth_;
        return DescriptorError::None;
      case main_tag::kEndCollection:
        if (collectionDepth_ == 0) return DescriptorError::CollectionUnderflow;
        --collectionDepth_;
        return DescriptorError::None;
      default:  // reserved tags (zero padding at the end of some descriptors)
        return DescriptorError::None;
    }
  }

  DescriptorError applyGlobal(const ShortItem& item) {
    switch (item.tag) {
      case global_tag::kReportSize: global_.reportSize = item.data; break;
      case global_tag::kReportCount: global_.reportCount = item.data; break;
      case global_tag::kReportId:
        if (item.data == 0 || item.data > kMaxReportId) return DescriptorError::InvalidReportId;
        global_.reportId = item.data;
        usesReportIds_ = true;
        break;
      case global_tag::kPush:
        if (pushDepth_ == stack_.size()) return DescriptorError::PushTooDeep;
        stack_[pushDepth_++] = global_;
        break;
      case global_tag::kPop:
        if (pushDepth_ == 0) return DescriptorError::PopWithoutPush;
        global_ = stack_[--pushDepth_];
        break;
      default: break;  // usage page, logical and physical ranges, units
    }
    return DescriptorError::None;
  }

  // One Input, Output or Feature item: reportCount fields of reportSize bits
  // appended to the current report of that kind.
  DescriptorError addField(ReportKind kind) {
    const std::uint64_t fieldBits =
        static_cast<std::uint64_t>(global_.reportSize) * global_.reportCount;
    std::uint64_t& total = bits_[kind][global_.reportId];
    if (fieldBits > kMaxReportBits - total) return DescriptorError::ReportTooLong;
    total += fieldBits;
    present_[kind].set(global_.reportId);
    return DescriptorError::None;
  }

  std::size_t lengthOf(ReportKind kind) const {
    std::size_t longest = 0;
    for (std::size_t id = 0; id < kReportIdSlots; ++id) {
      if (!present_[kind].test(id)) continue;
      const auto bytes = static_cast<std::size_t>((bits_[kind][id] + 7) / 8) + kReportIdByte;
      if (bytes > longest) longest = bytes;
    }
    return longest;
  }

  ReportLengths lengths() const {
    return ReportLengths{lengthOf(kInputReport), lengthOf(kOutputReport),
                         lengthOf(kFeatureReport), usesReportIds_};
  }

  static DescriptorParseResult failure(DescriptorError error, std::size_t offset) {
    return DescriptorParseResult{ReportLengths{}, error, offset};
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  GlobalState global_;
  std::array<GlobalState, kMaxGlobalPushDepth> stack_{};
  std::size_t pushDepth_ = 0;
  std::size_t collectionDepth_ = 0;
  bool usesReportIds_ = false;
  // Items ahead of any Report ID item land in slot 0, as Linux files them.
  std::array<std::array<std::uint64_t, kReportIdSlots>, kReportKinds> bits_{};
  std::array<std::bitset<kReportIdSlots>, kReportKinds> present_{};
};

}  // namespace

DescriptorParseResult parseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  return Parser(descriptor).run();
}

std::string_view describe(DescriptorError error) {
  switch (error) {
    case DescriptorError::None: return "no error";
    case DescriptorError::TruncatedItem: return "an item runs past the end of the descriptor";
    case DescriptorError::InvalidReportId: return "report ID 0 or above 255";
    case DescriptorError::PushTooDeep: return "too many nested Push items";
    case DescriptorError::PopWithoutPush: return "Pop without a matching Push";
    case DescriptorError::CollectionUnderflow: return "End Collection without a Collection";
    case DescriptorError::UnclosedCollection: return "the descriptor ends inside a collection";
    case DescriptorError::ReportTooLong: return "a report is longer than 65534 bytes";
  }
  return "unknown descriptor error";
}

}  // namespace qmtr::device
