#include "core/macros/event_lines.h"

#include <array>
#include <charconv>

#include "core/macros/macro_bytes.h"

namespace qmtr::macros {

namespace {

constexpr std::string_view kCodeMarker = " CODE:";
constexpr std::size_t kCodeDigits = 4;
constexpr std::size_t kCodeSuffixLength = 10;  // " CODE:" and four digits
constexpr std::size_t kTypePrefixLength = 2;   // type digit and blank
constexpr std::string_view kMovePrefix = "3 04";
constexpr std::size_t kMoveLineLength = 8;
constexpr std::size_t kMoveDigits = 6;
constexpr std::string_view kButtonMarker = "00";

struct NamedBit {
  std::uint8_t bit;
  std::string_view name;
};

constexpr std::array kButtonNames{NamedBit{button_bit::kLeft, "LeftKey"},
                                  NamedBit{button_bit::kRight, "RightKey"},
                                  NamedBit{button_bit::kMiddle, "MiddleKey"},
                                  NamedBit{button_bit::kForward, "Forward"},
                                  NamedBit{button_bit::kBackward, "Backward"}};

constexpr std::array kModifierNames{NamedBit{modifier_bit::kCtrl, "Ctrl"},
                                    NamedBit{modifier_bit::kShift, "Shift"},
                                    NamedBit{modifier_bit::kAlt, "Alt"},
                                    NamedBit{modifier_bit::kLeftWindows, "Left Windows"},
                                    NamedBit{modifier_bit::kRightWindows, "Right Windows"}};

std::string_view nameOf(std::span<const NamedBit> table, std::uint8_t bit) {
  for (const auto& entry : table) {
    if (entry.bit == bit) return entry.name;
  }
  return {};
}

std::string hex2(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::optional<std::uint8_t> parseHex2(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + 2, value, 16);
  if (error != std::errc() || end != text.data() + 2) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto byte = parseHex2(text.substr(i, 2));
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

std::string_view payload(std::string_view line) {
  return line.size() > kTypePrefixLength ? line.substr(kTypePrefixLength) : std::string_view{};
}

// Decimal with an optional minus sign; nothing when it is no number.
std::optional<long long> parseDecimal(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return text.front() == '-' ? 0 : kMaximumDelay;
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::uint16_t delayOf(std::string_view line) {
  const auto value = parseDecimal(payload(line)).value_or(0);
  if (value < 0) return 0;
  return value > kMaximumDelay ? kMaximumDelay : static_cast<std::uint16_t>(value);
}

// The code digits of a press or release line, as bytes: one for a button, two otherwise.
std::optional<std::vector<std::uint8_t>> codeBytes(std::string_view line) {
  if (line.size() < kCodeDigits) return std::nullopt;
  const auto digits = line.substr(line.size() - kCodeDigits);
  if (digits.starts_with(kButtonMarker)) return parseHexBytes(digits.substr(kButtonMarker.size()));
  return parseHexBytes(digits);
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::string> checkPressOrRelease(std::string_view line, bool press) {
  if (line.size() < kTypePrefixLength + kCodeSuffixLength ||
      line.substr(line.size() - kCodeSuffixLength, kCodeMarker.size()) != kCodeMarker) {
    return "a press or release line ends in \" CODE:\" and four hexadecimal digits";
  }
  const auto digits = line.substr(line.size() - kCodeDigits);
  const auto bytes = parseHexBytes(digits);
  if (!bytes) return "its code is not four hexadecimal digits";
  const auto first = (*bytes)[0];
  const auto second = (*bytes)[1];
  if (digits.starts_with(kButtonMarker)) {
    if (press ? isButtonDown(second) : isButtonUp(second)) return std::nullopt;
    return press ? "a button press is 00A1, 00A2, 00A4, 00A8 or 00B0"
                 : "a button release is 0021, 0022, 0024, 0028 or 0030";
  }
  if (first == (press ? event::kModifierDown : event::kModifierUp)) {
    if (isModifierBit(second)) return std::nullopt;
    return "a modifier bit is 01, 02, 04, 08 or 80";
  }
  if (first == (press ? event::kKeyDown : event::kKeyUp)) return std::nullopt;
  return press ? "a press code starts with 00, 81 or 82" : "a release code starts with 00, 01 or 02";
}

}  // namespace

LineType lineType(std::string_view line) {
  if (line.empty()) return LineType::Other;
  switch (line.front()) {
    case '0': return LineType::Delay;
    case '1': return LineType::Press;
    case '2': return LineType::Release;
    case '3': return LineType::Move;
    default: return LineType::Other;
  }
}

std::string delayLine(std::uint16_t milliseconds) { return "0 " + std::to_string(milliseconds); }

std::string_view buttonName(std::uint8_t bit) { return nameOf(kButtonNames, bit); }
std::string_view modifierName(std::uint8_t bit) { return nameOf(kModifierNames, bit); }

std::optional<std::string> buttonLine(std::uint8_t buttonByte) {
  const bool press = isButtonDown(buttonByte);
  if (!press && !isButtonUp(buttonByte)) return std::nullopt;
  const auto bit = static_cast<std::uint8_t>(buttonByte - (press ? event::kButtonDownBase : event::kButtonUpBase));
  return std::string(press ? "1 " : "2 ") + std::string(buttonName(bit)) + std::string(kCodeMarker) +
         std::string(kButtonMarker) + hex2(buttonByte);
}

std::optional<std::string> modifierLine(bool press, std::uint8_t bit) {
  if (!isModifierBit(bit)) return std::nullopt;
  return std::string(press ? "1 " : "2 ") + std::string(modifierName(bit)) + std::string(kCodeMarker) +
         hex2(press ? event::kModifierDown : event::kModifierUp) + hex2(bit);
}

std::string keyLine(bool press, std::string_view name, std::uint8_t usage) {
  return std::string(press ? "1 " : "2 ") + std::string(name) + std::string(kCodeMarker) +
         hex2(press ? event::kKeyDown : event::kKeyUp) + hex2(usage);
}

std::string moveLine(std::int8_t x, std::int8_t y) {
  return std::string(kMovePrefix) + hex2(static_cast<std::uint8_t>(x)) + hex2(static_cast<std::uint8_t>(y));
}

std::string lineName(std::string_view line) {
  if (line.size() < kTypePrefixLength + kCodeSuffixLength) return {};
  return std::string(line.substr(kTypePrefixLength, line.size() - kTypePrefixLength - kCodeSuffixLength));
}

std::string MacroListItemText(std::string_view line) {
  switch (lineType(line)) {
    case LineType::Delay:
      return std::string(payload(line)) + " ms";
    case LineType::Press:
    case LineType::Release:
      return lineName(line);
    case LineType::Move: {
      const auto bytes = line.size() == kMoveLineLength ? parseHexBytes(line.substr(kTypePrefixLength))
                                                        : std::nullopt;
      if (!bytes) return std::string(line);
      const auto x = static_cast<std::int8_t>((*bytes)[1]);
      const auto y = static_cast<std::int8_t>((*bytes)[2]);
      return "X: " + std::to_string(x) + "  Y: " + std::to_string(y);
    }
    case LineType::Other:
      break;
  }
  return std::string(line);
}

std::vector<std::uint8_t> lineBytes(std::string_view line) {
  switch (lineType(line)) {
    case LineType::Delay: {
      const auto delay = delayOf(line);
      return {event::kDelay, static_cast<std::uint8_t>(delay >> 8), static_cast<std::uint8_t>(delay & 0xFF)};
    }
    case LineType::Press:
    case LineType::Release:
      return codeBytes(line).value_or(std::vector<std::uint8_t>{});
    case LineType::Move:
      if (line.size() < kMoveDigits) return {};
      return parseHexBytes(line.substr(line.size() - kMoveDigits)).value_or(std::vector<std::uint8_t>{});
    case LineType::Other:
      break;
  }
  return {};
}

std::optional<std::string> checkEventLine(std::string_view line) {
  const auto type = lineType(line);
  if (type == LineType::Other || line.size() < kTypePrefixLength || line[1] != ' ') {
    return "an event line starts with a type digit 0..3 and a blank";
  }
  switch (type) {
    case LineType::Delay: {
      const auto text = payload(line);
      if (!isDigits(text) || text.size() > 5 || std::stoul(std::string(text)) > kMaximumDelay) {
        return "a delay is a whole number of milliseconds, 0..65535";
      }
      return std::nullopt;
    }
    case LineType::Press:
      return checkPressOrRelease(line, true);
    case LineType::Release:
      return checkPressOrRelease(line, false);
    case LineType::Move:
      if (line.size() != kMoveLineLength || !line.starts_with(kMovePrefix) ||
          !parseHexBytes(line.substr(kMovePrefix.size()))) {
        return "a move is \"3 04\" followed by x and y as two hexadecimal digits each";
      }
      return std::nullopt;
    case LineType::Other:
      break;
  }
  return "not an event line";
}

bool isHeaderLine(std::string_view line) {
  if (line == "10" || line == "00") return true;
  return line.size() > 2 && line.starts_with("01") && isDigits(line.substr(2));
}

}  // namespace qmtr::macros
