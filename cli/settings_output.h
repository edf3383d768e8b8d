#pragma once
// The settings as qmtrctl prints them: decoded from the working copy into
// the model, in the settings file's JSON form, so `show`, the commands that
// change a setting and `export` all say the same thing the same way.

#include <string>

#include "cli/cli_context.h"
#include "core/model/settings_json.h"

namespace qmtr::cli {

// The settings the working copy holds, whole.
Json settingsJson(CliContext& context);
// One part of it ("dpi", "lighting", ...).
Json settingsPart(CliContext& context, const std::string& part);
// Lines of words, "  dpi.levels[0].index: 3", each under `indent`.
std::string settingsText(const Json& json, const std::string& path = {}, const std::string& indent = {});

}  // namespace qmtr::cli
