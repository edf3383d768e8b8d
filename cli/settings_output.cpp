/*
 * Each call decodes the working image's data buffer into the settings model and converts it to
 * JSON, and `settingsText` renders one path of it as indented "setting: words" lines.
 */
#include "cli/settings_output.h"

#include "core/model/mouse_settings.h"

namespace qmtr::cli {

Json settingsJson(CliContext& context) { return model::toJson(model::decode(context.image().dataBuf)); }

Json settingsPart(CliContext& context, const std::string& part) { return settingsJson(context)[part]; }

std::string settingsText(const Json& json, const std::string& path, const std::string& indent) {
  std::string text;
  for (const auto& [setting, words] : model::settingLines(json, path)) text += indent + setting + ": " + words + "\n";
  return text;
}

}  // namespace qmtr::cli
