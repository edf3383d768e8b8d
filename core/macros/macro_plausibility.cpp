/*
 * Judges whether imported bytes hold macros by checking the name and body of each in-use macro,
 * for a library's records and for a mouse block's directory entries. A problem comes back as text
 * prefixed with the record or entry index, and the first one found ends the check.
 */
#include "core/macros/macro_plausibility.h"

#include <algorithm>

#include "core/macros/macro_bytes.h"

namespace qmtr::macros {

namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;

}  // namespace

std::optional<std::string> macroProblem(std::span<const std::uint8_t, kMacroNameSize> name,
                                        std::span<const std::uint8_t> body) {
  // Written back from its text, a real name gives the same 16 bytes: this
  // catches broken surrogates, units behind the first zero unit and NULs.
  const auto text = DecodeMacroName(name);
  const auto stored = MacroNameStrToUnicode(text);
  if (!stored || !std::ranges::equal(*stored, name) ||
      std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < kFirstPrintable; })) {
    return std::string("its name is not a macro name");
  }
  const auto length = MeasureMacro(body, body.size());
  // The measured length must end on the end byte, and a body that MeasureMacro cannot finish
  // inside its room is refused as well.
  if (!length || body[*length - 1] != event::kEnd) return "\"" + text + "\" does not end like a macro";
  return std::nullopt;
}

std::optional<std::string> libraryFileProblem(std::span<const std::uint8_t, kLibraryFileSize> bytes) {
  const auto library = PcMacroLibrary::fromBytes(bytes);
  for (std::size_t i = 0; i < library.records.size(); ++i) {
    const auto& record = library.records[i];
    if (!record.inUse()) continue;
    if (auto problem = macroProblem(record.name, record.body)) {
      return "record " + std::to_string(i) + ": " + *problem;
    }
  }
  return std::nullopt;
}

std::optional<std::string> macroBlockProblem(std::span<const std::uint8_t, kMacroBlockSize> block) {
  const auto directory = BuildMacroDirectory(block);
  std::size_t position = 0;
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const auto& entry = directory.entries[i];
    // Entries are read in order up to the first unused one, and position sums their lengths to
    // find where the used area stops.
    if (!entry.inUse()) break;
    if (auto problem = macroProblem(entry.name, entry.macroBytes())) {
      return "stored macro " + std::to_string(i) + ": " + *problem;
    }
    position += entry.length;
  }
  const auto rest = block.first<kMacroAreaSize>().subspan(position);
  // Everything from that position to the end of the area must be 0 or the erased byte.
  const bool empty = std::ranges::all_of(rest, [](std::uint8_t b) { return b == 0 || b == kErasedByte; });
  if (!empty) return std::string("the macro area holds bytes behind its last macro that are no macro");
  return std::nullopt;
}

}  // namespace qmtr::macros
