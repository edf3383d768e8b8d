#pragma once
// Assembles an annotated text source into the bytes of a binary resource
// (the default configuration images, the empty macro library). Header-only,
// so the build-time tool and its tests share one implementation without a
// library target of their own.
//
// One statement per line; '#' starts a comment anywhere outside quotes.
//
//   size N                  total size in bytes (2048 unless stated); only
//                           before the first byte is placed
//   include "FILE"          read FILE, relative to the including file, here
//   OFFSET: ITEM ...        place the items' bytes from OFFSET (decimal) on
//
// Items of a byte statement, separated by blanks:
//
//   HH                      one byte, exactly two hexadecimal digits
//   N*HH                    N copies of byte HH (N decimal)
//   "text"                  the ASCII characters of text, no terminator
//   {NAME}                  a 16-bit value given to the assembler, high byte
//                           first (the build's USB vendor and product id)
//   checksum A-B            one byte: (sum of bytes A..B modulo 256) XOR 0x5A,
//                           worked out once every byte is known
//
// Every byte must be stated exactly once. A byte stated twice, a byte never
// stated, an offset beyond the size, an unknown name or anything unreadable
// is an error, reported as FILE:LINE: message.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmtr::tools {

struct SourceError {
  std::string file;
  int line = 0;  // 0 when the error concerns the result as a whole
  std::string message;

  std::string describe() const {
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
  }
};

// Returns the text of a source file, or nothing when it cannot be read.
using SourceLoader = std::function<std::optional<std::string>(const std::string& path)>;

struct AssemblyInput {
  std::string path;  // the top-level source
  std::map<std::string, std::uint16_t, std::less<>> values;  // for {NAME}
  SourceLoader load;
};

struct Assembly {
  std::vector<std::uint8_t> bytes;  // meaningful only when errors is empty
  std::vector<SourceError> errors;
  bool ok() const { return errors.empty(); }
};

// "0x1209" (hexadecimal) or "4617" (decimal), 0..0xFFFF.
inline std::optional<std::uint16_t> parseNumber16(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc{} || ptr != end || value > 0xFFFFu) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

