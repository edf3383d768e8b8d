// mode office|game|third: what the window's mode buttons write
#include <array>
#include <cstdio>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/shell/mode_switch.h"

namespace qmtr::cli {

namespace {

// Switches the mouse between its office, game and third modes while keeping the colour it holds.
// The registered callback passes the MODE word to switchMode, which looks it up in kModes and
// connects. It then builds the switch inputs from the device image, the current colour and the
// session's general settings and writes them through shell::switchMode. On success it prints the
// mode name and the first user byte of the image in hex.
struct ModeName {
  std::string_view name;
  shell::MouseMode mode;
};
constexpr std::array kModes{ModeName{"office", shell::MouseMode::Office}, ModeName{"game", shell::MouseMode::Game},
                            ModeName{"third", shell::MouseMode::Third}};

void switchMode(CliContext& context, const std::string& name) {
  // The match is exact, so "Game" with a capital ends with a usage error before any connection is
  // made.
  const auto* found = std::ranges::find(kModes, name, &ModeName::name);
  if (found == kModes.end()) return context.finish(Outcome::failure(OutcomeKind::Usage, "mode takes office, game or third"));
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto& connection = context.connection();
  // The colour the mouse holds now, as the window keeps it between switches.
  const shell::ProfileColour colour(connection);
  const auto& general = context.session().general();
  const auto inputs = shell::currentModeSwitchInputs(context.image(), found->mode, colour.entry(),
                                                     general.buttonEffect, general.gunDisplay);
  if (const auto result = shell::switchMode(connection, inputs); !result) {
    // A link that is not open is reported as no mouse; any other link error as a failed transfer.
    const auto kind = result.error() == device::LinkError::NotOpen ? OutcomeKind::NoMouse : OutcomeKind::TransferFailed;
    return context.finish(Outcome::failure(kind, "The mode was not written to the mouse: " + std::string(result.message())));
  }
  // Three chars hold two hex digits and the terminator; %02X pads, so 5 prints as 05.
  char modeByte[3];
  std::snprintf(modeByte, sizeof modeByte, "%02X", context.image().user[0]);
  context.print({{"mode", found->name}, {"modeByte", modeByte}},
                "mode: " + std::string(found->name) + " (byte 164 = " + modeByte + ")");
  context.finish(Outcome::done());
}

}  // namespace

void addModeCommand(CLI::App& app, CliContext& context);
const CommandRegistration registration{35, addModeCommand};

void addModeCommand(CLI::App& app, CliContext& context) {
  auto name = std::make_shared<std::string>();
  auto* mode = app.add_subcommand("mode", "switch the mouse to office, game or third mode (its colour kept)");
  mode->add_option("MODE", *name, "office, game or third")->required();
  // name is shared into the callback so the string CLI11 fills outlives this function.
  mode->callback([&context, name] { switchMode(context, *name); });
}

}  // namespace qmtr::cli
