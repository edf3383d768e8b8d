/*
 * Shared pieces for the settings commands: outcome builders, operand parsers, a `SettingsRun`
 * holding the layout settings, languages, DPI table and session, and a start/report pair.
 * `startSettingsRun` prepares the context, builds the run, checks the arguments against it and
 * only then connects. `reportSettings` prints the changed part only on success and always finishes
 * the run.
 */
#include "cli/settings_run.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "cli/settings_output.h"

namespace qmtr::cli {

Outcome usage(std::string text) { return Outcome::failure(OutcomeKind::Usage, std::move(text)); }

Outcome refused(std::string text) { return Outcome::failure(OutcomeKind::Refused, std::move(text)); }

Outcome linkOutcome(device::LinkResult result, std::string_view what) {
  if (result) return Outcome::done();
  // `NotOpen` maps to NoMouse; every other link error maps to TransferFailed.
  const auto kind = result.error() == device::LinkError::NotOpen ? OutcomeKind::NoMouse : OutcomeKind::TransferFailed;
  return Outcome::failure(kind, "Could not write " + std::string(what) + ": " + std::string(result.message()) + ".");
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  // `from_chars` accepts a leading minus for int, so "-3" parses, while "12x" and "" do not.
  if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != end) return std::nullopt;
  return value;
}

std::optional<shell::Rgb> parseColour(std::string_view text) {
  if (text.starts_with('#')) text.remove_prefix(1);
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value, 16);
  // The length is checked after stripping '#': "#FF8000" gives 0xFF8000, which splits into {255,
  // 128, 0}.
  if (text.size() != 6 || parsed.ec != std::errc{} || parsed.ptr != end) return std::nullopt;
  return shell::Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8 & 0xFF),
                    static_cast<std::uint8_t>(value & 0xFF)};
}

std::optional<long long> parseClampedCount(std::string_view text) {
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  long long value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  // With only digits allowed, the sole possible error is overflow, so "99999999999999999999"
  // becomes the long long maximum and the operation clamps it.
  return parsed.ec == std::errc::result_out_of_range ? std::numeric_limits<long long>::max() : value;
}

SettingsRun::SettingsRun(CliContext& context) {
  // When no layout section loads, `general` keeps its default values.
  if (const auto layout = shell::LayoutSection::loadGeneral()) general = shell::readGeneralSettings(*layout);
  auto load = shell::Languages::loadBuiltIn();
  if (load.languages) {
    languages = std::move(load.languages);
    // The DPI table is built only when the languages load; otherwise the session gets a
    // default-constructed table.
    values = settings::DpiValueTable(languages->table(1), general.dpiCount);
  }
  session = std::make_unique<settings::SettingsSession>(context.connection(), values, general);
}

Outcome startSettingsRun(CliContext& context, std::unique_ptr<SettingsRun>& run, const ArgumentCheck& check) {
  if (auto ready = context.prepare(); !ready.ok()) return ready;
  run = std::make_unique<SettingsRun>(context);
  if (check) {
    // The check may inspect the run's general settings and DPI table, which is why the run is
    // built before it.
    if (auto problem = check(*run)) return usage(*problem);
  }
  return context.connect(true);
}

void reportSettings(CliContext& context, const std::string& part, const Outcome& outcome, const Json& extra) {
  if (outcome.ok()) {
    auto json = settingsPart(context, part);
    // `update` lets `extra` overwrite any key of the same name in the part.
    if (extra.is_object()) json.update(extra);
    context.print(json, settingsText(json, part));
  }
  context.finish(outcome);
}

}  // namespace qmtr::cli