namespace source_detail {

inline constexpr std::size_t kDefaultSize = 2048;
inline constexpr std::size_t kLargestSize = std::size_t{1} << 20;
inline constexpr std::uint8_t kChecksumKey = 0x5A;
inline constexpr int kDeepestInclude = 8;
inline constexpr std::size_t kGapsReported = 10;
inline constexpr int kUnstated = -1;

struct Origin {
  std::string file;
  int line = 0;
};

struct PendingChecksum {
  std::size_t target;
  std::size_t first;
  std::size_t last;
  int origin;
};

inline std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

inline std::optional<std::size_t> parseDecimal(std::string_view text) {
  std::size_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

inline std::optional<std::uint8_t> parseHexByte(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// Cuts the comment off a line; a '#' inside quotes is text.
inline std::string_view withoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// Splits at blanks; a quoted item (quotes kept) may hold blanks. An
// unterminated quote yields an item without its closing quote.
inline std::vector<std::string_view> splitItems(std::string_view text) {
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    if (text[i] == '"') {
      while (end < text.size() && text[end] != '"') ++end;
      if (end < text.size()) ++end;
    } else {
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
    }
    items.push_back(text.substr(i, end - i));
    i = end;
  }
  return items;
}

// An item as the error message shows it, in single quotes. Built by
// appending: GCC 12 misreads `"'" + std::string(...)` at -O2 and above as an
// overlapping copy (-Wrestrict, GCC bug 105329).
inline std::string quoted(std::string_view item) {
  std::string text;
  text.reserve(item.size() + 2);
  text += '\'';
  text += item;
  text += '\'';
  return text;
}

inline std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

class Assembler {
 public:
  explicit Assembler(const AssemblyInput& input) : input_(input) {}

  Assembly run() {
    readFile(input_.path, -1, 0);
    if (!allocated_) allocate();
    if (errors_.empty()) reportGaps();
    if (errors_.empty()) resolveChecksums();
    Assembly result;
    result.errors = std::move(errors_);
    if (result.errors.empty()) result.bytes = std::move(bytes_);
    return result;
  }

 private:
  void readFile(const std::string& path, int includedFrom, int depth) {
    if (depth > kDeepestInclude ||
        std::find(includeStack_.begin(), includeStack_.end(), path) != includeStack_.end()) {
      fail(includedFrom, "include of " + path + " loops back on itself");
      return;
    }
    const auto text = input_.load ? input_.load(path) : std::nullopt;
    if (!text) {
      if (includedFrom < 0) {
        errors_.push_back({path, 0, "cannot read the source"});
      } else {
        fail(includedFrom, "cannot read " + path);
      }
      return;
    }
    includeStack_.push_back(path);
    std::string_view rest = *text;
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
      const auto newline = rest.find('\n');
      const auto line = rest.substr(0, newline);
      rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
      const auto statement = trim(withoutComment(line));
      if (!statement.empty()) {
        origins_.push_back({path, lineNumber});
        handleStatement(statement, static_cast<int>(origins_.size() - 1), depth);
      }
    }
    includeStack_.pop_back();
  }

  void handleStatement(std::string_view statement, int origin, int depth) {
    const auto items = splitItems(statement);
    if (items.front() == "include") {
      if (items.size() != 2 || items[1].size() < 3 || items[1].front() != '"' ||
          items[1].back() != '"') {
        fail(origin, "include needs one quoted file name");
        return;
      }
      const std::string name(items[1].substr(1, items[1].size() - 2));
      const auto path = name.front() == '/' ? name : directoryOf(origins_[origin].file) + name;
      readFile(path, origin, depth + 1);
      return;
    }
    if (items.front() == "size") {
      handleSize(items, origin);
      return;
    }
    const auto colon = statement.find(':');
    const auto offset =
        colon == std::string_view::npos ? std::nullopt : parseDecimal(trim(statement.substr(0, colon)));
    if (!offset) {
      fail(origin, "expected OFFSET: bytes, size N or include \"FILE\"");
      return;
    }
    if (!allocated_) allocate();
    placeItems(*offset, splitItems(statement.substr(colon + 1)), origin);
  }

  void handleSize(const std::vector<std::string_view>& items, int origin) {
    const auto size = items.size() == 2 ? parseDecimal(items[1]) : std::nullopt;
    if (!size || *size == 0 || *size > kLargestSize) {
      fail(origin, "size needs a decimal byte count from 1 to " + std::to_string(kLargestSize));
    } else if (allocated_) {
      fail(origin, "size must come before the first byte and only once");
    } else {
      size_ = *size;
      allocate();
    }
  }

  void allocate() {
    bytes_.assign(size_, 0);
    statedBy_.assign(size_, kUnstated);
    allocated_ = true;
  }

  void placeItems(std::size_t offset, const std::vector<std::string_view>& items, int origin) {
    if (items.empty()) {
      fail(origin, "no bytes after the offset");
      return;
    }
    LineCursor cursor{offset, origin};
    for (std::size_t i = 0; i < items.size() && !cursor.stopped; ++i) {
      const auto item = items[i];
      if (item == "checksum") {
        if (i + 1 >= items.size()) {
          fail(origin, "checksum needs a range A-B");
          return;
        }
        placeChecksum(items[++i], cursor);
      } else if (item.front() == '"') {
        placeText(item, cursor);
      } else if (item.front() == '{') {
        placeValue(item, cursor);
      } else if (item.find('*') != std::string_view::npos) {
        placeFill(item, cursor);
      } else if (const auto byte = parseHexByte(item)) {
        put(cursor, *byte);
      } else {
        fail(origin, quoted(item) + " is not a byte (two hexadecimal digits)");
        return;
      }
    }
  }

  struct LineCursor {
    std::size_t next;
    int origin;
    bool stopped = false;
  };

  void put(LineCursor& cursor, std::uint8_t value) {
    if (cursor.stopped) return;
    if (cursor.next >= size_) {
      fail(cursor.origin,
           "offset " + std::to_string(cursor.next) + " lies beyond the size " + std::to_string(size_));
      cursor.stopped = true;
      return;
    }
    const int earlier = statedBy_[cursor.next];
    if (earlier != kUnstated) {
      const auto& at = origins_[static_cast<std::size_t>(earlier)];
      fail(cursor.origin, "offset " + std::to_string(cursor.next) + " is already stated at " + at.file +
                              ":" + std::to_string(at.line));
      cursor.stopped = true;
      return;
    }
    bytes_[cursor.next] = value;
    statedBy_[cursor.next] = cursor.origin;
    ++cursor.next;
  }

  void placeText(std::string_view item, LineCursor& cursor) {
    if (item.size() < 2 || item.back() != '"') {
      fail(cursor.origin, "text is missing its closing quote");
      cursor.stopped = true;
      return;
    }
    const auto text = item.substr(1, item.size() - 2);
    if (text.empty()) {
      fail(cursor.origin, "empty text");
      cursor.stopped = true;
      return;
    }
    for (const char c : text) {
      if (c < 0x20 || c > 0x7E) {
        fail(cursor.origin, "text may hold printable ASCII characters only");
        cursor.stopped = true;
        return;
      }
      put(cursor, static_cast<std::uint8_t>(c));
    }
  }

  void placeValue(std::string_view item, LineCursor& cursor) {
    if (item.size() < 3 || item.back() != '}') {
      fail(cursor.origin, quoted(item) + " is not a {NAME}");
      cursor.stopped = true;
      return;
    }
    const auto name = item.substr(1, item.size() - 2);
    const auto found = input_.values.find(name);
    if (found == input_.values.end()) {
      fail(cursor.origin, "no value given for {" + std::string(name) + "}");
      cursor.stopped = true;
      return;
    }
    put(cursor, static_cast<std::uint8_t>(found->second >> 8));
    put(cursor, static_cast<std::uint8_t>(found->second & 0xFFu));
  }

  void placeFill(std::string_view item, LineCursor& cursor) {
    const auto star = item.find('*');
    const auto count = parseDecimal(item.substr(0, star));
    const auto byte = parseHexByte(item.substr(star + 1));
    if (!count || *count == 0 || !byte) {
      fail(cursor.origin, quoted(item) + " is not a fill N*HH");
      cursor.stopped = true;
      return;
    }
    if (*count > size_) {
      fail(cursor.origin, "fill of " + std::to_string(*count) + " bytes is larger than the size");
      cursor.stopped = true;
      return;
    }
    for (std::size_t n = 0; n < *count && !cursor.stopped; ++n) put(cursor, *byte);
  }

  void placeChecksum(std::string_view range, LineCursor& cursor) {
    const auto dash = range.find('-');
    const auto first = dash == std::string_view::npos ? std::nullopt : parseDecimal(range.substr(0, dash));
    const auto last = dash == std::string_view::npos ? std::nullopt : parseDecimal(range.substr(dash + 1));
    if (!first || !last || *first > *last || *last >= size_) {
      fail(cursor.origin, quoted(range) + " is not a range A-B inside the size");
      cursor.stopped = true;
      return;
    }
    const auto target = cursor.next;
    put(cursor, 0);
    if (!cursor.stopped) checksums_.push_back({target, *first, *last, cursor.origin});
  }

  void reportGaps() {
    std::size_t reported = 0;
    std::size_t i = 0;
    while (i < size_) {
      if (statedBy_[i] != kUnstated) {
        ++i;
        continue;
      }
      const auto first = i;
      while (i < size_ && statedBy_[i] == kUnstated) ++i;
      if (reported == kGapsReported) {
        errors_.push_back({input_.path, 0, "and more bytes that are not stated"});
        return;
      }
      const auto range = first + 1 == i ? "byte " + std::to_string(first)
                                          : "bytes " + std::to_string(first) + "-" + std::to_string(i - 1);
      errors_.push_back({input_.path, 0, range + (first + 1 == i ? " is" : " are") + " not stated"});
      ++reported;
    }
  }

  // Worked out in source order; a range may not cover any checksum byte, so
  // the result never depends on that order.
  void resolveChecksums() {
    for (const auto& sum : checksums_) {
      for (const auto& other : checksums_) {
        if (other.target >= sum.first && other.target <= sum.last) {
          fail(sum.origin, "checksum range " + std::to_string(sum.first) + "-" + std::to_string(sum.last) +
                               " covers the checksum byte " + std::to_string(other.target));
        }
      }
    }
    if (!errors_.empty()) return;
    for (const auto& sum : checksums_) {
      unsigned total = 0;
      for (std::size_t i = sum.first; i <= sum.last; ++i) total += bytes_[i];
      bytes_[sum.target] = static_cast<std::uint8_t>((total & 0xFFu) ^ kChecksumKey);
    }
  }

  void fail(int origin, std::string message) {
    if (origin < 0) {
      errors_.push_back({input_.path, 0, std::move(message)});
      return;
    }
    const auto& at = origins_[static_cast<std::size_t>(origin)];
    errors_.push_back({at.file, at.line, std::move(message)});
  }

  const AssemblyInput& input_;
  std::size_t size_ = kDefaultSize;
  bool allocated_ = false;
  std::vector<std::uint8_t> bytes_;
  std::vector<int> statedBy_;  // per byte: index into origins_, or kUnstated
  std::vector<Origin> origins_;
  std::vector<PendingChecksum> checksums_;
  std::vector<SourceError> errors_;
  std::vector<std::string> includeStack_;
};

}  // namespace source_detail

inline Assembly assembleSource(const AssemblyInput& input) {
  return source_detail::Assembler(input).run();
}

}  // namespace qmtr::tools
