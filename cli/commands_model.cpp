// export, import, diff, validate: the mouse's settings as a readable JSON file
#include <filesystem>
#include <iostream>
#include <map>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/common/atomic_file.h"
#include "core/image/profile_file.h"
#include "core/model/settings_import.h"
#include "core/model/settings_json.h"
#include "core/wholeimage/profile_transfer.h"

namespace qmtr::cli {

namespace {

namespace fs = std::filesystem;
using model::MouseSettings;
using model::SettingProblem;

// A settings file is read whole; none comes near this.
constexpr std::size_t kLargestSettingsFile = 4 * 1024 * 1024;

// Moves the mouse's settings between the device, profile .bin files and JSON files, and compares
// or checks them. Sources load into a Loaded value: load picks the mouse for the word mouse, JSON
// for a .json extension, and a profile for any other name. A failed load carries its outcome and,
// for JSON, the problems found, which badFile turns into one message line each. export writes
// settings as JSON, diff flattens both sides to path-to-text maps, validate adds value checks for
// profiles, and import writes only when the encoded image differs from the mouse's.
struct Loaded {
  Outcome outcome;
  MouseSettings settings;
  std::vector<SettingProblem> problems;  // what made the file bad
};

// Only the extension decides, and case counts: "a.JSON" is read as a profile.
bool isJsonFile(const std::string& name) { return fs::path(name).extension() == ".json"; }

// One line per problem, "source: path message" when a path is set and "source: message" when it is
// empty.
std::string problemLines(const std::string& source, const std::vector<SettingProblem>& problems) {
  std::string text;
  for (const auto& problem : problems) {
    text += source + ": " + (problem.path.empty() ? "" : problem.path + " ") + problem.message + "\n";
  }
  return text;
}

// The last newline is dropped so the outcome message ends on the last problem; the problems are
// also kept for validate's JSON list.
Loaded badFile(const std::string& source, std::vector<SettingProblem> problems) {
  auto text = problemLines(source, problems);
  if (!text.empty()) text.pop_back();
  return {Outcome::failure(OutcomeKind::BadFile, text), {}, std::move(problems)};
}

Loaded loadJson(const std::string& name) {
  const auto file = readFileLimited(name, kLargestSettingsFile);
  // A read error becomes one problem with an empty path, so its line reads "name: error".
  if (!file.error.empty()) return badFile(name, {{"", file.error}});
  if (file.bytes.size() > kLargestSettingsFile) return badFile(name, {{"", "is too large for a settings file"}});
  auto read = model::fromJsonText(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
  if (!read.ok()) return badFile(name, std::move(read.problems));
  return {Outcome::done(), std::move(read.settings), {}};
}

Loaded loadProfile(const std::string& name) {
  const auto file = image::readProfileFile(name);
  // A profile failure carries no problems, so validate's JSON list is empty for it.
  if (!file.outcome.ok()) return {Outcome::failure(OutcomeKind::BadFile, file.outcome.message), {}, {}};
  return {Outcome::done(), model::decode(file.image), {}};
}

Loaded loadMouse(CliContext& context) {
  if (auto outcome = context.connect(true); !outcome.ok()) return {outcome, {}, {}};
  // Decodes the data buffer of the image the context holds once connected.
  return {Outcome::done(), model::decode(context.image().dataBuf), {}};
}

Loaded load(CliContext& context, const std::string& source) {
  if (source == "mouse") return loadMouse(context);
  return isJsonFile(source) ? loadJson(source) : loadProfile(source);
}

std::string jsonText(const model::SettingsJson& json) {
  // Indented by 2 spaces; invalid UTF-8 in strings is replaced instead of throwing, and a newline
  // ends the file.
  return json.dump(2, ' ', false, model::SettingsJson::error_handler_t::replace) + "\n";
}

void exportSettings(CliContext& context, const std::string& file, const std::string& from) {
  // Without --from the mouse is read; --from always reads a profile, even for a .json name.
  const auto loaded = from.empty() ? loadMouse(context) : loadProfile(from);
  if (!loaded.outcome.ok()) return context.finish(loaded.outcome);
  const auto text = jsonText(model::toJson(loaded.settings));
  // A returned error string means the write failed, and it is reported as a bad file.
  if (const auto error = writeFileAtomically(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                             text.size()))) {
    return context.finish(Outcome::failure(OutcomeKind::BadFile, "Could not write " + file + ": " + *error));
  }
  const auto message = "The settings of " + (from.empty() ? std::string("the mouse") : from) + " are in " + file + ".";
  context.print({{"result", message}, {"file", file}}, message);
}

void validate(CliContext& context, const std::string& file) {
  auto loaded = isJsonFile(file) ? loadJson(file) : loadProfile(file);
  if (loaded.outcome.ok() && !isJsonFile(file)) {
    // A profile file reads whatever its bytes are; its values must still be ones the mouse takes.
    if (auto problems = model::checkSettings(loaded.settings); !problems.empty()) {
      loaded = badFile(file, std::move(problems));
    }
  }
  if (!loaded.outcome.ok()) {
    // In JSON mode the problems are printed as data and the exit status is set directly instead of
    // through finish, so the list is the whole answer.
    if (context.options.json) {
      model::SettingsJson list = model::SettingsJson::array();
      for (const auto& problem : loaded.problems) list.push_back({{"path", problem.path}, {"problem", problem.message}});
      context.print({{"file", file}, {"valid", false}, {"problems", list}}, {});
      context.exitStatus = static_cast<int>(OutcomeKind::BadFile);
      return;
    }
    return context.finish(loaded.outcome);
  }
  context.print({{"file", file}, {"valid", true}, {"problems", model::SettingsJson::array()}}, file + ": valid");
}

// Flattens settings to a path-to-text map sorted by path, so diff compares each setting by its
// path.
std::map<std::string, std::string> settingsByPath(const MouseSettings& settings) {
  std::map<std::string, std::string> lines;
  for (auto& [path, words] : model::settingLines(model::toJson(settings))) lines[path] = std::move(words);
  return lines;
}

// A then B load from the mouse, a .json or a profile; a failing load ends the command before any
// comparing.
void diff(CliContext& context, const std::string& first, const std::string& second) {
  const auto a = load(context, first);
  if (!a.outcome.ok()) return context.finish(a.outcome);
  const auto b = load(context, second);
  if (!b.outcome.ok()) return context.finish(b.outcome);
  const auto left = settingsByPath(a.settings);
  const auto right = settingsByPath(b.settings);
  model::SettingsJson changes = model::SettingsJson::array();
  std::string text;
  // First pass: paths in A whose text differs in B, or which B lacks, shown as (none).
  for (const auto& [path, was] : left) {
    const auto now = right.count(path) != 0 ? right.at(path) : std::string("(none)");
    if (now == was) continue;
    changes.push_back({{"setting", path}, {"from", was}, {"to", now}});
    text += path + ": " + was + " -> " + now + "\n";
  }
  // Second pass adds the paths only B has, so each path appears once across both passes.
  for (const auto& [path, now] : right) {
    if (left.count(path) != 0) continue;
    changes.push_back({{"setting", path}, {"from", "(none)"}, {"to", now}});
    text += path + ": (none) -> " + now + "\n";
  }
  if (text.empty()) text = "The settings are the same.\n";
  context.print({{"same", changes.empty()}, {"changes", changes}}, text);
  // As diff(1) does: 1 says the two differ, which is an answer, not a failure.
  if (!changes.empty()) context.exitStatus = 1;
}

void importSettings(CliContext& context, const std::string& file) {
  // Check the file before touching the mouse, so a bad file costs nothing.
  const auto loaded = loadJson(file);
  if (!loaded.outcome.ok()) return context.finish(loaded.outcome);
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  // The encoding is built on the mouse's current buffer, and checkEncodable tests the settings
  // against that same buffer.
  const auto base = context.image().dataBuf;
  if (auto problems = model::checkEncodable(loaded.settings, base); !problems.empty()) {
    return context.finish(badFile(file, std::move(problems)).outcome);
  }
  const auto image = model::encode(loaded.settings, base);
  // Equal images mean nothing would change, so no write is attempted.
  if (image == base) {
    const std::string message = "The mouse already holds these settings; nothing was written.";
    return context.print({{"result", message}, {"written", false}, {"parts", model::SettingsJson::array()}}, message);
  }
  // writeSettings gets the settings themselves, not the image built above, along with the
  // context's backups.
  auto write = model::writeSettings(context.connection(), context.backups(), loaded.settings);
  // Success prints the written parts; finish then reports the outcome either way.
  if (write.outcome.ok()) {
    context.print({{"result", write.outcome.message}, {"written", write.written}, {"parts", write.parts}},
                  write.outcome.message);
  }
  context.finish(write.outcome);
}

}  // namespace

void addModelCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{25, addModelCommands};

void addModelCommands(CLI::App& app, CliContext& context) {
  // file and from are shared by the subcommands; only the one CLI11 runs reads them, so import,
  // diff and validate reuse file for their first argument.
  auto file = std::make_shared<std::string>();
  auto from = std::make_shared<std::string>();
  auto* exportCommand = app.add_subcommand("export", "the mouse's (or a profile file's) settings as a JSON file");
  exportCommand->add_option("FILE", *file, "the JSON file to write")->required();
  exportCommand->add_option("--from", *from, "read a profile .bin file instead of the mouse");
  exportCommand->callback([&context, file, from] { exportSettings(context, *file, *from); });
  auto* importCommand = app.add_subcommand(
      "import", "write a settings JSON file to the mouse: checked first, a backup kept, nothing written when "
                "the mouse already holds it");
  importCommand->add_option("FILE", *file)->required();
  importCommand->callback([&context, file] { importSettings(context, *file); });
  auto second = std::make_shared<std::string>();
  auto* diffCommand = app.add_subcommand(
      "diff", "the settings that differ between A and B (each \"mouse\", a profile .bin or a .json); "
              "exit 0 same, 1 different, 5 bad file");
  diffCommand->add_option("A", *file)->required();
  diffCommand->add_option("B", *second)->required();
  diffCommand->callback([&context, file, second] { diff(context, *file, *second); });
  auto* validateCommand = app.add_subcommand(
      "validate", "check a settings .json or a profile .bin; exit 5 with every problem listed");
  validateCommand->add_option("FILE", *file)->required();
  validateCommand->callback([&context, file] { validate(context, *file); });
}

}  // namespace qmtr::cli
