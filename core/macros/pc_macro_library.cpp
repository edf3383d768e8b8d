/*
 * Converts the PC macro library between its file form and records, and answers questions about
 * which records are in use. A record in file form is its name bytes followed by its body, and the
 * file is the records placed one after another. Lookups and counts look only at records whose name
 * is in use.
 */
#include "core/macros/pc_macro_library.h"

#include <algorithm>

namespace qmtr::macros {

RecordBytes MacroRecord::bytes() const {
  RecordBytes out{};
  std::ranges::copy(name, out.begin());
  // The body starts right after the name bytes, with nothing in between.
  std::ranges::copy(body, out.begin() + kMacroNameSize);
  return out;
}

MacroRecord MacroRecord::fromBytes(std::span<const std::uint8_t, kLibraryRecordSize> bytes) {
  MacroRecord record;
  std::ranges::copy(bytes.first<kMacroNameSize>(), record.name.begin());
  std::ranges::copy(bytes.subspan<kMacroNameSize>(), record.body.begin());
  return record;
}

PcMacroLibrary PcMacroLibrary::fromBytes(std::span<const std::uint8_t, kLibraryFileSize> bytes) {
  PcMacroLibrary library;
  for (std::size_t i = 0; i < kLibraryRecordCount; ++i) {
    // Record i is read from offset i times the record size; with 272-byte records, record 2 starts
    // at 544.
    library.records[i] = MacroRecord::fromBytes(
        bytes.subspan(i * kLibraryRecordSize).first<kLibraryRecordSize>());
  }
  return library;
}

std::vector<std::uint8_t> PcMacroLibrary::bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(kLibraryFileSize);
  for (const auto& record : records) {
    const auto recordBytes = record.bytes();
    out.insert(out.end(), recordBytes.begin(), recordBytes.end());
  }
  return out;
}

std::size_t PcMacroLibrary::countInUse() const {
  return static_cast<std::size_t>(std::ranges::count_if(records, &MacroRecord::inUse));
}

std::optional<std::size_t> PcMacroLibrary::firstFreeRecord() const {
  // Returns the lowest-numbered record not in use.
  const auto free = std::ranges::find_if_not(records, &MacroRecord::inUse);
  if (free == records.end()) return std::nullopt;
  return static_cast<std::size_t>(free - records.begin());
}

std::vector<LibraryListEntry> PcMacroLibrary::list() const {
  std::vector<LibraryListEntry> entries;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].inUse()) entries.push_back({i, records[i].displayName()});
  }
  return entries;
}

// Compares decoded names, so if two stored names decode to the same text, the lower record wins.
std::optional<std::size_t> PcMacroLibrary::findByName(std::string_view name) const {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].inUse() && records[i].displayName() == name) return i;
  }
  return std::nullopt;
}

// Compares the raw name bytes, unlike findByName.
std::optional<std::size_t> PcMacroLibrary::findByStoredName(const MacroName& name) const {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].inUse() && records[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace qmtr::macros
