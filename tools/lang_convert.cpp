// Build-time tool: turns a language table kept as reviewable UTF-8 into the
// embedded form, UTF-16 LE with the byte-order mark and CR LF line ends.
// Lines starting with '#' are notes for reviewers and are left out. Every
// other line must be exactly one item of the tokenising form (a value with
// spaces quoted whole), or the build stops with the line number.
// Usage: qmtr_lang_convert IN.txt OUT
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/shell/language_tokens.h"
#include "core/shell/utf16_text.h"

namespace {

int fail(const char* path, std::size_t line, const char* why) {
  std::fprintf(stderr, "qmtr_lang_convert: %s:%zu: %s\n", path, line, why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qmtr_lang_convert IN.txt OUT\n");
    return 2;
  }
  std::string source;
  if (std::FILE* in = std::fopen(argv[1], "rb")) {
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) source.append(chunk, got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return fail(argv[1], 0, "cannot read");
  } else {
    return fail(argv[1], 0, "cannot read");
  }

  std::string table;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < source.size()) {
    auto end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const auto items = qmtr::shell::splitLanguageItems(line);
    if (!items || items->size() != 1) return fail(argv[1], lineNumber, "not one item: quote a value with spaces whole");
    table += line;
    table += "\r\n";
  }

  const auto bytes = qmtr::shell::encodeUtf16Le(table, true);
  if (!bytes) return fail(argv[1], 0, "not valid UTF-8");
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return out ? 0 : fail(argv[2], 0, "cannot write");
}
