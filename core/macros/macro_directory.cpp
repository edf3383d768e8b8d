/*
 * Reads and writes the mouse's stored-macro area. BuildMacroDirectory walks the block's first 512
 * bytes record by record, each a name followed by a measured macro, and fills the fifteen entries.
 * packMacroDirectory writes the in-use entries back to back and recomputes their addresses. Both
 * finish with storedMacrosLength, which keeps totalLength equal to the sum of the entry lengths.
 */
#include "core/macros/macro_directory.h"

#include <algorithm>
#include <numeric>

namespace qmtr::macros {

namespace {

std::uint16_t addressAfter(const MacroDirectory& directory, std::size_t entry) {
  std::size_t offset = 0;
  // The lengths of earlier entries sum to the offset. If entry 0 is 26 bytes (16 of name, 10 of
  // macro), entry 1's address is 512 + 26 = 538, the image offset of its first event byte.
  for (std::size_t i = 0; i < entry; ++i) offset += directory.entries[i].length;
  return static_cast<std::uint16_t>(kFirstMacroAddress + offset);
}

bool areaEndsAt(std::span<const std::uint8_t> area, std::size_t position) {
  // Fewer than 17 bytes left cannot hold a record. Two zero name bytes, or an erased 0xFF in
  // either one, mark the end of the stored macros.
  if (position + kShortestStoredRecord > area.size()) return true;
  const auto high = area[position];
  const auto low = area[position + 1];
  return (high == 0 && low == 0) || high == kErasedByte || low == kErasedByte;
}

}  // namespace

std::span<const std::uint8_t> StoredMacro::macroBytes() const {
  // A length of 16 or less has no macro bytes.
  return std::span(body).first(length > kMacroNameSize ? length - kMacroNameSize : 0);
}

std::size_t MacroDirectory::count() const {
  return static_cast<std::size_t>(std::ranges::count_if(entries, &StoredMacro::inUse));
}

std::vector<std::string> MacroDirectory::names() const {
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    if (entry.inUse()) names.push_back(entry.displayName());
  }
  return names;
}

std::optional<std::size_t> MacroDirectory::findByStoredName(const MacroName& name) const {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == name) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> MacroDirectory::entryAt(std::uint16_t address) const {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // There is no early return, so the last matching entry wins.
    if (entries[i].inUse() && entries[i].address == address) found = i;
  }
  return found;
}

MacroDirectory BuildMacroDirectory(std::span<const std::uint8_t, kMacroBlockSize> block) {
  MacroDirectory directory;
  // Entry 0's address is set even when no macro is found.
  directory.entries[0].address = kFirstMacroAddress;
  const auto area = block.first<kMacroAreaSize>();
  std::size_t position = 0;
  for (std::size_t k = 0; k < kStoredMacroCount; ++k) {
    if (areaEndsAt(area, position)) break;
    const auto bodyStart = position + kMacroNameSize;
    // Measuring within the area subspan keeps a body near the area's end from reading past its 512
    // bytes.
    const auto length = MeasureMacro(area.subspan(bodyStart), kMacroBodySize);
    if (!length) break;  // no end byte inside the area: no macro from here on
    auto& entry = directory.entries[k];
    std::copy_n(area.begin() + static_cast<std::ptrdiff_t>(position), kMacroNameSize, entry.name.begin());
    std::copy_n(area.begin() + static_cast<std::ptrdiff_t>(bodyStart), *length, entry.body.begin());
    entry.length = static_cast<std::uint16_t>(kMacroNameSize + *length);
    // Later entries get their addresses from the lengths already filled in before them.
    if (k > 0) entry.address = addressAfter(directory, k);
    position += entry.length;
  }
  storedMacrosLength(directory);
  return directory;
}

void packMacroDirectory(MacroDirectory& directory, std::span<std::uint8_t, kMacroBlockSize> block) {
  const auto area = block.first<kMacroAreaSize>();
  // The whole area is zeroed first, so the bytes after the last packed record read as the
  // directory's end.
  std::ranges::fill(area, 0);
  std::size_t position = 0;
  for (std::size_t i = 0; i < kStoredMacroCount; ++i) {
    auto& entry = directory.entries[i];
    if (!entry.inUse()) continue;
    // The callers keep the total within the area; an entry that would spill
    // over is dropped rather than written over the bytes behind the area.
    if (position + entry.length > kMacroAreaSize) {
      entry = {};
      continue;
    }
    std::ranges::copy(entry.name, area.begin() + static_cast<std::ptrdiff_t>(position));
    const auto bytes = entry.macroBytes();
    std::ranges::copy(bytes, area.begin() + static_cast<std::ptrdiff_t>(position + kMacroNameSize));
    // Dropped entries were reset to length 0 before this sum, so each address matches where its
    // record was actually written.
    if (i > 0) entry.address = addressAfter(directory, i);
    position += entry.length;
  }
  storedMacrosLength(directory);
}

std::size_t storedMacrosLength(MacroDirectory& directory) {
  const auto total = std::accumulate(directory.entries.begin(), directory.entries.end(), std::size_t{0},
                                     [](std::size_t sum, const StoredMacro& entry) { return sum + entry.length; });
  directory.totalLength = static_cast<std::uint16_t>(total);
  return total;
}

}  // namespace qmtr::macros
