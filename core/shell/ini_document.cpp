/*
 * Turns INI text or ready-made lines into sections of key/value entries that are looked up without
 * regard to ASCII case. Both parse and fromLines feed each line to addLine, passing along the
 * index of the section being filled, so every entry lands in the section of the most recent
 * header. sections_ keeps entries in the order they first appeared, and the two folded-name maps
 * point into it. Lookups fold the requested name and all go through findSection.
 */
#include "core/shell/ini_document.h"

namespace qmtr::shell {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Carriage returns are stripped as well, because parse splits only at '\n'. A Windows line "a=1\r"
// therefore becomes "a=1".
std::string_view trimBlanks(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Only A-Z change, so bytes of multi-byte UTF-8 sequences pass through untouched and still compare
// byte for byte.
std::string foldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

IniDocument IniDocument::parse(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  IniDocument document;
  // Starts outside any section, so addLine drops entries that come before the first header.
  std::size_t current = kNoSection;
  while (!text.empty()) {
    const auto end = text.find('\n');
    document.addLine(text.substr(0, end), current);
    // For the last line with no trailing newline, end is npos, so substr takes the rest and the
    // whole text is consumed, ending the loop. For example, "a\nb" yields "a" and then "b".
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return document;
}

IniDocument IniDocument::fromLines(std::span<const std::string> lines) {
  IniDocument document;
  std::size_t current = kNoSection;
  for (const auto& line : lines) document.addLine(line, current);
  return document;
}

void IniDocument::addLine(std::string_view line, std::size_t& current) {
  line = trimBlanks(line);
  // The test runs after trimming, so an indented "; note" is still skipped.
  if (line.empty() || line.starts_with(';') || line.starts_with("//")) return;
  if (line.front() == '[') {
    const auto close = line.find(']');
    // A header without ']' is ignored, and current is unchanged, so the following entries keep
    // going to the previous section.
    if (close == std::string_view::npos) return;
    // Text after the first ']' is ignored. For example, "[ Lang1 ] x" names section "lang1".
    const auto name = foldAsciiCase(trimBlanks(line.substr(1, close - 1)));
    // A repeated header, in any case, reopens the existing section instead of creating a second
    // one.
    const auto [it, inserted] = sectionByFoldedName_.try_emplace(name, sections_.size());
    if (inserted) sections_.emplace_back();
    current = it->second;
    return;
  }
  const auto equals = line.find('=');
  // The split is at the first '=', so a value may itself contain '='.
  if (current == kNoSection || equals == std::string_view::npos) return;
  const auto key = trimBlanks(line.substr(0, equals));
  if (key.empty()) return;
  Section& section = sections_[current];
  // try_emplace never overwrites, and the entry is appended only on insertion. A later duplicate
  // of a key is therefore dropped, and the stored key keeps its first spelling.
  const auto [it, inserted] = section.indexByFoldedKey.try_emplace(foldAsciiCase(key), section.entries.size());
  if (inserted) section.entries.emplace_back(std::string(key), std::string(trimBlanks(line.substr(equals + 1))));
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
  const auto it = sectionByFoldedName_.find(foldAsciiCase(name));
  return it == sectionByFoldedName_.end() ? nullptr : &sections_[it->second];
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const {
  const Section* found = findSection(section);
  if (found == nullptr) return std::nullopt;
  const auto it = found->indexByFoldedKey.find(foldAsciiCase(key));
  if (it == found->indexByFoldedKey.end()) return std::nullopt;
  // The view points into the document's storage and is valid only as long as the document lives.
  return std::string_view(found->entries[it->second].second);
}

std::vector<std::pair<std::string_view, std::string_view>> IniDocument::entries(std::string_view section) const {
  std::vector<std::pair<std::string_view, std::string_view>> result;
  if (const Section* found = findSection(section)) {
    for (const auto& [key, value] : found->entries) result.emplace_back(key, value);
  }
  return result;
}

}  // namespace qmtr::shell
