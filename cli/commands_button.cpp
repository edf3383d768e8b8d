// button, combo, option, aim, game-mode
#include <algorithm>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/fire/game_mode.h"
#include "core/keys/combo_options.h"
#include "core/keys/key_assignment.h"
#include "core/keys/key_context.h"
#include "core/keys/key_usage_names.h"
#include "core/keys/menu_tags.h"
#include "core/shell/language_table.h"

namespace qmtr::cli {

namespace {

using keys::KeyFunctionCode;


// The built-in languages are loaded once, on the first call, and held in a static, so every later
// caller gets the same tables.
const shell::Languages& languages() {
  static const auto load = shell::Languages::loadBuiltIn();
  return *load.languages;
}

// Each char goes through unsigned char before std::tolower, because passing a negative char value
// is undefined behaviour.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The buttons' names and the key options as the working copy holds them,
// decoded in `languageIndex`'s language: what the key operations take.
struct KeyContext {
  // Members are initialized in declaration order, and each initializer reads the ones before it:
  // functions and naming use language, names uses naming, state uses names, functions and
  // shownProfile, and parameters uses state. Reordering the fields would make one read a member
  // not yet built. It is built only after connect(true), from the image as it was read.
  KeyContext(CliContext& context, int languageIndex)
      : language(languages().table(languageIndex)),
        functions(language),
        naming(keys::imageNaming(context.image(), context.connection().deviceInterfaceType(), language)),
        names(keys::ButtonNamesOfBothProfiles(context.image(), naming)),
        shownProfile(context.connection().activeProfile()),
        state(keys::decodeKeyOptions(context.image(), names, functions, shownProfile)),
        parameters(keys::codeParametersFor(context.image(), state, naming, shownProfile,
                                           context.session().general().gunDisplay)) {}

