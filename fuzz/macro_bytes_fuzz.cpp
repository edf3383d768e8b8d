// Any bytes as a macro: measuring and decoding never read past them, and
// what decoding makes encodes back into a macro that measures whole and
// decodes to the same lines. Any text as an event line is read safely.
#include <cstdint>
#include <span>
#include <string>

#include "core/macros/event_lines.h"
#include "core/macros/macro_bytes.h"
#include "core/macros/macro_codec.h"
#include "core/macros/macro_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr::macros;
  const std::span<const std::uint8_t> bytes(data, size);

  const auto length = MeasureMacro(bytes);
  if (length && (*length > bytes.size() || *length > kMacroBodySize)) __builtin_trap();
  const auto decoded = DecodeMacroBytes(bytes.first(length.value_or(bytes.size())));
  if (decoded.lines.empty()) __builtin_trap();

  const auto encoded = EncodeMacroLines(decoded.lines, decoded.releaseMode.value_or(ReleaseMode{}));
  if (MeasureMacro(encoded, encoded.size()) != encoded.size()) __builtin_trap();
  if (DecodeMacroBytes(encoded).lines != decoded.lines) __builtin_trap();
  for (const auto& line : decoded.lines) {
    if (line != decoded.lines.front() && checkEventLine(line)) __builtin_trap();
    (void)MacroListItemText(line);
  }

  const std::string text(bytes.begin(), bytes.end());
  (void)lineBytes(text);
  (void)MacroListItemText(text);
  (void)lineName(text);
  if (!checkEventLine(text) && lineBytes(text).empty()) __builtin_trap();
  if (size >= kMacroNameSize) (void)DecodeMacroName(bytes.first<kMacroNameSize>());
  if (const auto name = MacroNameStrToUnicode(text)) {
    if (DecodeMacroName(*name) != text) __builtin_trap();
  }
  return 0;
}
