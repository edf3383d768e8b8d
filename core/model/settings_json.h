#pragma once
// The settings as one stable JSON form, for backing up, sharing, editing and
// comparing configurations. The reader is strict: an unknown key, a wrong
// type or a value out of range is a problem named by its JSON path
// ("profiles[1].buttons[4].function", indices from 0), and every problem is
// collected rather than stopping at the first.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/mouse_settings.h"

namespace qmtr::model {

inline constexpr std::string_view kSettingsFormat = "qmtr-mouse-settings/1";

using SettingsJson = nlohmann::ordered_json;

SettingsJson toJson(const MouseSettings& settings);

struct SettingsFromJson {
  MouseSettings settings;  // only meaningful when there are no problems
  std::vector<SettingProblem> problems;
  bool ok() const { return problems.empty(); }
};

SettingsFromJson fromJson(const SettingsJson& json);

// Every setting of the JSON form (or of a part of it, under `path`) as one
// line of words, in the form's order: its path and its value, a button's
// code with what it does ("profiles[0].buttons[3]", "09010000 (DPI: +)").
// Mode lists and macro event lines stay whole.
using SettingLine = std::pair<std::string, std::string>;
std::vector<SettingLine> settingLines(const SettingsJson& json, const std::string& path = {});
// The text of a file: a syntax error is one problem at the root.
SettingsFromJson fromJsonText(std::string_view text);

}  // namespace qmtr::model