  const shell::LanguageTable& language;
  keys::FunctionNames functions;
  keys::KeyNamingInputs naming;
  keys::ButtonNameTable names;
  // The default 1 is always replaced in the constructor by the connection's active profile.
  int shownProfile = 1;
  keys::KeyOptionState state;
  keys::CodeParameters parameters;
};

std::string functionList() {
  std::string text = "FUNCTION is one of:";
  // The first four characters of each control name are dropped, and what remains is the FUNCTION
  // word that findMenuTagByName is asked to match.
  for (const auto& entry : keys::menuTagEntries()) text += " " + std::string(entry.control.substr(4));
  return text + "; or keys:MODS+KEY[+KEY], macro:NAME, code:XXXXXXXX";
}

// Every usage failure from these commands carries the full function list after its own message.
Outcome usage(const std::string& what) { return Outcome::failure(OutcomeKind::Usage, what + "\n" + functionList()); }

// keys:Ctrl+Shift+A: modifiers in any order, then at most two keys.
std::optional<keys::KeyCombinationResult> parseKeys(std::string_view text) {
  // Nothing at all is no combination: it would store 02000000 under "Key Off".
  if (text.empty()) return std::nullopt;
  std::uint8_t modifiers = 0;
  std::vector<std::uint8_t> usages;
  std::vector<std::string> keyNames;
  while (!text.empty()) {
    // The search starts at 1 so a first part of "+" is a key name: "Ctrl++" splits into Ctrl and
    // "+".
    const auto plus = text.find('+', 1);  // a leading "+" would be a key named "+"
    const auto part = text.substr(0, plus);
    text = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
    const auto modifier = std::ranges::find_if(keys::kModifiers, [&](keys::Modifier m) {
      return lowered(keys::modifierName(m)) == lowered(part);
    });
    // Modifier names count only before the first key, so in "A+Ctrl" the word Ctrl is looked up as
    // a key name instead.
    if (modifier != keys::kModifiers.end() && usages.empty()) {
      modifiers = static_cast<std::uint8_t>(modifiers | keys::modifierBit(*modifier));
      continue;
    }
    const auto usage = keys::usageForKeyName(part);
    // An unknown name or a third key rejects the whole text: "Ctrl+A+B" passes, "Ctrl+A+B+C" does
    // not. Text made only of modifiers, such as "Ctrl" or "Ctrl+", ends the loop with no key.
    if (!usage || usages.size() == 2) return std::nullopt;
    usages.push_back(*usage);
  }
  // Padding with zeros means makeCode always receives two usages, so "Alt+F4" is built with F4 and
  // 0.
  usages.resize(2, 0);
  const auto code = keys::makeCode(keys::type::kKeyboard, modifiers, usages[0], usages[1]);
  keys::KeyNamingInputs plain;
  // The caption is named with default naming inputs rather than the image's, so it does not depend
  // on the mouse that was read.
  return keys::KeyCombinationResult{true, keys::KeyFunctionName(code, plain).text, code.text()};
}

// Which field matters follows the kind: tag for MenuItem, combination for Keys and Code, and
// macroIndex for Macro.
struct Choice {
  enum class Kind { MenuItem, Keys, Macro, Code } kind;
  int tag = 0;
  keys::KeyCombinationResult combination;
  std::size_t macroIndex = 0;
};

// Why FUNCTION, when it is a keys: combination, is none; asked before the
// mouse is read, so a mistyped combination costs no frame.
std::optional<Outcome> keysProblem(const std::string& function) {
  // The prefix is compared case-insensitively, so "KEYS:a" is checked too, and anything without
  // the prefix passes through here untouched.
  if (!lowered(function).starts_with("keys:") || parseKeys(std::string_view(function).substr(5))) return std::nullopt;
  return usage("Not a key combination: " + function + " (e.g. keys:Ctrl+Shift+A, keys:Alt+F4)");
}

// Prefixes are tried in order, keys:, macro:, code:, then menu names; the prefixes ignore case,
// but a macro name must match exactly.
std::optional<Choice> parseFunction(const std::string& function, const KeyContext& view, Outcome& error) {
  const auto prefixed = [&](std::string_view prefix) { return lowered(function).starts_with(prefix); };
  if (prefixed("keys:")) {
    if (auto problem = keysProblem(function)) {
      error = *problem;
      return std::nullopt;
    }
    // keysProblem returned nothing for the same text, so parseKeys succeeded and its optional
    // holds a value.
    return Choice{Choice::Kind::Keys, 0, *parseKeys(std::string_view(function).substr(5)), 0};
  }
  if (prefixed("macro:")) {
    const auto name = function.substr(6);
    for (std::size_t i = 0; i < view.naming.macros.size(); ++i) {
      // Macros of length 0 are skipped, so an empty entry's name never matches, and the first of
      // two equal names wins.
      if (view.naming.macros[i].length != 0 && view.naming.macros[i].name == name) {
        return Choice{Choice::Kind::Macro, 0, {}, i};
      }
    }
    // Refused rather than Usage: the text was well formed, but the mouse's image holds no such
    // macro.
    error = Outcome::failure(OutcomeKind::Refused, "The mouse holds no macro named \"" + name + "\".");
    return std::nullopt;
  }
  if (prefixed("code:")) {
    const auto code = KeyFunctionCode::fromText(std::string_view(function).substr(5));
    if (!code) {
      error = usage("Not a code: " + function + " (eight hexadecimal digits)");
      return std::nullopt;
    }
    // A raw code is carried as a combination, with its caption named from the image's naming
    // inputs, so it takes the same assignment path as keys:.
    return Choice{Choice::Kind::Code, 0, {true, keys::KeyFunctionName(*code, view.naming).text, code->text()}, 0};
  }
  if (const auto* entry = keys::findMenuTagByName(function)) return Choice{Choice::Kind::MenuItem, entry->tag, {}, 0};
  error = usage("Unknown FUNCTION: " + function);
  return std::nullopt;
}

Outcome linkOutcome(const device::LinkResult& link, const std::string& what) {
  if (link) return Outcome::done();
  // NotOpen maps to NoMouse and every other link error to TransferFailed; either way the message
  // says the change stays in memory.
  const auto kind = link.error() == device::LinkError::NotOpen ? OutcomeKind::NoMouse : OutcomeKind::TransferFailed;
  return Outcome::failure(kind, what + " is kept in memory but was not written: " + std::string(link.message()) + ".");
}

Outcome assignmentOutcome(const keys::AssignmentOutcome& outcome, const std::string& what) {
  switch (outcome.status) {
    case keys::AssignmentStatus::KeptLeftKey:
    case keys::AssignmentStatus::Ignored: {
      // Both statuses report the text under Str108 from language table 1, whichever language was
      // used for the names.
      auto refused = Outcome::failure(OutcomeKind::Refused, std::string(languages().table(1).text("Str108")));
      // The note is added only when the tables were written but the link failed, so a refusal that
      // wrote nothing stays as it is.
      if (outcome.wrote && !outcome.link) refused.message += " (and the tables were not written)";
      return refused;
    }
    case keys::AssignmentStatus::NoCode:
      return Outcome::failure(OutcomeKind::Refused, "This mouse has no code for that function.");
    case keys::AssignmentStatus::Assigned:
      break;
  }
  return linkOutcome(outcome.link, what);
}

std::optional<int> parseIn(const std::string& text, int low, int high) {
  const auto value = parseNumber(text);
  // Both bounds are compared as unsigned long, so only non-negative ranges work here; "13" against
  // 1..12 gives nothing.
  if (!value || *value < static_cast<unsigned long>(low) || *value > static_cast<unsigned long>(high)) return std::nullopt;
  return static_cast<int>(*value);
}

Json profileJson(const KeyContext& view, const image::ConfigurationImage& image, int profile) {
  Json list = Json::array();
  for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
    list.push_back({{"button", button},
                    {"code", keys::buttonCode(image, profile, button).text()},
                    {"name", view.names[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)]}});
  }
  return list;
}

