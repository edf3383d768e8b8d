/*
 * Shared helpers for the macro subcommands. `openLibrary` checks that the context is ready, picks
 * the library path and loads it into a `PcMacroStore`. `findRecord` looks a macro up by name,
 * `report` prints a result's message, and `leaf` binds a subcommand to its action. Each helper
 * that fails has already passed its outcome to `context.finish` when it returns an empty optional,
 * so callers simply return.
 */
#include "cli/macro_library_access.h"

#include "core/macros/library_operations.h"

namespace qmtr::cli {

void report(CliContext& context, const macros::MacroResult& result, Json json) {
  // Nothing is printed for a failed result, but `finish` runs either way so the exit status
  // follows the outcome.
  if (result.ok()) {
    json["result"] = result.outcome.message;
    context.print(json, result.outcome.message);
  }
  context.finish(result.outcome);
}

std::optional<macros::PcMacroStore> openLibrary(CliContext& context, const MacroOptions& options,
                                                macros::LibraryUse use) {
  if (auto ready = context.prepare(); !ready.ok()) {
    context.finish(ready);
    return std::nullopt;
  }
  auto& session = context.session();
  // An empty --library means the default path, built from the layout's macro folder and the
  // session's data folder.
  const auto path = options.library.empty()
                        ? macros::LibraryPath(session.general().macroFolder, session.dataFolder())
                        : std::filesystem::path(options.library);
  macros::PcMacroStore store(path);
  if (auto loaded = store.loadLibrary(use); !loaded.ok()) {
    context.finish(loaded.outcome);
    return std::nullopt;
  }
  return store;
}

std::optional<std::size_t> findRecord(CliContext& context, const macros::PcMacroLibrary& library,
                                      const std::string& name) {
  const auto record = library.findByName(name);
  if (!record) {
    context.finish(Outcome::failure(OutcomeKind::Refused, "The library holds no macro named \"" + name + "\"."));
  }
  return record;
}

// The macro's bytes as far as they are measured (all 256 when no end byte is found).
std::span<const std::uint8_t> recordBytes(const macros::MacroRecord& record) {
  return std::span(record.body).first(record.length().value_or(record.body.size()));
}

using Action = void (*)(CliContext&, const MacroOptions&);

CLI::App* leaf(CLI::App& parent, CliContext& context, const std::shared_ptr<MacroOptions>& options,
               const char* name, const char* description, Action action) {
  auto* command = parent.add_subcommand(name, description);
  command->fallthrough();  // --library may follow the command's own words
  // Every leaf shares one `MacroOptions` through the shared pointer, so the action reads whatever
  // the parse stored; `context` is captured by reference and must outlive the app.
  command->callback([&context, options, action] { action(context, *options); });
  return command;
}

}  // namespace qmtr::cli
