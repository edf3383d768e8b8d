#pragma once
// What the settings command families share: a run's settings, opened on the
// mouse only once the arguments are known to be good, and how a change is
// reported.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_context.h"
#include "core/settings/settings_session.h"
#include "core/shell/language_table.h"

namespace qmtr::cli {

// The operands of one subcommand, in order.
struct Args {
  std::string first;
  std::string second;
  std::string third;
};

Outcome usage(std::string text);
Outcome refused(std::string text);
// A write's result in the run's words: no mouse, or the transfer failed.
Outcome linkOutcome(device::LinkResult result, std::string_view what);

std::optional<int> parseInt(std::string_view text);
// RRGGBB in hexadecimal, with or without a leading '#'.
std::optional<shell::Rgb> parseColour(std::string_view text);
// Like the window's edits: any count of digits, a number too large for the
// edit taken as its maximum by the operation.
std::optional<long long> parseClampedCount(std::string_view text);

// The settings of one run: built-in English texts and the built-in layout,
// as the window starts with them.
struct SettingsRun {
  shell::GeneralSettings general;
  std::optional<shell::Languages> languages;
  settings::DpiValueTable values;
  std::unique_ptr<settings::SettingsSession> session;

  explicit SettingsRun(CliContext& context);
};

// Why the arguments are wrong, as far as that shows without the mouse.
using ArgumentCheck = std::function<std::optional<std::string>(const SettingsRun&)>;

// Opens the mouse with the settings listening, so its read is decoded. The
// arguments are checked first: a mistyped command costs no frame.
Outcome startSettingsRun(CliContext& context, std::unique_ptr<SettingsRun>& run, const ArgumentCheck& check = {});

// After a change: the part as the working copy now holds it, in the settings
// file's form, with `extra` entries after it; nothing is printed for a change
// that failed.
void reportSettings(CliContext& context, const std::string& part, const Outcome& outcome, const Json& extra = {});

}  // namespace qmtr::cli