Json slotsJson(const KeyContext& view, const image::ConfigurationImage& image) {
  Json list = Json::array();
  for (int slot = 1; slot <= keys::kCombinationSlotCount; ++slot) {
    const auto code = keys::combinationSlotCode(image, slot);
    list.push_back({{"slot", slot}, {"code", code.text()}, {"name", keys::KeyFunctionName(code, view.naming).text}});
  }
  return list;
}

std::string rowsText(const Json& rows, const char* key) {
  std::string text;
  for (const auto& row : rows) {
    // Each row prints as two spaces, the key word, its number, the code and the name, as in "
    // button 3: CODE  NAME".
    text += "  " + std::string(key) + " " + std::to_string(row[key].get<int>()) + ": " + row["code"].get<std::string>() +
            "  " + row["name"].get<std::string>() + "\n";
  }
  return text;
}

void buttonList(CliContext& context, int profile, int lang) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const KeyContext view(context, lang);
  Json json;
  std::string text;
  for (int p = 1; p <= keys::kProfileCount; ++p) {
    // A profile of 0, the option's default, lists every profile.
    if (profile != 0 && p != profile) continue;
    const auto rows = profileJson(view, context.image(), p);
    json["profile" + std::to_string(p)] = rows;
    text += "profile " + std::to_string(p) + ":\n" + rowsText(rows, "button");
  }
  context.print(json, text);
  context.finish(Outcome::done());
}

void buttonFunctions(CliContext& context) {
  Json list = Json::array();
  std::string text;
  for (const auto& entry : keys::menuTagEntries()) {
    const std::string name(entry.control.substr(4));
    // Captions always come from language table 1, whatever --lang says elsewhere.
    list.push_back({{"function", name}, {"tag", entry.tag}, {"name", languages().table(1).text(entry.captionKey)}});
    text += name + "  (" + std::string(languages().table(1).text(entry.captionKey)) + ")\n";
  }
  text += "keys:MODS+KEY[+KEY]  (e.g. keys:Ctrl+Shift+A, keys:Alt+F4)\nmacro:NAME  (a macro stored in the mouse)\n"
          "code:XXXXXXXX  (a key function code)\n";
  context.print(list, text);
  context.finish(Outcome::done());
}

