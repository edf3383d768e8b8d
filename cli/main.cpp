// qmtrctl: every operation of the configuration program, from the shell.
#include <iostream>

#include <algorithm>

#include "cli/cli_context.h"
#include "cli/command_reference.h"
#include "cli/command_registry.h"

int main(int argc, char** argv) {
  qmtr::cli::CliContext context;
  CLI::App app{"qmtrctl: configure a QMTR725x 005A gaming mouse"};
  // Exactly one command must be given.
  app.require_subcommand(1);
  auto& options = context.options;
  auto* simulate = app.add_option("--simulate", options.simulateState,
                                  "use the simulated mouse; its image comes from STATE.bin and is saved back")
                       ->expected(0, 1)
                       ->type_name("STATE.bin");
  app.add_option("--sim", options.simSettings,
                 "simulated-mouse behaviour (repeatable): interface=i2c|rv914|<byte> state=<byte> "
                 "signature=<byte> unplug-after=<reports> fail-send=<n> fail-answer=<n> latency-us=<n>")
      ->type_name("KEY=VALUE");
  app.add_option("--device", options.device, "look for this id pair instead of the default image's")
      ->type_name("VID:PID");
  app.add_option("--trace", options.traceFile, "append every report exchanged to FILE")->type_name("FILE");
  app.add_flag("--json", options.json, "machine-readable output");
  app.add_option("--data-folder", options.dataFolder, "where backups are kept (default: the user's data folder)")
      ->type_name("DIR");

  auto families = qmtr::cli::registeredCommands();
  // Families are sorted by their order number, so subcommands are added in a fixed order whatever
  // order the registry returns them in.
  std::ranges::sort(families, {}, &std::pair<int, qmtr::cli::CommandAdder>::first);
  for (const auto& [order, add] : families) add(app, context);

  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // The reference is answered before parsing: an understood request goes to stdout with status 0,
  // anything else to stderr with the Usage status.
  if (const auto reference = qmtr::cli::referenceRequested(arguments, app, QMTR_VERSION)) {
    (reference->understood ? std::cout : std::cerr) << reference->text;
    return reference->understood ? 0 : static_cast<int>(qmtr::OutcomeKind::Usage);
  }

  // Set before parsing because the command callbacks run inside `parse`.
  options.simulateOption = simulate;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // `app.exit` prints the help or the error; only help gives status 0.
    const int status = app.exit(error);
    return status == 0 ? 0 : static_cast<int>(qmtr::OutcomeKind::Usage);
  }
  // A failed teardown is reported only when the command itself succeeded, so an earlier failure's
  // status stands.
  if (const auto saved = context.tearDown(); !saved.ok() && context.exitStatus == 0) {
    context.finish(saved);
  }
  return context.exitStatus;
}
