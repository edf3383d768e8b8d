#pragma once
// What every macro command shares: its options, the library it works on, the
// macro it names, and how it reports. The `macro` family is split over
// commands_macro.cpp (the library as a whole) and commands_macro_events.cpp
// (recording and editing one macro's events).

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/cli_context.h"
#include "core/macros/library_file.h"
#include "core/macros/macro_result.h"
#include "core/macros/pc_macro_library.h"

namespace qmtr::cli {

inline constexpr std::size_t kLongestEventFile = 1 << 20;  // far more than any macro's lines
inline constexpr std::string_view kStandardInput = "-";

struct MacroOptions {
  std::string library;  // --library: overrides the library path for this call
  std::string name;
  std::string other;    // a second name or a file
  std::string file;
  std::string release;  // --release of `macro set`
  std::string delay;    // --delay of `macro record` and `macro insert`
  std::string replay;   // --from-replay of `macro record`
  unsigned seconds = 0; // --seconds of `macro record`; 0: until Ctrl+C or full
  std::string index;    // the event of `macro insert`, `edit-event`, `delete-event`
  std::string place;    // front|back of `macro insert`
};

void report(CliContext& context, const macros::MacroResult& result, Json json = {});
// The library this call works on, loaded (or, for a change, made) before
// anything else. Opened for a change, it stays locked until the store goes.
std::optional<macros::PcMacroStore> openLibrary(CliContext& context, const MacroOptions& options,
                                                macros::LibraryUse use = macros::LibraryUse::Change);
std::optional<std::size_t> findRecord(CliContext& context, const macros::PcMacroLibrary& library,
                                      const std::string& name);
// The macro's bytes as far as they are measured (all 256 when no end byte is found).
std::span<const std::uint8_t> recordBytes(const macros::MacroRecord& record);

using Action = void (*)(CliContext&, const MacroOptions&);
CLI::App* leaf(CLI::App& parent, CliContext& context, const std::shared_ptr<MacroOptions>& options,
               const char* name, const char* description, Action action);

// events, record, insert, edit-event, delete-event
void addMacroEventCommands(CLI::App& macro, CliContext& context, const std::shared_ptr<MacroOptions>& options);

}  // namespace qmtr::cli
