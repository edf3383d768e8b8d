// dpi, rate, sensor, pointer: the advanced and engineer settings, each
// sending what the matching control of the window sends.
#include <algorithm>
#include <utility>

#include "cli/command_registry.h"
#include "cli/settings_run.h"
#include "core/shell/builtin_captions.h"

namespace qmtr::cli {

namespace {

// ---- show fields ------------------------------------------------------------

Json optionsJson(const SettingsRun& run) {
  Json options;
  auto& session = *run.session;
  for (const auto& field : settings::optionFields()) {
    // The report-rate field's shown item comes from the report-rate control's combo index. Every
    // other field uses the shown item from the options table.
    const int item = &field == &settings::reportRateField() ? session.reportRate().comboIndex()
                                                             : session.options().shownItem(field);
    // A negative item means nothing is shown and becomes JSON null. Otherwise the item's text is
    // stored under the field's name.
    options[std::string(field.name)] =
        item >= 0 ? Json(std::string(field.items[static_cast<std::size_t>(item)].text)) : Json(nullptr);
  }
  return options;
}

void report(CliContext& context, const Json& json, const Outcome& outcome) {
  // Nothing is printed on failure; only finish sees the outcome.
  if (outcome.ok()) context.print(json, jsonAsText(json));
  context.finish(outcome);
}

// ---- dpi ----------------------------------------------------------------------

std::optional<int> dpiIndex(const settings::DpiValueTable& values, std::string_view text) {
  // "index:N" picks table entry N directly and must satisfy 0 <= N < count. Any other text must
  // equal an entry's text exactly, so "1600" finds the entry whose text is "1600".
  if (text.starts_with("index:")) {
    const auto index = parseInt(text.substr(6));
    if (index && *index >= 0 && *index < values.count()) return index;
    return std::nullopt;
  }
  for (int i = 0; i < values.count(); ++i) {
    if (values.text(i) == text) return i;
  }
  return std::nullopt;
}

// Receives the run so that VALUE can be matched against that run's DPI table. Only count, set and
// colour are checked here. The level for set, current and colour is tested later, against the
// levels in use.
std::optional<std::string> dpiArgumentProblem(const std::string& action, const Args& args, const SettingsRun& run) {
  const auto level = parseInt(args.first);
  if (action == "count" && (!level || *level < 1 || *level > settings::kDpiLevels)) return "dpi count takes 1-8";
  if (action == "set" && !dpiIndex(run.values, args.second)) return "VALUE is a DPI value such as 1600, or index:N";
  if (action == "colour" && !parseColour(args.second)) return "the colour is RRGGBB in hexadecimal, e.g. FF8000";
  return std::nullopt;
}

void dpiCommand(CliContext& context, const std::string& action, const Args& args) {
  std::unique_ptr<SettingsRun> run;
  // Hands dpiArgumentProblem to startSettingsRun, so argument refusals come from the same place as
  // the run's own failures.
  const auto check = [&](const SettingsRun& settings) { return dpiArgumentProblem(action, args, settings); };
  if (auto outcome = startSettingsRun(context, run, check); !outcome.ok()) return context.finish(outcome);
  auto& dpi = run->session->dpi();
  const auto level = parseInt(args.first);
  // operatorTab chooses which flag makes a level count as in use: set tests operatorVisible, while
  // current and colour test enabled. A missing or out-of-range level is never in use.
  const auto levelInUse = [&](bool operatorTab) {
    return level && *level >= 1 && *level <= settings::kDpiLevels &&
           (operatorTab ? dpi.state().level(*level).operatorVisible : dpi.state().level(*level).enabled);
  };
  // The refusal names the level as typed, together with the level counter's current value.
  const auto notInUse = [&] {
    return Outcome::failure(OutcomeKind::Refused, "DPI level " + args.first + " is not in use (" +
                                                      std::to_string(dpi.state().levelCounter) + " levels are).");
  };
  Outcome outcome = Outcome::done();
  if (action == "count") {
    // The check has already held count's level to 1-8, so dereferencing it here is sound.
    outcome = linkOutcome(dpi.setLevelCount(*level), "the DPI level count");
  } else if (action == "set") {
    // The check has already matched VALUE, so this index is present.
    const auto index = dpiIndex(run->values, args.second);
    if (!levelInUse(true)) return context.finish(notInUse());
    // The current level is recorded before the write, so a change after a failure can be
    // recognised below.
    const int currentBefore = dpi.state().displayedCurrentLevel;
    outcome = linkOutcome(dpi.setDpiValue(*level, *index), "the DPI value");
    // The value went in, but stepping the current level back did not.
    if (!outcome.ok() && dpi.state().displayedCurrentLevel != currentBefore) {
      outcome.message = "The DPI value was written, but the current level could not be set back: the mouse is now on "
                        "DPI level " + std::to_string(dpi.state().displayedCurrentLevel) + ".";
    }
  } else if (action == "current") {
    if (!levelInUse(false)) return context.finish(notInUse());
    outcome = linkOutcome(dpi.setCurrentLevel(*level), "the current DPI level");
  } else if (action == "colour") {
    // The check has already parsed the colour successfully, so dereferencing it below is sound.
    const auto colour = parseColour(args.second);
    if (!levelInUse(false)) return context.finish(notInUse());
    outcome = linkOutcome(dpi.setLevelColour(*level, *colour), "the DPI colour");
  }
  // Every action, list included, ends here with its outcome. For list, that outcome is always
  // done.
  reportSettings(context, "dpi", outcome);
}

// ---- rate and sensor ------------------------------------------------------------

Json rateJson(const settings::ReportRateChange& change, const SettingsRun& run) {
  return {{"reportRate", run.session->reportRate().rememberedRate()},
          {"reconnected", change.reconnected}};
}

Outcome rateOutcome(const settings::ReportRateChange& change) {
  // A failed write is reported first. The reconnect result matters only when the write succeeded
  // and a reconnect took place.
  auto outcome = linkOutcome(change.write, "the report rate");
  if (outcome.ok() && change.reconnected) outcome = linkOutcome(change.reconnect, "the reconnect request");
  return outcome;
}

void rateCommand(CliContext& context, const std::string& rate) {
  // Input that fails to parse becomes 0 and is looked up like any number. Only values found in
  // kReportRates get past this line, and the check comes before any run starts.
  const auto found = std::ranges::find(settings::kReportRates, parseInt(rate).value_or(0));
  if (found == settings::kReportRates.end()) return context.finish(usage("rate takes 125, 250, 500 or 1000"));
  std::unique_ptr<SettingsRun> run;
  if (auto outcome = startSettingsRun(context, run); !outcome.ok()) return context.finish(outcome);
  const auto change = run->session->reportRate().setReportRate(*found);
  report(context, rateJson(change, *run), rateOutcome(change));
}

void sensorList(CliContext& context) {
  std::unique_ptr<SettingsRun> run;
  if (auto outcome = startSettingsRun(context, run); !outcome.ok()) return context.finish(outcome);
  // The shown values are gathered once, then read field by field in the loop below.
  const auto shown = optionsJson(*run);
  Json json = Json::array();
  std::string text;
  for (const auto& field : settings::optionFields()) {
    Json items = Json::array();
    std::string itemText;
    for (std::size_t i = 0; i < field.items.size(); ++i) {
      items.push_back(std::string(field.items[i].text));
      // Three items a, b and c give "0 a | 1 b | 2 c".
      itemText += (i ? " | " : "") + std::to_string(i) + " " + std::string(field.items[i].text);
    }
    // optionsJson filled an entry for every field, so null here means the field has no shown item.
    const auto& value = shown[std::string(field.name)];
    json.push_back({{"name", field.name}, {"caption", field.caption},
                    {"offset", field.offset}, {"value", value}, {"items", items}});
    text += std::string(field.name) + " = " + (value.is_null() ? "(none)" : value.get<std::string>()) + "    [" +
            itemText + "]\n";
  }
  context.print(json, text);
  context.finish(Outcome::done());
}

void sensorSet(CliContext& context, const Args& args) {
  // An unknown name is refused with the full list of field names, before any run starts.
  const auto* field = settings::findOptionField(args.first);
  if (!field) {
    std::string names;
    for (const auto& f : settings::optionFields()) names += " " + std::string(f.name);
    return context.finish(usage("unknown option " + args.first + "; one of:" + names));
  }
  const auto item = settings::findOptionItem(*field, args.second);
  // An item that doesn't match is refused before connecting.
  if (!item) return context.finish(usage("no item " + args.second + " for " + args.first + " (see: sensor list)"));
  std::unique_ptr<SettingsRun> run;
  if (auto outcome = startSettingsRun(context, run); !outcome.ok()) return context.finish(outcome);
  Json json{{"option", field->name}, {"value", std::string(field->items[static_cast<std::size_t>(*item)].text)}};
  // The report-rate field is not written through the options. It goes through the report-rate
  // control, which may reconnect the mouse.
  if (field == &settings::reportRateField()) {
    // The item's position selects the rate, so item i sets kReportRates[i]. at() throws if the
    // item lies beyond the table.
    const auto change = run->session->reportRate().setReportRate(settings::kReportRates.at(static_cast<std::size_t>(*item)));
    json["reconnected"] = change.reconnected;
    return report(context, json, rateOutcome(change));
  }
  const auto change = run->session->options().change(*field, *item);
  // The LED key status is added only when the change reports one.
  if (change.ledKeyStatus) json["ledKeyStatus"] = *change.ledKeyStatus == settings::LedKeyStatus::ATech ? "A-Tech" : "RGB";
  // A failure message names the field that was being written.
  report(context, json, linkOutcome(change.link, std::string(field->name)));
}

// ---- pointer --------------------------------------------------------------------

struct PointerOptions {
  // An empty store path means the default path is used.
  std::string store;
  bool noApply = false;
};

Json pointerJson(const settings::PointerSettings& pointer) {
  const auto& state = pointer.state();
  return {{"speed", state.speedPosition},
          {"sensitivity", state.sensitivity},
          {"precision", state.precisionOn},
          {"doubleClick", state.doubleClickPosition},
          {"doubleClickTime", state.doubleClickTime},
          {"wheel", state.wheelSelection},
          {"oneScreen", state.oneScreenScroll},
          {"wheelLines", state.wheelLines}};
}

// Why ARGUMENT does not fit the pointer ACTION; nothing when it does.
std::optional<std::string> pointerArgumentProblem(const std::string& action, const std::string& argument) {
  if (action == "speed" || action == "double-click" || action == "wheel") {
    const auto position = parseInt(argument);
    // Positions run from 1 to kPointerPositions. The message's 1-11 matches the subcommands' help
    // text.
    if (!position || *position < 1 || *position > settings::kPointerPositions) {
      return "pointer " + action + " takes a slider position 1-11";
    }
  } else if (action == "precision" || action == "one-screen") {
    // Only the exact words "on" and "off" are accepted.
    if (argument != "on" && argument != "off") return "pointer " + action + " takes on or off";
  }
  // show and any other action pass, since show is given an empty argument.
  return std::nullopt;
}

void pointerCommand(CliContext& context, const std::string& action, const std::string& argument,
                    const PointerOptions& options) {
  // The arguments come first: a mistyped command leaves no file behind.
  if (auto problem = pointerArgumentProblem(action, argument)) return context.finish(usage(*problem));
  // The store is opened only after the arguments pass, and it is opened from --store when that was
  // given.
  settings::FilePointerStore store(options.store.empty() ? settings::FilePointerStore::defaultPath()
                                                         : std::filesystem::path(options.store));
  // Zeros shown for a store that could not be read would look like settings.
  if (auto problem = store.problem()) return context.finish(Outcome::failure(OutcomeKind::BadFile, *problem));
  // With --no-apply, an unavailable applier carrying that note is used. Otherwise the desktop
  // applier is used.
  auto applier = options.noApply ? settings::makeUnavailablePointerApplier("not applied (--no-apply)")
                                 : settings::makeDesktopPointerApplier();
  // Any error here stops the command before the settings are read or changed.
  if (auto error = settings::seedEmptyPointerStore(store, *applier)) {
    return context.finish(Outcome::failure(OutcomeKind::BadFile, *error));
  }
  settings::PointerSettings pointer(store, *applier);
  // The state is read before any change, so the wheel refusal and the output both reflect what is
  // stored.
  pointer.refresh();
  std::optional<settings::PointerChange> change;
  if (action == "speed" || action == "double-click" || action == "wheel") {
    // A wheel position is refused while one-screen scrolling is on, and nothing is written.
    if (action == "wheel" && pointer.state().oneScreenScroll) {
      return context.finish(Outcome::failure(OutcomeKind::Refused,
                                             "one-screen scrolling is on; turn it off first (pointer one-screen off)"));
    }
    const auto setting = action == "speed"          ? settings::PointerSetting::Speed
                         : action == "double-click" ? settings::PointerSetting::DoubleClick
                                                    : settings::PointerSetting::Wheel;
    // pointerArgumentProblem has already checked that the argument parses, so dereferencing it is
    // sound.
    change = pointer.setPointerStop(setting, *parseInt(argument));
  } else if (action == "precision" || action == "one-screen") {
    const bool on = argument == "on";
    // Asking for what is already set changes nothing and reports nothing applied.
    auto set = action == "precision" ? pointer.setPrecision(on) : pointer.setOneScreenScroll(on);
    // show never sets change, so its output carries no "applied" list.
    if (set.changed) change = std::move(set);
  }
  Json json = pointerJson(pointer);
  json["store"] = store.path().string();
  // The applier's description is reported, so the output shows whether the desktop was touched.
  json["desktop"] = applier->description();
  Outcome outcome = Outcome::done();
  if (change) {
    Json applied = Json::array();
    for (const auto& setting : change->applied) {
      applied.push_back({{"setting", setting.setting}, {"applied", setting.applied}, {"note", setting.note}});
    }
    json["applied"] = applied;
    // Only the first store error is reported. Because report prints only on success, a store error
    // also suppresses the JSON.
    if (!change->storeErrors.empty()) outcome = Outcome::failure(OutcomeKind::BadFile, change->storeErrors.front());
  }
  report(context, json, outcome);
}

}  // namespace

void addSettingsCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{50, addSettingsCommands};

void addSettingsCommands(CLI::App& app, CliContext& context) {
  // One Args object serves every subcommand here. Only the subcommand that runs reads it.
  auto args = std::make_shared<Args>();

  auto* dpi = app.add_subcommand("dpi", "DPI levels: list, count N, set LEVEL VALUE, current LEVEL, colour LEVEL RRGGBB");
  dpi->require_subcommand(1);
  // list takes no arguments and ignores args.
  dpi->add_subcommand("list", "levels in use, values, colours and the current level")->callback([&context, args] {
    dpiCommand(context, "list", *args);
  });
  auto* count = dpi->add_subcommand("count", "how many levels are in use, 1-8");
  count->add_option("N", args->first)->required();
  count->callback([&context, args] { dpiCommand(context, "count", *args); });
  auto* set = dpi->add_subcommand("set", "a level's value: a DPI value text (e.g. 1600) or index:N");
  set->add_option("LEVEL", args->first)->required();
  set->add_option("VALUE", args->second)->required();
  set->callback([&context, args] { dpiCommand(context, "set", *args); });
  auto* current = dpi->add_subcommand("current", "make a level current");
  current->add_option("LEVEL", args->first)->required();
  current->callback([&context, args] { dpiCommand(context, "current", *args); });
  auto* dpiColour = dpi->add_subcommand("colour", "a level's colour, as the colour dialog sets it");
  dpiColour->add_option("LEVEL", args->first)->required();
  dpiColour->add_option("RRGGBB", args->second)->required();
  dpiColour->callback([&context, args] { dpiCommand(context, "colour", *args); });

  // The rate command writes HZ into the same args->first used by the other commands.
  auto* rate = app.add_subcommand("rate", "report rate 125, 250, 500 or 1000 Hz (the mouse reconnects)");
  rate->add_option("HZ", args->first)->required();
  rate->callback([&context, args] { rateCommand(context, args->first); });

  auto* sensor = app.add_subcommand("sensor", "the controller's options: list, set NAME ITEM");
  sensor->require_subcommand(1);
  sensor->add_subcommand("list", "every option, its value and its items")->callback([&context] { sensorList(context); });
  auto* sensorSetCommand = sensor->add_subcommand("set", "set an option to an item (its text or index)");
  sensorSetCommand->add_option("NAME", args->first)->required();
  sensorSetCommand->add_option("ITEM", args->second)->required();
  sensorSetCommand->callback([&context, args] { sensorSet(context, *args); });

  // A separate object holds --store and --no-apply, which are given on pointer itself.
  auto pointerOptions = std::make_shared<PointerOptions>();
  auto* pointer = app.add_subcommand("pointer", "the desktop's pointer settings: show, speed, precision, "
                                                "double-click, wheel, one-screen (K = slider position 1-11)");
  pointer->require_subcommand(1);
  pointer->add_option("--store", pointerOptions->store, "the settings file (default: in the user's config folder)")
      ->type_name("FILE");
  pointer->add_flag("--no-apply", pointerOptions->noApply, "write the settings file only");
  pointer->add_subcommand("show", "the settings as stored")->callback([&context, pointerOptions] {
    pointerCommand(context, "show", "", *pointerOptions);
  });
  // Builds five subcommands in one loop. The two on/off commands get different help, and all five
  // bind VALUE to args->first.
  for (const auto* name : {"speed", "double-click", "wheel", "precision", "one-screen"}) {
    auto* command = pointer->add_subcommand(name, std::string(name) == "precision" || std::string(name) == "one-screen"
                                                      ? "on or off"
                                                      : "slider position 1-11");
    command->add_option("VALUE", args->first)->required();
    // The action is copied into a std::string, so each callback keeps its own name after the loop.
    command->callback([&context, args, pointerOptions, action = std::string(name)] {
      pointerCommand(context, action, args->first, *pointerOptions);
    });
  }

}

}  // namespace qmtr::cli
