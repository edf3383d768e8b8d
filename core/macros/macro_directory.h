#pragma once
// The macros stored in the mouse. They lie back to back at the start of the
// 656-byte macro block (image 496..1151), each a 16-byte name and its macro
// bytes, in at most 512 bytes (image 496..1007). A button plays one through
// a macro code holding the image offset of its first event byte.
// The block's bytes behind the area (image 1008..1151, the controller-LED
// block first) belong to others: nothing here ever changes them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/image/image_layout.h"
#include "core/macros/macro_name.h"
#include "core/macros/pc_macro_library.h"

namespace qmtr::macros {

inline constexpr std::size_t kStoredMacroCount = 15;
inline constexpr std::size_t kMacroAreaSize = image::kMacroArea.size;  // 512
inline constexpr std::size_t kMacroBlockSize = image::kMacroBlock.size;  // 656
// The address of the first stored macro: its first event byte's image offset.
inline constexpr std::uint16_t kFirstMacroAddress =
    static_cast<std::uint16_t>(image::kMacroArea.offset + kMacroNameSize);  // 512
inline constexpr std::size_t kShortestStoredRecord = kMacroNameSize + 1;  // a name and the end byte
inline constexpr std::uint8_t kErasedByte = 0xFF;

using MacroBlock = std::array<std::uint8_t, kMacroBlockSize>;

struct StoredMacro {
  std::uint16_t address = 0;
  std::uint16_t length = 0;  // 16 + macro bytes; 0 for a free entry
  MacroName name{};
  MacroBody body{};

  bool inUse() const { return length != 0; }
  std::string displayName() const { return DecodeMacroName(name); }
  // The macro bytes, end byte included.
  std::span<const std::uint8_t> macroBytes() const;
};

struct MacroDirectory {
  std::array<StoredMacro, kStoredMacroCount> entries{};
  std::uint16_t totalLength = 0;

  std::size_t count() const;
  bool full() const { return count() >= kStoredMacroCount; }
  // The stored macros' names, in the mouse's order.
  std::vector<std::string> names() const;
  std::optional<std::size_t> findByStoredName(const MacroName& name) const;
  // The entry a macro code's address names (the last when several do).
  std::optional<std::size_t> entryAt(std::uint16_t address) const;
};

// The directory walk of `rereadStoredMacros` over a macro block. Only
// the 512-byte area is walked: a record that does not end inside it ends
// the directory, so bytes behind the area never pass for a macro.
MacroDirectory BuildMacroDirectory(std::span<const std::uint8_t, kMacroBlockSize> block);

// The entries in use packed back to back from the start
// of the block, the rest of the area zeroed, addresses and total updated.
// Block bytes 512..655 are not touched.
void packMacroDirectory(MacroDirectory& directory, std::span<std::uint8_t, kMacroBlockSize> block);

// The sum of the fifteen lengths (stored in the directory too).
std::size_t storedMacrosLength(MacroDirectory& directory);

}  // namespace qmtr::macros