void buttonSet(CliContext& context, const std::string& profileText, const std::string& buttonText,
               const std::string& function) {
  const auto profile = parseIn(profileText, 1, 2);
  const auto button = parseIn(buttonText, 1, keys::kButtonsPerProfile);
  // The arguments are checked before connect, so a usage error never opens the mouse.
  if (!profile || !button) return context.finish(usage("button set PROFILE(1|2) BUTTON(1-12) FUNCTION"));
  if (auto problem = keysProblem(function)) return context.finish(*problem);
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const KeyContext view(context, 1);
  Outcome error;
  const auto choice = parseFunction(function, view, error);
  if (!choice) return context.finish(error);
  auto& connection = context.connection();
  keys::KeyPageView page{*profile, view.names[static_cast<std::size_t>(*profile - 1)]};
  keys::AssignmentOutcome outcome;
  switch (choice->kind) {
    case Choice::Kind::MenuItem:
      outcome = keys::assignButton(connection, page, *button, choice->tag, view.parameters, view.language);
      break;
    case Choice::Kind::Macro:
      outcome = keys::assignStoredMacro(connection, page, *button, choice->macroIndex, view.naming.macros, view.language);
      break;
    case Choice::Kind::Keys:
    case Choice::Kind::Code:
      // Keys and codes are first checked against the page; when they are not allowed, the outcome
      // is marked Ignored without any write, and assignmentOutcome reports that as Refused.
      if (!keys::keyCombinationAllowed(page, *button, view.language)) {
        outcome.status = keys::AssignmentStatus::Ignored;
        break;
      }
      outcome = keys::assignKeyCombination(connection, page, *button, choice->combination, view.language);
      break;
  }
  // The code is read back from the working copy after the assignment, so the printout shows what
  // the image now holds.
  const auto code = keys::buttonCode(context.image(), *profile, *button).text();
  const auto result = assignmentOutcome(outcome, "Profile " + profileText + " button " + buttonText);
  if (result.ok()) {
    context.print({{"profile", *profile}, {"button", *button}, {"code", code}, {"name", outcome.caption}},
                  "profile " + std::to_string(*profile) + " button " + std::to_string(*button) + ": " + code + "  " +
                      outcome.caption);
  }
  context.finish(result);
}

void comboList(CliContext& context) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const KeyContext view(context, 1);
  const auto rows = slotsJson(view, context.image());
  context.print(rows, rowsText(rows, "slot"));
  context.finish(Outcome::done());
}

void comboSet(CliContext& context, const std::string& slotText, const std::string& function) {
  const auto slot = parseIn(slotText, 1, keys::kCombinationSlotCount);
  if (!slot) return context.finish(usage("combo set SLOT(1-9) FUNCTION"));
  if (auto problem = keysProblem(function)) return context.finish(*problem);
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const KeyContext view(context, 1);
  Outcome error;
  const auto choice = parseFunction(function, view, error);
  if (!choice) return context.finish(error);
  auto& connection = context.connection();
  keys::AssignmentOutcome outcome;
  switch (choice->kind) {
    case Choice::Kind::MenuItem:
      // Slots have no page, so none of the slot paths checks keyCombinationAllowed the way button
      // set does.
      outcome = keys::assignEngineerButton(connection, *slot, choice->tag, view.parameters, view.language);
      break;
    case Choice::Kind::Macro: {
      const auto& macro = view.naming.macros[choice->macroIndex];
      // A macro goes into a slot as a code built from its address, with the macro's name as the
      // caption.
      outcome = keys::assignEngineerCode(connection, *slot, keys::macroCode(macro.address), macro.name);
      break;
    }
    case Choice::Kind::Keys:
    case Choice::Kind::Code:
      outcome = keys::assignEngineerKeyCombination(connection, *slot, choice->combination, view.language);
      break;
  }
  const auto code = keys::combinationSlotCode(context.image(), *slot).text();
  const auto result = assignmentOutcome(outcome, "Combination slot " + slotText);
  if (result.ok()) {
    context.print({{"slot", *slot}, {"code", code}, {"name", outcome.caption}},
                  "slot " + std::to_string(*slot) + ": " + code + "  " + outcome.caption);
  }
  context.finish(result);
}

