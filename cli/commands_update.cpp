// update FILE: the update page's Program, with the same check of the file
#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/update/patch_update.h"

namespace qmtr::cli {

namespace {

void programUpdate(CliContext& context, const std::string& file) {
  update::PatchUpdate update;
  // The file is checked before the mouse is touched: a refused file costs nothing.
  if (auto loaded = update.loadFile(file); !loaded.ok()) return context.finish(loaded);
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const auto outcome = update.program(context.connection(), context.backups());
  if (outcome.ok()) context.print({{"result", outcome.message}}, outcome.message);
  context.finish(outcome);
}

}  // namespace

void addUpdateCommand(CLI::App& app, CliContext& context);
const CommandRegistration registration{36, addUpdateCommand};

void addUpdateCommand(CLI::App& app, CliContext& context) {
  auto file = std::make_shared<std::string>();
  auto* command = app.add_subcommand("update", "program the patch header of an update file (a backup is kept)");
  command->add_option("FILE", *file)->required();
  command->callback([&context, file] { programUpdate(context, *file); });
}

}  // namespace qmtr::cli
