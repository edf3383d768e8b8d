// fire, gun, fire-macro: the fire keys, the gun presets and the engineer's fire macro table
#include <cstdio>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/fire/fire_keys.h"
#include "core/fire/fire_macro_table.h"
#include "core/fire/game_mode.h"
#include "core/fire/gun_presets.h"
#include "core/keys/function_names.h"
#include "core/macros/macro_button_links.h"
#include "core/macros/macro_directory.h"
#include "core/settings/settings_session.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"

namespace qmtr::cli {

namespace {

Outcome usage(std::string text) { return Outcome::failure(OutcomeKind::Usage, std::move(text)); }

Outcome linkOutcome(const device::LinkResult& result, std::string_view what) {
  if (result) return Outcome::done();
  const auto kind = result.error() == device::LinkError::NotOpen ? OutcomeKind::NoMouse : OutcomeKind::TransferFailed;
  return Outcome::failure(kind, "Could not write " + std::string(what) + ": " + std::string(result.message()) + ".");
}

const shell::LanguageTable& english() {
  static const auto load = shell::Languages::loadBuiltIn();
  return load.languages->table(1);
}

std::optional<long long> parseSigned(const std::string& text) {
  if (text.starts_with('-')) {
    const auto value = parseNumber(std::string_view(text).substr(1));
    if (!value) return std::nullopt;
    return -static_cast<long long>(std::min<unsigned long>(*value, 1'000'000));
  }
  const auto value = parseNumber(text);
  if (!value) return std::nullopt;
  return static_cast<long long>(std::min<unsigned long>(*value, 1'000'000));
}

std::optional<bool> parseSwitch(const std::string& text) {
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

std::string hexByte(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

std::filesystem::path fireMacroFile(CliContext& context) {
  return context.session().dataFolder() / fire::kFireMacroFileName;
}

// Names as the window gives them after reading the mouse.
keys::KeyNamingInputs naming(CliContext& context, const fire::FireMacroTable* table = nullptr) {
  auto inputs = macros::buttonNaming(context.connection(), english());
  if (table != nullptr) inputs.fireMacroFile = table->namingCodes();
  return inputs;
}

// ---- fire ---------------------------------------------------------------------

struct FireOptions {
  std::string key, repeat, interval, continues;
};

Json fireKeyJson(const keys::FireKeySetting& setting, int n) {
  return {{"key", n}, {"repeat", setting.repeat}, {"interval", setting.interval}, {"continue", setting.continues}};
}

std::string fireKeyText(const keys::FireKeySetting& setting, int n) {
  return "fire key " + std::to_string(n) + ": repeat " + std::to_string(setting.repeat) + ", interval " +
         std::to_string(setting.interval) + " ms, continue " + (setting.continues ? "on" : "off");
}

void fireList(CliContext& context) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const auto shown = fire::decodeFireKeys(context.image(), fire::profileOnView(context.image()), naming(context));
  Json list = Json::array();
  std::string text;
  for (int n = 1; n <= static_cast<int>(shown.size()); ++n) {
    list.push_back(fireKeyJson(shown[static_cast<std::size_t>(n - 1)], n));
    text += fireKeyText(shown[static_cast<std::size_t>(n - 1)], n) + "\n";
  }
  text.pop_back();
  context.print(list, text);
  context.finish(Outcome::done());
}

void fireSet(CliContext& context, const FireOptions& options) {
  const auto n = parseNumberIn(options.key, 1, keys::kFireKeyCount);
  if (!n) return context.finish(usage("fire set takes N, the fire key 1-3"));
  const auto repeat = options.repeat.empty() ? std::optional<unsigned long>{} : parseNumber(options.repeat);
  const auto interval = options.interval.empty() ? std::optional<unsigned long>{} : parseNumber(options.interval);
  const auto continues = options.continues.empty() ? std::optional<bool>{} : parseSwitch(options.continues);
  if ((!options.repeat.empty() && !repeat) || (!options.interval.empty() && !interval) ||
      (!options.continues.empty() && !continues)) {
    return context.finish(usage("fire set takes --repeat 2-15, --interval 1-4094 (ms) and --continue on|off"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const auto inputs = naming(context);
  auto shown = fire::decodeFireKeys(context.image(), fire::profileOnView(context.image()), inputs);
  auto setting = shown[*n - 1];
  // The values the edits would hold once left.
  if (repeat) setting.repeat = fire::repeatOnLeaving(fire::repeatAfterTyping(options.repeat));
  if (interval) setting.interval = fire::intervalAfterTyping(options.interval);
  if (continues) setting.continues = *continues;
  const auto outcome = fire::setFireKey(context.connection(), shown, static_cast<int>(*n), setting, inputs);
  // A failed write leaves the mouse as it was, so the settings it was asked to take are not shown as held.
  if (outcome.link) context.print(fireKeyJson(setting, static_cast<int>(*n)), fireKeyText(setting, static_cast<int>(*n)));
  context.finish(linkOutcome(outcome.link, "the fire key"));
}

// ---- gun ----------------------------------------------------------------------

struct GunOptions {
  std::string gun, button, count, x, y, delay, xOffset, yOffset, colour, keepLeft, file;
  std::vector<std::string> offsets;
};

std::string gunName(int gun) { return std::string(english().text("Str60" + std::to_string(gun - 1))); }

Json gunJson(const image::ConfigurationImage& image, const fire::GunParameters& p, int gun) {
  const auto colour = fire::gunColour(image, gun);
  return {{"gun", gun},          {"name", gunName(gun)}, {"count", p.count},        {"x", p.x},
          {"xOffset", p.xOffset}, {"y", p.y},             {"yOffset", p.yOffset},    {"delay", p.delay},
          {"colour", hexByte(colour[0]) + hexByte(colour[1]) + hexByte(colour[2])}};
}

std::string gunText(const Json& json) {
  return "gun " + std::to_string(json["gun"].get<int>()) + " (" + json["name"].get<std::string>() +
         "): count " + std::to_string(json["count"].get<int>()) + ", x " + std::to_string(json["x"].get<int>()) +
         " (offset " + std::to_string(json["xOffset"].get<int>()) + "), y " + std::to_string(json["y"].get<int>()) +
         " (offset " + std::to_string(json["yOffset"].get<int>()) + "), delay " +
         std::to_string(json["delay"].get<int>()) + " ms, colour " + json["colour"].get<std::string>();
}

void gunShow(CliContext& context, const std::string& which) {
  std::optional<unsigned long> only;
  if (!which.empty()) {
    only = parseNumberIn(which, 1, fire::kGunCount);
    if (!only) return context.finish(usage("gun show takes N, the gun 1-7"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  fire::GunEditor editor(context.image());
  Json list = Json::array();
  std::string text;
  for (int gun = 1; gun <= fire::kGunCount; ++gun) {
    if (only && static_cast<int>(*only) != gun) continue;
    list.push_back(gunJson(context.image(), editor.select(gun), gun));
    text += gunText(list.back()) + "\n";
  }
  text.pop_back();
  context.print(only ? list.front() : list, text);
  context.finish(Outcome::done());
}

void gunSet(CliContext& context, const GunOptions& options) {
  const auto gun = parseNumberIn(options.gun, 1, fire::kGunCount);
  if (!gun) return context.finish(usage("gun set takes N, the gun 1-7"));
  struct Edit {
    const std::string& text;
    int (fire::GunEditor::*apply)(long long);
    bool negativeAllowed;
  };
  // Offsets first, so a move is held to the offset it is given with.
  const Edit edits[] = {{options.xOffset, &fire::GunEditor::setXOffset, true},
                        {options.yOffset, &fire::GunEditor::setYOffset, true},
                        {options.count, &fire::GunEditor::setCount, false},
                        {options.x, &fire::GunEditor::setX, true},
                        {options.y, &fire::GunEditor::setY, true},
                        {options.delay, &fire::GunEditor::setDelay, false}};
  for (const auto& edit : edits) {
    if (edit.text.empty()) continue;
    const auto value = parseSigned(edit.text);
    if (!value || (*value < 0 && !edit.negativeAllowed)) {
      return context.finish(usage("gun set takes numbers: --count 0-255, --x/--y/--x-offset/--y-offset -128-127, "
                                  "--delay 0-65535 (ms)"));
    }
  }
  std::optional<std::array<std::uint8_t, 3>> colour;
  if (!options.colour.empty()) {
    const auto bytes = parseHexBytes(options.colour);
    if (!bytes || bytes->size() != 3) return context.finish(usage("--colour is RRGGBB in hexadecimal, e.g. FF8000"));
    colour = std::array<std::uint8_t, 3>{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
  }
  const auto keepLeft = options.keepLeft.empty() ? std::optional<bool>{} : parseSwitch(options.keepLeft);
  if (!options.keepLeft.empty() && !keepLeft) return context.finish(usage("--keep-left takes on or off"));

  if (auto ready = context.prepare(); !ready.ok()) return context.finish(ready);
  // The settings listen to the read, so the colour goes through the lighting as the colour dialog's does.
  shell::GeneralSettings general = context.session().general();
  settings::DpiValueTable values(english(), general.dpiCount);
  settings::SettingsSession settingsSession(context.connection(), values, general);
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto& image = context.image();
  fire::GunEditor editor(image);
  editor.select(static_cast<int>(*gun));
  for (const auto& edit : edits) {
    if (!edit.text.empty()) (void)(editor.*edit.apply)(*parseSigned(edit.text));
  }
  Outcome outcome = Outcome::done();
  if (colour) {
    outcome = linkOutcome(settingsSession.lighting().setColour(static_cast<int>(*gun), {(*colour)[0], (*colour)[1], (*colour)[2]}),
                          "the gun colour");
  }
  if (keepLeft) {
    // The game-mode buttons that hold this gun keep or free the left button.
    const auto inputs = naming(context);
    const auto names = keys::ButtonNames(image, 2, inputs);
    for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
      if (names[static_cast<std::size_t>(button - 1)] != gunName(static_cast<int>(*gun))) continue;
      auto code = keys::buttonCode(image, 2, button);
      code.bytes[1] = static_cast<std::uint8_t>(*keepLeft ? code.bytes[1] | 0x10 : code.bytes[1] & ~0x10);
      keys::storeButtonCode(image, 2, button, code);
    }
  }
  const bool presetEdited = std::ranges::any_of(edits, [](const Edit& edit) { return !edit.text.empty(); });
  if (outcome.ok() && (presetEdited || keepLeft)) outcome = linkOutcome(fire::writeGunPresets(context.connection()), "the gun presets");
  if (outcome.ok()) {
    const auto json = gunJson(image, editor.parameters(), static_cast<int>(*gun));
    context.print(json, gunText(json));
  }
  context.finish(outcome);
}

void gunAssign(CliContext& context, const GunOptions& options) {
  const auto button = parseNumberIn(options.button, 1, keys::kButtonsPerProfile);
  const auto gun = parseNumberIn(options.gun, 1, fire::kGunCount);
  const auto keepLeft = options.keepLeft.empty() ? std::optional<bool>{false} : parseSwitch(options.keepLeft);
  if (!button || !gun || !keepLeft) {
    return context.finish(usage("gun assign takes BUTTON 1-12 (of the game-mode profile), N the gun 1-7, "
                                "and --keep-left on|off"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto& connection = context.connection();
  fire::GunEditor editor(context.image());
  editor.select(static_cast<int>(*gun));
  editor.setKeepLeft(*keepLeft);
  const auto inputs = naming(context);
  const fire::GunCodeOptions codeOptions{context.session().general().gun6Entries, fire::gunCombinationByte(context.image(), inputs)};
  // Gun presets belong to the game-mode profile, whichever profile the mouse runs.
  const auto outcome = fire::confirmGunPreset(connection, editor, static_cast<int>(*button), 2, codeOptions);
  const auto code = outcome.code.text();
  if (outcome.link) context.print({{"profile", 2}, {"button", *button}, {"gun", *gun}, {"name", gunName(static_cast<int>(*gun))}, {"code", code}},
                "game-mode button " + std::to_string(*button) + ": " + gunName(static_cast<int>(*gun)) + " (" + code + ")");
  context.finish(linkOutcome(outcome.link, "the gun preset"));
}

void gunImport(CliContext& context, const std::string& file) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const auto outcome = fire::importGunPresets(context.connection(), file);
  if (outcome.ok()) context.print({{"imported", file}}, "gun presets imported from " + file);
  context.finish(outcome);
}

void gunOffsets(CliContext& context, const std::vector<std::string>& args) {
  if (!args.empty() && args.size() != 3) return context.finish(usage("gun offsets takes nothing, or K (1-10), X and Y"));
  std::optional<unsigned long> k;
  std::optional<long long> x, y;
  if (args.size() == 3) {
    k = parseNumberIn(args[0], 1, fire::kOffsetCount);
    x = parseSigned(args[1]);
    y = parseSigned(args[2]);
    if (!k || !x || !y) return context.finish(usage("gun offsets takes K (1-10), X and Y (-128-127)"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto& connection = context.connection();
  Outcome outcome = Outcome::done();
  if (k) {
    auto link = fire::setGunOffset(connection, fire::Axis::X, static_cast<int>(*k), *x);
    link.andThen([&] { return fire::setGunOffset(connection, fire::Axis::Y, static_cast<int>(*k), *y); });
    outcome = linkOutcome(link, "the offset");
  }
  Json list = Json::array();
  std::string text;
  for (int n = 1; n <= fire::kOffsetCount; ++n) {
    if (k && static_cast<int>(*k) != n) continue;
    const int ox = fire::gunOffset(context.image(), fire::Axis::X, n);
    const int oy = fire::gunOffset(context.image(), fire::Axis::Y, n);
    list.push_back({{"k", n}, {"x", ox}, {"y", oy}});
    text += "offset " + std::to_string(n) + ": x " + std::to_string(ox) + ", y " + std::to_string(oy) + "\n";
  }
  text.pop_back();
  if (outcome.ok()) context.print(list, text);
  context.finish(outcome);
}

// ---- fire-macro -------------------------------------------------------------------

struct FireMacroOptions {
  std::string form, first, second, keepLeft, profile, button, k;
};

Json fireMacroJson(const fire::FireMacroTable& table) {
  Json list = Json::array();
  for (int k = 1; k <= table.used(); ++k) {
    const auto code = *table.entry(k);
    const auto fields = fire::describeFireMacro(code);
    Json entry{{"k", k}, {"name", keys::fireMacroName(k)}, {"code", code.text()}};
    if (fields.form == fire::FireMacroFields::Form::Colour) {
      entry["form"] = "colour";
      entry["colour"] = fields.colour == fire::kUserColour ? Json("user") : Json(fields.colour + 1);
    } else {
      entry["form"] = "gun";
      entry["start"] = fields.start + 1;
      entry["count"] = fields.count;
      entry["keepLeft"] = fields.keepLeft;
    }
    list.push_back(entry);
  }
  return list;
}

std::string fireMacroText(const Json& list) {
  if (list.empty()) return "no fire macros";
  std::string text;
  for (const auto& entry : list) {
    text += entry["name"].get<std::string>() + ": " + entry["code"].get<std::string>() + " (";
    if (entry["form"] == "colour") {
      text += "colour " + (entry["colour"].is_string() ? std::string("user") : std::to_string(entry["colour"].get<int>()));
    } else {
      text += "gun keys from " + std::to_string(entry["start"].get<int>()) + ", " +
              std::to_string(entry["count"].get<int>()) + (entry["keepLeft"].get<bool>() ? ", left key kept" : "");
    }
    text += ")\n";
  }
  text.pop_back();
  return text;
}

// The table from the data folder; a file the program cannot take ends the run.
bool loadTable(CliContext& context, fire::FireMacroTable& table) {
  if (auto ready = context.prepare(); !ready.ok()) {
    context.finish(ready);
    return false;
  }
  if (auto outcome = table.load(fireMacroFile(context)); !outcome.ok()) {
    context.finish(outcome);
    return false;
  }
  return true;
}

void fireMacroList(CliContext& context) {
  fire::FireMacroTable table;
  if (!loadTable(context, table)) return;
  const auto list = fireMacroJson(table);
  context.print(list, fireMacroText(list));
  context.finish(Outcome::done());
}

void fireMacroAdd(CliContext& context, const FireMacroOptions& options) {
  fire::FireMacroFields fields;
  if (options.form == "gun") {
    const auto start = parseNumberIn(options.first, 1, 10);
    const auto count = parseNumberIn(options.second, 1, 10);
    const auto keepLeft = options.keepLeft.empty() ? std::optional<bool>{false} : parseSwitch(options.keepLeft);
    if (!start || !count || !keepLeft) {
      return context.finish(usage("fire-macro add gun takes START 1-10, COUNT 1-10 and --keep-left on|off"));
    }
    fields = {fire::FireMacroFields::Form::GunKeys, *keepLeft, static_cast<int>(*start - 1), static_cast<int>(*count), 0};
  } else if (options.form == "colour") {
    const auto number = parseNumberIn(options.first, 1, 10);
    if (!number && options.first != "user") return context.finish(usage("fire-macro add colour takes N (1-10) or user"));
    fields.form = fire::FireMacroFields::Form::Colour;
    fields.colour = number ? static_cast<int>(*number - 1) : fire::kUserColour;
  } else {
    return context.finish(usage("fire-macro add takes gun START COUNT, or colour N|user"));
  }
  fire::FireMacroTable table;
  if (!loadTable(context, table)) return;
  const auto outcome = table.add(fire::fireMacroCode(fields));
  const auto list = fireMacroJson(table);
  context.print(list, fireMacroText(list));
  context.finish(outcome);
}

void fireMacroDelete(CliContext& context, const FireMacroOptions& options) {
  const auto k = parseNumberIn(options.k, 1, fire::kFireMacroCount);
  if (!k) return context.finish(usage("fire-macro delete takes K, 1-10"));
  fire::FireMacroTable table;
  if (!loadTable(context, table)) return;
  int selected = 0;
  const auto outcome = table.remove(static_cast<int>(*k), selected);
  const auto list = fireMacroJson(table);
  context.print(list, fireMacroText(list));
  context.finish(outcome);
}

void fireMacroAssign(CliContext& context, const FireMacroOptions& options) {
  const auto profile = parseNumberIn(options.profile, 1, 2);
  const auto button = parseNumberIn(options.button, 1, keys::kButtonsPerProfile);
  const auto k = parseNumberIn(options.k, 1, fire::kFireMacroCount);
  if (!profile || !button || !k) return context.finish(usage("fire-macro assign takes PROFILE 1-2, BUTTON 1-12 and K 1-10"));
  fire::FireMacroTable table;
  if (!loadTable(context, table)) return;
  if (!table.entry(static_cast<int>(*k))) {
    return context.finish(Outcome::failure(OutcomeKind::Refused, "there is no " + keys::fireMacroName(static_cast<int>(*k)) +
                                                                     " (see: fire-macro list)"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const auto number = static_cast<int>(*profile * 100 + *button);
  const auto outcome = fire::assignFireMacro(context.connection(), number, table, static_cast<int>(*k));
  const auto code = table.entry(static_cast<int>(*k))->text();
  if (outcome.link) context.print({{"profile", *profile}, {"button", *button}, {"name", outcome.caption}, {"code", code}},
                "profile " + std::to_string(*profile) + " button " + std::to_string(*button) + ": " + outcome.caption +
                    " (" + code + ")");
  context.finish(linkOutcome(outcome.link, "the fire macro"));
}

}  // namespace

void addFireCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{45, addFireCommands};

void addFireCommands(CLI::App& app, CliContext& context) {
  auto fireOptions = std::make_shared<FireOptions>();
  auto* fireCommand = app.add_subcommand("fire", "the three fire keys: list, set N");
  fireCommand->require_subcommand(1);
  fireCommand->add_subcommand("list", "repeat, interval and continue of each fire key")->callback([&context] {
    fireList(context);
  });
  auto* fireSetCommand = fireCommand->add_subcommand(
      "set", "change fire key N (1-3); every button set to it in both profiles follows");
  fireSetCommand->add_option("N", fireOptions->key)->required();
  fireSetCommand->add_option("--repeat", fireOptions->repeat, "shots per press, 2-15")->type_name("R");
  fireSetCommand->add_option("--interval", fireOptions->interval, "milliseconds between shots, 1-4094")->type_name("MS");
  fireSetCommand->add_option("--continue", fireOptions->continues, "keep firing while held: on or off")->type_name("on|off");
  fireSetCommand->callback([&context, fireOptions] { fireSet(context, *fireOptions); });

  auto gunOptions = std::make_shared<GunOptions>();
  auto* gun = app.add_subcommand("gun", "the seven gun presets: list, show, set, assign, import, offsets");
  gun->require_subcommand(1);
  gun->add_subcommand("list", "every gun's count, moves, offsets, delay and colour")->callback([&context] {
    gunShow(context, "");
  });
  auto* show = gun->add_subcommand("show", "one gun's parameters");
  show->add_option("N", gunOptions->gun)->required();
  show->callback([&context, gunOptions] { gunShow(context, gunOptions->gun); });
  auto* set = gun->add_subcommand("set", "edit gun N (1-7) and write the presets, as the gun page's Confirm does");
  set->add_option("N", gunOptions->gun)->required();
  set->add_option("--count", gunOptions->count, "repeat count, 0-255")->type_name("C");
  set->add_option("--x", gunOptions->x, "move X, -128-127")->type_name("X");
  set->add_option("--y", gunOptions->y, "move Y, -128-127")->type_name("Y");
  set->add_option("--delay", gunOptions->delay, "delay after the move, 0-65535 ms")->type_name("MS");
  set->add_option("--x-offset", gunOptions->xOffset, "X offset, -128-127")->type_name("X");
  set->add_option("--y-offset", gunOptions->yOffset, "Y offset, -128-127")->type_name("Y");
  set->add_option("--colour", gunOptions->colour, "the gun's colour (LED colour N)")->type_name("RRGGBB");
  set->add_option("--keep-left", gunOptions->keepLeft, "game-mode buttons holding the gun keep the left key held")
      ->type_name("on|off");
  set->callback([&context, gunOptions] { gunSet(context, *gunOptions); });
  auto* assign = gun->add_subcommand("assign", "give the game-mode profile's BUTTON gun N (Confirm on the gun page)");
  assign->add_option("BUTTON", gunOptions->button)->required();
  assign->add_option("N", gunOptions->gun)->required();
  assign->add_option("--keep-left", gunOptions->keepLeft, "keep the left key held: on or off")->type_name("on|off");
  assign->callback([&context, gunOptions] { gunAssign(context, *gunOptions); });
  auto* import = gun->add_subcommand("import", "load all seven presets from a 168-byte file and write them");
  import->add_option("FILE", gunOptions->file)->required();
  import->callback([&context, gunOptions] { gunImport(context, gunOptions->file); });
  auto* offsets = gun->add_subcommand("offsets", "the ten X and Y offsets; K X Y sets offset K");
  offsets->add_option("K X Y", gunOptions->offsets)->expected(0, 3);
  offsets->callback([&context, gunOptions] { gunOffsets(context, gunOptions->offsets); });

  auto macroOptions = std::make_shared<FireMacroOptions>();
  auto* fireMacro = app.add_subcommand("fire-macro", "the engineer's fire macro table: list, add, delete, assign");
  fireMacro->require_subcommand(1);
  fireMacro->add_subcommand("list", "the fire macros in use, with their codes")->callback([&context] {
    fireMacroList(context);
  });
  auto* add = fireMacro->add_subcommand("add", "append: gun START COUNT [--keep-left on|off], or colour N|user");
  add->add_option("FORM", macroOptions->form, "gun or colour")->required();
  add->add_option("START|N", macroOptions->first)->required();
  add->add_option("COUNT", macroOptions->second);
  add->add_option("--keep-left", macroOptions->keepLeft, "gun form: keep the left key held")->type_name("on|off");
  add->callback([&context, macroOptions] { fireMacroAdd(context, *macroOptions); });
  auto* remove = fireMacro->add_subcommand("delete", "remove fire macro K; the later ones move up");
  remove->add_option("K", macroOptions->k)->required();
  remove->callback([&context, macroOptions] { fireMacroDelete(context, *macroOptions); });
  auto* assignMacro = fireMacro->add_subcommand("assign", "give PROFILE's BUTTON fire macro K");
  assignMacro->add_option("PROFILE", macroOptions->profile)->required();
  assignMacro->add_option("BUTTON", macroOptions->button)->required();
  assignMacro->add_option("K", macroOptions->k)->required();
  assignMacro->callback([&context, macroOptions] { fireMacroAssign(context, *macroOptions); });
}

}  // namespace qmtr::cli