Outcome optionResult(const keys::OptionOutcome& outcome, const std::string& what) {
  // An option that did not act becomes Refused with the caller's message, without looking at the
  // link at all.
  if (!outcome.acted) return Outcome::failure(OutcomeKind::Refused, what);
  return linkOutcome(outcome.link, "The change");
}

void option(CliContext& context, const std::string& numberText, const std::string& onOff) {
  const auto number = parseIn(numberText, 1, keys::kComboOptionCount);
  if (!number || (onOff != "on" && onOff != "off")) return context.finish(Outcome::failure(OutcomeKind::Usage, "option N(1-8) on|off"));
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  KeyContext view(context, 1);
  const bool wanted = onOff == "on";
  const auto index = static_cast<std::size_t>(*number - 1);
  auto result = Outcome::done();
  // The option is toggled only when its tick differs from the wanted state, so asking for the
  // current state writes nothing and just prints the ticks.
  if (view.state.comboTicks[index] != wanted) {
    const auto outcome = keys::toggleComboOption(context.connection(), view.state, *number, view.shownProfile,
                                                view.names, view.functions);
    result = optionResult(outcome, "Option " + numberText + " needs a button with its function in the profile shown (" +
                                       std::to_string(view.shownProfile) + ")" +
                                       (*number == 8 ? ", and profile 2 shown" : "") + "; nothing changed.");
  }
  if (result.ok()) {
    Json ticks = Json::array();
    std::string text;
    for (std::size_t i = 0; i < view.state.comboTicks.size(); ++i) {
      ticks.push_back(view.state.comboTicks[i]);
      text += "option " + std::to_string(i + 1) + ": " + (view.state.comboTicks[i] ? "on" : "off") + "\n";
    }
    context.print({{"options", ticks}, {"gameMode", view.state.gameModeItem}}, text);
  }
  context.finish(result);
}

void aim(CliContext& context, const std::string& stepText) {
  const auto step = parseIn(stepText, 1, keys::kAimStepCount);
  if (!step) return context.finish(Outcome::failure(OutcomeKind::Usage, "aim STEP(1-15)"));
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  KeyContext view(context, 1);
  const auto outcome = keys::setAimKeyStep(context.connection(), view.state, *step,
                                           view.names, view.functions);
  // A non-empty message is a language-table key, looked up and reported as a refusal before the
  // link is examined.
  if (!outcome.message.empty()) {
    return context.finish(Outcome::failure(OutcomeKind::Refused, std::string(view.language.text(outcome.message))));
  }
  const auto result = linkOutcome(outcome.link, "The AIM step");
  if (result.ok()) {
    const auto shown = keys::aimDisplay(*step, view.language);
    context.print({{"step", *step}, {"dpi", shown.label}}, "AIM step " + std::to_string(*step) + " (" + shown.label + " DPI)");
  }
  context.finish(result);
}

