/*
 * Keeps the host pointer settings in a small INI-style text file and hands them out as per-section
 * string maps. readAll is the one reading path: a missing file is an empty store, while an
 * unreadable, non-regular, oversized or malformed file fails with a reason. readKey, problem and
 * writeValues all go through readAll, so each write re-reads the whole file, merges the new values
 * into one section and writes the full text back. The parser and the checker share eachStoreLine,
 * so they always agree on what kind a line is.
 */
#include "core/settings/pointer_store.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "core/common/atomic_file.h"

namespace qmtr::settings {

namespace {

constexpr std::size_t kStoreFileLimit = 64 * 1024;  // a handful of lines; anything bigger is not ours
constexpr std::string_view kFolderName = "qmtr-mouse";
constexpr std::string_view kFileName = "pointer-settings.ini";

// Strips spaces, tabs and carriage returns from both ends, so CRLF files parse like LF ones; a
// line of only such characters, such as " \t\r", becomes empty.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// The whole trimmed text must be consumed by from_chars in base 10, so " 10 " gives 10, while
// "10x", "+10", "0x1A" and "" give nullopt; a value too large for int fails with
// result_out_of_range and is also nullopt.
std::optional<int> storeInteger(const StoreValues& values, std::string_view name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  const auto text = trimmed(found->second);
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != end) return std::nullopt;
  return value;
}

namespace {

enum class LineKind { Blank, Key, Value, Other };

// Walks the lines of a store file's text, each trimmed and classified, until
// `visit` returns false.
template <typename Visit>
void eachStoreLine(std::string_view text, Visit visit) {
  // Lines are counted from 1 for error messages; a final line without a newline is still visited,
  // and a trailing newline adds no extra empty line because the loop stops at the end of the text.
  std::size_t start = 0;
  std::size_t number = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const auto line = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++number;
    auto kind = LineKind::Other;
    if (line.empty() || line.front() == ';') {
      kind = LineKind::Blank;
    } else if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      kind = LineKind::Key;
    } else if (line.find('=') != std::string_view::npos) {
      kind = LineKind::Value;
    }
    if (!visit(line, kind, number)) return;
  }
}

}  // namespace

// Until the first key line `current` is null, so earlier values are dropped. A repeated [key]
// reopens the same section, and emplace keeps the first value of a name: "[A]\nx=1\n[A]\nx=2"
// gives A with x=1.
StoreSections parsePointerStoreText(std::string_view text) {
  StoreSections sections;
  StoreValues* current = nullptr;
  eachStoreLine(text, [&](std::string_view line, LineKind kind, std::size_t) {
    if (kind == LineKind::Key) {
      current = &sections[std::string(line.substr(1, line.size() - 2))];
    } else if (kind == LineKind::Value && current) {
      // Split at the first '=', so "a=b=c" gives name "a" and value "b=c".
      const auto equals = line.find('=');
      current->emplace(std::string(trimmed(line.substr(0, equals))), std::string(trimmed(line.substr(equals + 1))));
    }
    return true;
  });
  return sections;
}

std::optional<std::string> pointerStoreTextProblem(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return "it holds NUL bytes, so it is no text file";
  bool inKey = false;
  std::optional<std::string> problem;
  eachStoreLine(text, [&](std::string_view, LineKind kind, std::size_t number) {
    inKey = inKey || kind == LineKind::Key;
    if (kind == LineKind::Other || (kind == LineKind::Value && !inKey)) {
      problem = "line " + std::to_string(number) + " is none of [key], name=value or a ; comment";
    }
    return !problem;
  });
  return problem;
}

// Sections and names come out in the maps' sorted order after this one header comment; other
// comment lines read from the file are not carried over.
std::string pointerStoreText(const StoreSections& sections) {
  std::string text = "; Pointer settings of qmtr-mouse: the values the desktop's mouse control panel keeps.\n";
  for (const auto& [name, entries] : sections) {
    text += "[" + name + "]\n";
    for (const auto& [entry, value] : entries) text += entry + "=" + value + "\n";
  }
  return text;
}

FilePointerStore::FilePointerStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path FilePointerStore::defaultPath() {
  std::filesystem::path base;
  // XDG_CONFIG_HOME counts only when it is absolute (starts with '/'); an empty or unset HOME
  // falls back to the temporary directory.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / kFolderName / kFileName;
}

std::optional<StoreSections> FilePointerStore::readAll(std::string* error) const {
  const auto fail = [&](std::string reason) -> std::optional<StoreSections> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  std::error_code code;
  const auto status = std::filesystem::status(file_, code);
  // Tested before the error code, so a missing file is treated as an empty store and never
  // reported as a failure.
  if (status.type() == std::filesystem::file_type::not_found) return StoreSections{};
  if (code) return fail(code.message());
  // A folder, a device or a pipe in its place is not ours to read or replace.
  if (status.type() != std::filesystem::file_type::regular) return fail("it is not a regular file");
  const auto read = readFileLimited(file_, kStoreFileLimit);
  if (!read.error.empty()) return fail(read.error);
  if (read.bytes.size() > kStoreFileLimit) return fail("it is too large to be a pointer settings file");
  const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
  // The reason names the number of the first bad line.
  if (auto problem = pointerStoreTextProblem(text)) return fail("it is not a pointer settings file: " + *problem);
  return parsePointerStoreText(text);
}

std::optional<std::string> FilePointerStore::problem() const {
  std::string error;
  // Reads and checks the whole file on every call.
  if (readAll(&error)) return std::nullopt;
  return "Cannot use the pointer settings " + file_.string() + ": " + error;
}

// A usable file without this section gives an empty map, not nullopt, so only an unusable file
// makes a key unopenable.
std::optional<StoreValues> FilePointerStore::readKey(std::string_view key) {
  auto sections = readAll(nullptr);
  if (!sections) return std::nullopt;
  const auto found = sections->find(key);
  return found == sections->end() ? StoreValues{} : found->second;
}

std::optional<std::string> FilePointerStore::writeValues(std::string_view key, const StoreValues& values) {
  std::string error;
  auto sections = readAll(&error);
  // A file we cannot read is not replaced: it may hold what the user wants kept.
  if (!sections) return "Cannot use the pointer settings " + file_.string() + ": " + error;
  // operator[] makes the section if it is absent. Given names replace their old values, while
  // other names and sections stay: {MouseSpeed=0, X=1} written with {MouseSpeed=1} becomes
  // {MouseSpeed=1, X=1}.
  auto& section = (*sections)[std::string(key)];
  for (const auto& [name, value] : values) section[name] = value;

  const auto text = pointerStoreText(*sections);
  std::error_code code;
  // An existing folder is not an error here; only a real failure stops the write.
  std::filesystem::create_directories(file_.parent_path(), code);
  if (code) return "Cannot make the folder " + file_.parent_path().string() + ": " + code.message();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return writeFileAtomically(file_, std::span(bytes, text.size()));
}

}  // namespace qmtr::settings
