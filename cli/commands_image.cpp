// save, load, defaults, backups
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/image/profile_file.h"
#include "core/wholeimage/profile_transfer.h"
#include "core/wholeimage/restore.h"

namespace qmtr::cli {

namespace {

// Registers the save, load, recover, defaults and backups subcommands, which act on the mouse's
// whole image. Each handler first checks what it can without the mouse, such as a file name, a
// profile file, a backup choice or the WHICH word. Only then does it connect and pass the work to
// a wholeimage routine, whose outcome goes through report. Any failing step ends the command
// through context.finish, and no later step runs. The FILE, BACKUP and WHICH operands all write
// into one shared string, and each callback reads the value its own subcommand's option put there.
void report(CliContext& context, const Outcome& outcome) {
  if (outcome.ok()) context.print({{"result", outcome.message}}, outcome.message);
  context.finish(outcome);
}

// The last path component must be a real name, so "profiles/" (empty filename), "." and ".." fail
// as usage errors before any connection is made.
void save(CliContext& context, const std::string& file) {
  // Without a name of its own the file would be a hidden ".bin" in some folder.
  const auto name = std::filesystem::path(file).filename();
  if (name.empty() || name == "." || name == "..") {
    return context.finish(Outcome::failure(OutcomeKind::Usage, "save FILE: FILE needs a file name, not \"" + file + "\""));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  report(context, wholeimage::SaveProfile(context.connection(), file));
}

// The order is: read the file, prepare, check loadability against the mouse, connect, then write.
// With force the loadability check is skipped, and LoadProfile gets LoadCheck::Force instead of
// Plausible.
void load(CliContext& context, const std::string& file, bool force) {
  // Check the file before touching the mouse, so a bad file costs nothing.
  const auto checked = image::readProfileFile(file);
  if (!checked.outcome.ok()) return context.finish(checked.outcome);
  // prepare comes before the connection's imageExpectations are read for the loadability check;
  // the full connect waits until the file has passed.
  if (auto ready = context.prepare(); !ready.ok()) return context.finish(ready);
  if (!force) {
    const auto loadable = image::checkLoadable(checked.image, context.connection().imageExpectations(), file);
    if (!loadable.ok()) return context.finish(loadable);
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  report(context, wholeimage::LoadProfile(context.connection(), context.backups(), file,
                                     force ? wholeimage::LoadCheck::Force : wholeimage::LoadCheck::Plausible));
}

// For a mouse a write that stopped part-way left refused or broken: its
// device answer and id pair are right, but its identity block or sections
// are not. Writes the chosen (or newest good) backup back whole.
void recover(CliContext& context, const std::string& file, bool confirmed) {
  if (auto ready = context.prepare(); !ready.ok()) return context.finish(ready);
  auto& connection = context.connection();
  // An empty string means no BACKUP operand was given, so the newest backup that newestGoodBackup
  // finds acceptable under the mouse's imageExpectations is used.
  std::filesystem::path chosen = file;
  if (chosen.empty()) {
    const auto newest = wholeimage::newestGoodBackup(context.backups(), connection.imageExpectations());
    if (!newest) {
      return context.finish(Outcome::failure(
          OutcomeKind::BadFile, "No backup in " + context.backups().folder().string() +
                                    " is one the mouse can take; name a profile file to write instead."));
    }
    chosen = *newest;
  }
  // The file is read and checked whether it was named or picked automatically, so both paths meet
  // the same readProfileFile and checkLoadable rules.
  const auto backup = image::readProfileFile(chosen);
  if (!backup.outcome.ok()) return context.finish(backup.outcome);
  if (auto loadable = image::checkLoadable(backup.image, connection.imageExpectations(), chosen); !loadable.ok()) {
    return context.finish(loadable);
  }
  // A failed connect(false) is tolerated only when identification reports IdentityRefused, the
  // refused-after-a-broken-write case this command serves; any other connection failure ends the
  // command.
  if (auto outcome = context.connect(false); !outcome.ok()) {
    const auto refusedForIdentity = context.identification() &&
                                    context.identification()->outcome == device::Identification::IdentityRefused;
    if (!refusedForIdentity) return context.finish(outcome);
  }
  // With --yes no question is asked. A declined prompt ends as a usage error that names the file
  // that would have been written.
  if (!confirmed && !userConfirms("Write " + chosen.string() + " to the mouse, replacing everything it holds now?")) {
    return context.finish(Outcome::failure(OutcomeKind::Usage,
                                           "recover replaces everything the mouse holds: add --yes to go ahead "
                                           "(it would write " + chosen.string() + ")."));
  }
  report(context, wholeimage::recoverFromBackup(connection, context.backups(), backup.image, chosen));
}

// WHICH must be exactly "1", "2", "3" or "templates". A digit becomes its number through which[0]
// - '0', so "2" asks restoreDefaultImage for default 2. Checking happens before connecting.
void defaults(CliContext& context, const std::string& which) {
  const bool templates = which == "templates";
  if (!templates && which != "1" && which != "2" && which != "3") {
    return context.finish(Outcome::failure(OutcomeKind::Usage, "defaults takes 1, 2, 3 or templates"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  report(context, templates ? wholeimage::restoreTemplateImage(context.connection(), context.backups())
                            : wholeimage::restoreDefaultImage(context.connection(), context.backups(),
                                                             which[0] - '0'));
}

// Uses prepare, not connect. The list prints as a JSON array of paths, or as one path per text
// line, with a hint line when there are none.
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

// Declared ahead so the namespace-scope registration object can name the function before its
// definition.
void addImageCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{20, addImageCommands};

void addImageCommands(CLI::App& app, CliContext& context) {
  // The shared_ptr keeps the operand string alive after this function returns, because each
  // callback captures a copy of the pointer.
  auto file = std::make_shared<std::string>();
  auto* saveCommand = app.add_subcommand("save", "save the mouse's image to a profile file");
  saveCommand->add_option("FILE", *file)->required();
  saveCommand->callback([&context, file] { save(context, *file); });
  auto force = std::make_shared<bool>(false);
  auto* loadCommand = app.add_subcommand("load", "write a profile file to the mouse (a backup is kept)");
  loadCommand->add_option("FILE", *file)->required();
  loadCommand->add_flag("--force", *force,
                        "write a file even when the mouse would not accept it afterwards (bad checks, "
                        "another id pair or identity)");
  loadCommand->callback([&context, file, force] { load(context, *file, *force); });
  auto yes = std::make_shared<bool>(false);
  auto* recoverCommand = app.add_subcommand(
      "recover", "write a backup (default: the newest one the mouse can take) back whole, also to a mouse "
                 "refused after a write that stopped part-way");
  // BACKUP is not required here, unlike the other operands, so leaving it out keeps the string
  // empty and recover picks a backup itself.
  recoverCommand->add_option("BACKUP", *file, "a backup or profile file");
  recoverCommand->add_flag("--yes,-y", *yes, "do not ask before replacing what the mouse holds");
  recoverCommand->callback([&context, file, yes] { recover(context, *file, *yes); });
  auto* defaultsCommand = app.add_subcommand("defaults", "restore default 1, 2, 3, or the templates");
  defaultsCommand->add_option("WHICH", *file)->required();
  defaultsCommand->callback([&context, file] { defaults(context, *file); });
  auto* backups = app.add_subcommand("backups", "the images kept before whole-image writes (newest first); "
                                                "write one back with: recover FILE");
  backups->callback([&context] { listBackups(context); });
}

}  // namespace qmtr::cli