void gameMode(CliContext& context, const std::string& itemText, const std::string& gun) {
  // Items count from 0, so the range ends at the item count minus one.
  const auto item = parseIn(itemText, 0, keys::kGameModeItemCount - 1);
  if (!item || (!gun.empty() && gun != "on" && gun != "off")) {
    return context.finish(Outcome::failure(OutcomeKind::Usage, "game-mode ITEM(0-6) [--gun on|off]"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  KeyContext view(context, 1);
  if (!gun.empty()) {
    // --gun also sets the last combination tick to the same value before the switch is written;
    // without --gun both stay as they were read.
    view.state.gunKeysSwitch = gun == "on";
    view.state.comboTicks[keys::kComboOptionCount - 1] = view.state.gunKeysSwitch;
  }
  const auto outcome = fire::setGameModeSwitch(context.connection(), view.state, *item, view.names, view.functions);
  const auto result = linkOutcome(outcome.link, "The game-mode switch");
  if (result.ok()) {
    context.print({{"item", *item}, {"gun", view.state.gunKeysSwitch}},
                  "game-mode switch: item " + std::to_string(*item) + ", gun keys " + (view.state.gunKeysSwitch ? "on" : "off"));
  }
  context.finish(result);
}

}  // namespace

// Declared first because the registration on the next line names it before its definition.
void addButtonCommands(CLI::App& app, CliContext& context);
// The registration runs during static initialization and adds this family with order 30 to the
// list that sets the order of --help.
const CommandRegistration registration{30, addButtonCommands};

void addButtonCommands(CLI::App& app, CliContext& context) {
  auto* button = app.add_subcommand("button", "the twelve buttons of each profile");
  // require_subcommand(1) asks for exactly one subcommand, which the manual page shows as a
  // required COMMAND.
  button->require_subcommand(1);
  // The values live in shared pointers captured by the callbacks, so the bound storage outlives
  // this function.
  auto profile = std::make_shared<int>(0);
  auto lang = std::make_shared<int>(1);
  auto* list = button->add_subcommand("list", "codes and names of each profile's buttons");
  // CLI::Range gives this option a type name with " in [1 - 2]" after a colon, which describe in
  // the reference code trims off.
  list->add_option("--profile", *profile, "only this profile")->check(CLI::Range(1, 2));
  list->add_option("--lang", *lang, "names in language 1, 2 or 3")->check(CLI::Range(1, 3));
  list->callback([&context, profile, lang] { buttonList(context, *profile, *lang); });
  button->add_subcommand("functions", "every FUNCTION name button set takes")->callback([&context] { buttonFunctions(context); });
  // One array of three strings is bound by every command below, each binding its positionals from
  // slot 0 on, and each callback reads its values from the slots it bound.
  auto args = std::make_shared<std::array<std::string, 3>>();
  auto* set = button->add_subcommand("set", "give a button a function, as the key menu does");
  set->add_option("PROFILE", (*args)[0])->required();
  set->add_option("BUTTON", (*args)[1])->required();
  set->add_option("FUNCTION", (*args)[2])->required();
  set->callback([&context, args] { buttonSet(context, (*args)[0], (*args)[1], (*args)[2]); });

  auto* combo = app.add_subcommand("combo", "the nine combination slots");
  combo->require_subcommand(1);
  combo->add_subcommand("list", "codes and names of the slots")->callback([&context] { comboList(context); });
  auto* comboSetCommand = combo->add_subcommand("set", "give a slot a function");
  comboSetCommand->add_option("SLOT", (*args)[0])->required();
  comboSetCommand->add_option("FUNCTION", (*args)[1])->required();
  comboSetCommand->callback([&context, args] { comboSet(context, (*args)[0], (*args)[1]); });

  auto* optionCommand = app.add_subcommand("option", "the key page's combination options 1-8");
  optionCommand->add_option("N", (*args)[0])->required();
  optionCommand->add_option("STATE", (*args)[1], "on or off")->required();
  optionCommand->callback([&context, args] { option(context, (*args)[0], (*args)[1]); });

  auto* aimCommand = app.add_subcommand("aim", "the AIM key's DPI step, 1-15");
  aimCommand->add_option("STEP", (*args)[0])->required();
  aimCommand->callback([&context, args] { aim(context, (*args)[0]); });

  auto* gameModeCommand = app.add_subcommand("game-mode", "how the mouse switches to game mode: item 0-6");
  gameModeCommand->add_option("ITEM", (*args)[0])->required();
  // Left empty when --gun is not given, which gameMode treats as leaving the gun keys switch as it
  // was read.
  gameModeCommand->add_option("--gun", (*args)[1], "gun keys switch too: on or off");
  gameModeCommand->callback([&context, args] { gameMode(context, (*args)[0], (*args)[1]); });

}

}  // namespace qmtr::cli
