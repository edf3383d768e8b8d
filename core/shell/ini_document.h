#pragma once
// A small INI reader shared by the layout configuration and the language
// tables. Section and key names match without regard to ASCII case, the first
// entry of a key wins, and anything that is not a section header or a
// key=value entry is ignored, so no input can make it fail.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qmtr::shell {

class IniDocument {
 public:
  // Reads INI text line by line: `[name]` opens a section, `key=value` is an
  // entry (blanks around key and value are dropped); lines starting with `;`
  // are comments and lines starting with `//` are inert.
  static IniDocument parse(std::string_view text);

  // Takes ready-made lines, as the tokenised language tables produce them.
  static IniDocument fromLines(std::span<const std::string> lines);

  bool hasSection(std::string_view section) const;

  // The value of `key` in `section`, or nullopt when either is missing.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

  // Entries of one section in the order they appeared (first of each key).
  std::vector<std::pair<std::string_view, std::string_view>> entries(std::string_view section) const;

 private:
  struct Section {
    std::vector<std::pair<std::string, std::string>> entries;       // original spelling, in order
    std::unordered_map<std::string, std::size_t> indexByFoldedKey;  // lower-case key -> entry
  };

  static constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

  // `current` is the section that entries go to; entries before the first
  // header belong to no section and are dropped.
  void addLine(std::string_view line, std::size_t& current);
  const Section* findSection(std::string_view name) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionByFoldedName_;
};

// ASCII lower-case copy, used to match names without regard to case.
std::string foldAsciiCase(std::string_view text);

}  // namespace qmtr::shell
