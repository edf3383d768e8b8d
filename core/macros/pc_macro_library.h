#pragma once
// The PC macro library in memory: 100 records of a name and a body. Records
// in use are kept together from record 0; the list of names shows them in
// record order.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/macros/macro_bytes.h"
#include "core/macros/macro_name.h"

namespace qmtr::macros {

inline constexpr std::size_t kLibraryRecordCount = 100;
inline constexpr std::size_t kLibraryRecordSize = kMacroNameSize + kMacroBodySize;  // 272
inline constexpr std::size_t kLibraryFileSize = kLibraryRecordCount * kLibraryRecordSize;  // 27200

using MacroBody = std::array<std::uint8_t, kMacroBodySize>;
using RecordBytes = std::array<std::uint8_t, kLibraryRecordSize>;

struct MacroRecord {
  MacroName name{};
  MacroBody body{};

  bool inUse() const { return nameInUse(name); }
  std::string displayName() const { return DecodeMacroName(name); }
  // The measured length of the body; nothing when it has no end byte.
  std::optional<std::size_t> length() const { return MeasureMacro(body); }

  // The record's layout in files: the name, then the body.
  RecordBytes bytes() const;
  static MacroRecord fromBytes(std::span<const std::uint8_t, kLibraryRecordSize> bytes);

  friend bool operator==(const MacroRecord&, const MacroRecord&) = default;
};

struct LibraryListEntry {
  std::size_t record = 0;
  std::string name;
};

class PcMacroLibrary {
public:
  std::array<MacroRecord, kLibraryRecordCount> records{};

  // The library file's layout: the 100 records in order, nothing else.
  static PcMacroLibrary fromBytes(std::span<const std::uint8_t, kLibraryFileSize> bytes);
  std::vector<std::uint8_t> bytes() const;

  std::size_t countInUse() const;
  bool full() const { return countInUse() >= kLibraryRecordCount; }
  std::optional<std::size_t> firstFreeRecord() const;
  // `RefreshPCMacroName`: the names of the records in use, in record order.
  std::vector<LibraryListEntry> list() const;
  // The record in use whose displayed name is `name`.
  std::optional<std::size_t> findByName(std::string_view name) const;
  // The record in use whose 16 name bytes are `name`.
  std::optional<std::size_t> findByStoredName(const MacroName& name) const;

  friend bool operator==(const PcMacroLibrary&, const PcMacroLibrary&) = default;
};

}  // namespace qmtr::macros
