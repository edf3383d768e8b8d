// save, load, defaults, backups
#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/image/profile_file.h"
#include "core/image/restore.h"

namespace qmtr::cli {

namespace {

void report(CliContext& context, const Outcome& outcome) {
  if (outcome.ok()) context.print({{"result", outcome.message}}, outcome.message);
  context.finish(outcome);
}

void save(CliContext& context, const std::string& file) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  report(context, image::SaveProfile(context.connection(), file));
}

void load(CliContext& context, const std::string& file) {
  // Check the file before touching the mouse, so a bad file costs nothing.
  const auto checked = image::readProfileFile(file);
  if (!checked.outcome.ok()) return context.finish(checked.outcome);
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  report(context, image::LoadProfile(context.connection(), context.backups(), file));
}

void defaults(CliContext& context, const std::string& which) {
  const bool templates = which == "templates";
  if (!templates && which != "1" && which != "2" && which != "3") {
    return context.finish(Outcome::failure(OutcomeKind::Usage, "defaults takes 1, 2, 3 or templates"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  report(context, templates ? image::TLDefaultParameter(context.connection(), context.backups())
                            : image::DefaultParameterConfirm(context.connection(), context.backups(),
                                                             which[0] - '0'));
}

void listBackups(CliContext& context) {
  if (auto ready = context.prepare(); !ready.ok()) return context.finish(ready);
  Json list = Json::array();
  std::string text;
  for (const auto& path : context.backups().list()) {
    list.push_back(path.string());
    text += path.string() + "\n";
  }
  if (list.empty()) text = "No backups yet; one is kept before each whole-image write.\n";
  context.print(list, text);
}

}  // namespace

void addImageCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{20, addImageCommands};

void addImageCommands(CLI::App& app, CliContext& context) {
  auto file = std::make_shared<std::string>();
  auto* saveCommand = app.add_subcommand("save", "save the mouse's image to a profile file");
  saveCommand->add_option("FILE", *file)->required();
  saveCommand->callback([&context, file] { save(context, *file); });
  auto* loadCommand = app.add_subcommand("load", "write a profile file to the mouse (a backup is kept)");
  loadCommand->add_option("FILE", *file)->required();
  loadCommand->callback([&context, file] { load(context, *file); });
  auto* defaultsCommand = app.add_subcommand("defaults", "restore default 1, 2, 3, or the templates");
  defaultsCommand->add_option("WHICH", *file)->required();
  defaultsCommand->callback([&context, file] { defaults(context, *file); });
  auto* backups = app.add_subcommand("backups", "the images kept before whole-image writes (newest first); "
                                                "restore one with: load FILE");
  backups->callback([&context] { listBackups(context); });
}

}  // namespace qmtr::cli
