// led: the lighting page's controls and the engineer page's lighting rows,
// each sending what the matching control of the window sends.
#include <array>
#include <map>
#include <utility>

#include "cli/command_registry.h"
#include "cli/settings_run.h"

namespace qmtr::cli {

namespace {

using image::LedType;

// Builds the led command group: each leaf binds its operands to a shared Args, or, for controller,
// to ControllerArgs, and its callback runs ledCommand with the action name. ledCommand starts a
// settings run whose check callback validates the operand text. It then checks the action against
// the current lighting state and view (type, shown controls, step control) and calls one Lighting
// setter, or changeLedType on the session, turning the link result into an Outcome with
// linkOutcome. Every action, including list, ends in reportSettings with the controller chain's
// settings from controllerJson. The controller options are table-driven: one index ties each
// kControllerOptions entry to its value and option pointer in ControllerArgs.
std::string typeName(LedType type) { return std::string(image::ledTypeName(type)); }

// Built once on first call. The transparent std::less<> comparator lets contains and find take any
// string-like key.
const std::map<std::string, settings::BreathField, std::less<>>& breathFields() {
  static const std::map<std::string, settings::BreathField, std::less<>> fields{
      {"lower", settings::BreathField::Lower}, {"upper", settings::BreathField::Upper},
      {"lower-time", settings::BreathField::LowerTime}, {"upper-time", settings::BreathField::UpperTime}};
  return fields;
}

const std::map<std::string, settings::ColourComponent, std::less<>>& colourParts() {
  static const std::map<std::string, settings::ColourComponent, std::less<>> parts{
      {"red", settings::ColourComponent::Red}, {"green", settings::ColourComponent::Green},
      {"blue", settings::ColourComponent::Blue}};
  return parts;
}

// ---- the controller-LED chain ---------------------------------------------------

// Which of these a type uses follows the window: MCULED shows the step and the
// brightness, SPIT LEDs the step, their numbers and the breathing step.
enum class ControllerField { Step, Brightness, LedNumber, CpiLed, BreathStep };

// One controller option's CLI name, placeholder text shown in help and error messages, help text,
// target field, and which LED types accept it.
struct ControllerOption {
  const char* name;
  const char* typeName;
  const char* help;
  ControllerField field;
  // mcuLed and spitLed say whether MCULED or SPITLED lighting accepts the option;
  // controllerRefusal consults them.
  bool mcuLed;
  bool spitLed;
};

// The entry order fixes the index used by ControllerArgs and the order in which options are
// registered and checked, so the first bad option in this order is the one reported.
constexpr std::array<ControllerOption, 5> kControllerOptions{{
    {"--step", "0-7", "the step as the controller counts it (led step takes the ruler's stop)", ControllerField::Step,
     true, true},
    {"--brightness", "full|half", "full or half brightness (MCULED)", ControllerField::Brightness, true, false},
    {"--led-number", "1-7", "the LED number (SPITLED)", ControllerField::LedNumber, false, true},
    {"--cpi-led", "1-7|none", "the LED showing the DPI level (SPITLED)", ControllerField::CpiLed, false, true},
    {"--breath-step", "0-15", "the breathing step (SPITLED)", ControllerField::BreathStep, false, true},
}};

// values receives each option's raw text from CLI11. options holds the registered CLI::Option
// pointers, which stay null in a default-constructed ControllerArgs, so given is false for every
// index on the non-controller actions.
struct ControllerArgs {
  std::array<std::string, kControllerOptions.size()> values;
  std::array<CLI::Option*, kControllerOptions.size()> options{};

  // Counts presence, not content, so an option given with empty or bad text still counts as given
  // and is then rejected by controllerValue.
  bool given(std::size_t i) const { return options[i] != nullptr && options[i]->count() > 0; }
};

// An option's value as `ControllerLedChoice` holds it; nothing when out of range.
std::optional<int> controllerValue(ControllerField field, std::string_view text) {
  const auto number = parseInt(text);
  // within also fails when the text did not parse as a number at all.
  const auto within = [&](int low, int high) -> std::optional<int> {
    if (number && *number >= low && *number <= high) return *number;
    return std::nullopt;
  };
  // Converts user numbering to the stored form: --led-number 3 gives 2, --cpi-led none gives
  // kSpitNoCpiLed, full gives 1 and half gives 0; step and breath step are stored as typed.
  switch (field) {
    case ControllerField::Step: return within(0, settings::kControllerSteps - 1);
    case ControllerField::Brightness:
      if (text == "full" || text == "half") return text == "full" ? 1 : 0;
      return std::nullopt;
    case ControllerField::LedNumber:
      if (const auto n = within(1, 7)) return *n - 1;
      return std::nullopt;
    case ControllerField::CpiLed:
      if (text == "none") return settings::kSpitNoCpiLed;
      if (const auto n = within(1, 7)) return *n - 1;
      return std::nullopt;
    case ControllerField::BreathStep: return within(0, 15);
  }
  // Reached only for a field value outside the enum's named members.
  return std::nullopt;
}

// Expects a value already converted by controllerValue, not the user's text.
void setControllerField(settings::ControllerLedChoice& choice, ControllerField field, int value) {
  switch (field) {
    case ControllerField::Step: choice.step = value; break;
    case ControllerField::Brightness: choice.brightness = value; break;
    case ControllerField::LedNumber: choice.ledNumber = value; break;
    case ControllerField::CpiLed: choice.cpiLedNumber = value; break;
    case ControllerField::BreathStep: choice.breathStep = value; break;
  }
}

// Every given option must convert, and at least one must be given. For example, --step abc yields
// "led controller --step takes 0-7".
std::optional<std::string> controllerArgumentProblem(const ControllerArgs& args) {
  bool any = false;
  for (std::size_t i = 0; i < kControllerOptions.size(); ++i) {
    if (!args.given(i)) continue;
    any = true;
    const auto& option = kControllerOptions[i];
    if (!controllerValue(option.field, args.values[i])) {
      return "led controller " + std::string(option.name) + " takes " + option.typeName;
    }
  }
  if (!any) return "led controller takes at least one of --step, --brightness, --led-number, --cpi-led, --breath-step";
  return std::nullopt;
}

// Why the mouse's lighting refuses these options; nothing when it takes them.
std::optional<std::string> controllerRefusal(const settings::Lighting& lighting, const ControllerArgs& args) {
  const auto type = lighting.state().ledType;
  // The view's controllerLedShown decides first. After that, each given option must be flagged for
  // MCULED when the type is MCULED, and for SPITLED otherwise, so --led-number on MCULED lighting
  // is refused.
  if (!lighting.view().controllerLedShown) {
    return typeName(type) + " lighting has no controller LEDs; led controller is for MCULED and SPITLED lighting";
  }
  const bool mcuLed = type == LedType::MCULED;
  for (std::size_t i = 0; i < kControllerOptions.size(); ++i) {
    const auto& option = kControllerOptions[i];
    if (args.given(i) && !(mcuLed ? option.mcuLed : option.spitLed)) {
      return std::string(option.name) + " is not used by " + typeName(type) + " lighting";
    }
  }
  // Elsewhere nothing would be written, which must not pass for a change.
  if (!lighting.controllerLedWritable()) {
    // The message names I2C for MCULED and RV914 for the other type.
    const auto needed = mcuLed ? image::InterfaceType::I2C : image::InterfaceType::RV914;
    return typeName(type) + " controller LEDs are driven by an " + std::string(image::interfaceTypeName(needed)) +
           " mouse only";
  }
  return std::nullopt;
}

// The chain's settings in the words of `led controller`, for the types that have them.
Json controllerJson(const settings::Lighting& lighting) {
  const auto& controller = lighting.state().controller;
  switch (lighting.state().ledType) {
    case LedType::MCULED:
      // A nonzero brightness prints as "full".
      return {{"controllerLed", {{"step", controller.step}, {"brightness", controller.brightness ? "full" : "half"}}}};
    case LedType::SPITLED:
      return {{"controllerLed",
               {{"step", controller.step},
                {"ledNumber", controller.ledNumber + 1},
                {"cpiLed", controller.cpiLedNumber == settings::kSpitNoCpiLed ? Json("none")
                                                                               : Json(controller.cpiLedNumber + 1)},
                {"breathStep", controller.breathStep}}}};
    case LedType::RGB:
    case LedType::Sync: break;
  }
  // RGB and Sync lighting contribute an empty Json.
  return {};
}

// ---- led ------------------------------------------------------------------------

std::optional<std::string> ledArgumentProblem(const std::string& action, const Args& args) {
  // Validates operand text only. Actions without a rule here, such as list, mode and step, pass,
  // and mode and step are checked in ledCommand against the lighting.
  const auto number = parseInt(args.first);
  const bool colourNumber = number && *number >= 1 && *number <= settings::kLightingColours;
  if (action == "type" && !settings::ledTypeFromName(args.first)) return "led type takes rgb, sync, mculed or spitled";
  if (action == "colour" && (!colourNumber || !parseColour(args.second))) return "led colour takes N (1-10) and RRGGBB";
  if (action == "colour-part" &&
      (!colourNumber || !colourParts().contains(args.second) || !parseClampedCount(args.third))) {
    return "led colour-part takes N (1-10), red, green or blue, and a number";
  }
  if (action == "breath" && (!breathFields().contains(args.first) || !parseClampedCount(args.second))) {
    return "led breath takes lower, upper, lower-time or upper-time and a number";
  }
  if (action == "brightness" && args.first != "full" && args.first != "half") return "led brightness takes full or half";
  // Only the overall kMaximumModes bound is checked here; ledCommand then applies the current
  // type's own mode count.
  if (action == "offer" && (!number || *number < 1 || *number > settings::kMaximumModes ||
                            (args.second != "on" && args.second != "off"))) {
    return "led offer takes a mode K and on or off";
  }
  if (action == "step-time" && !parseClampedCount(args.first)) return "led step-time takes a number (0-255)";
  return std::nullopt;
}

// Non-controller actions get an empty ControllerArgs, so the controller validator and setter see
// nothing given.
void ledCommand(CliContext& context, const std::string& action, const Args& args,
                const ControllerArgs& controllerArgs = {}) {
  std::unique_ptr<SettingsRun> run;
  const auto check = [&](const SettingsRun&) {
    return action == "controller" ? controllerArgumentProblem(controllerArgs) : ledArgumentProblem(action, args);
  };
  // A failing start, including a problem reported by the check, ends the command before any setter
  // runs.
  if (auto outcome = startSettingsRun(context, run, check); !outcome.ok()) return context.finish(outcome);
  auto& lighting = run->session->lighting();
  const auto type = lighting.state().ledType;
  // Parsed once from the first operand. Offer, colour and colour-part dereference this and the
  // other parse results unchecked, relying on the check given to startSettingsRun having accepted
  // them.
  const auto number = parseInt(args.first);
  const auto noColours = [&] { return refused(typeName(type) + " lighting has no colours to set"); };
  // list matches no branch below, so it reports the current settings with a done outcome.
  Outcome outcome = Outcome::done();
  if (action == "type") {
    const auto newType = settings::ledTypeFromName(args.first);
    outcome = linkOutcome(run->session->changeLedType(*newType).link, "the lighting type");
  } else if (action == "mode") {
    if (!number || !lighting.modeOffered(*number)) {
      return context.finish(refused("mode " + args.first + " is not offered by " + typeName(type) +
                                    " lighting (see: led list)"));
    }
    outcome = linkOutcome(lighting.setMode(*number), "the lighting mode");
  } else if (action == "offer") {
    const int modes = settings::modeCount(type);
    // An offer mode that passed the kMaximumModes bound can still exceed what the current type
    // has, and is refused here as a usage error.
    if (*number > modes) {
      return context.finish(usage("led offer takes a mode 1-" + std::to_string(modes) + " of " + typeName(type) +
                                  " lighting"));
    }
    outcome = linkOutcome(lighting.setModeOffered(*number, args.second == "on"), "the offered modes");
  } else if (action == "step") {
    // The meaning of K follows the view: a slider takes stop 0 to kControllerSteps-1 through
    // setLightingStep, otherwise a picture 1 to kStepPictures through setStepTimeLevel.
    if (lighting.view().stepControl == settings::StepControl::Slider) {
      if (!number || *number < 0 || *number >= settings::kControllerSteps) {
        return context.finish(usage("led step takes the slider stop 0-7"));
      }
      outcome = linkOutcome(lighting.setLightingStep(*number), "the lighting step");
    } else {
      if (!number || *number < 1 || *number > settings::kStepPictures) {
        return context.finish(usage("led step takes the step picture 1-10"));
      }
      outcome = linkOutcome(lighting.setStepTimeLevel(*number), "the lighting step");
    }
  } else if (action == "step-time") {
    outcome = linkOutcome(lighting.setStepTime(*parseClampedCount(args.first)), "the step time");
  } else if (action == "colour") {
    if (!lighting.view().coloursShown) return context.finish(noColours());
    outcome = linkOutcome(lighting.setColour(*number, *parseColour(args.second)), "the lighting colour");
  } else if (action == "colour-part") {
    if (!lighting.view().coloursShown) return context.finish(noColours());
    // find cannot miss here because ledArgumentProblem required the key to be in colourParts.
    const auto part = colourParts().find(args.second)->second;
    outcome = linkOutcome(lighting.setColourComponent(*number, part, *parseClampedCount(args.third)),
                          "the lighting colour");
  } else if (action == "breath") {
    const auto field = breathFields().find(args.first)->second;
    outcome = linkOutcome(lighting.setBreathing(field, *parseClampedCount(args.second)), "the breathing value");
  } else if (action == "brightness") {
    if (!lighting.view().brightnessShown) return context.finish(refused("only MCULED lighting has a brightness choice"));
    outcome = linkOutcome(lighting.setControllerBrightness(args.first == "full"), "the brightness");
  } else if (action == "controller") {
    if (auto refusal = controllerRefusal(lighting, controllerArgs)) {
      return context.finish(refused(*refusal));
    }
    // Starts from the chain the mouse holds now and overwrites only the given fields, so options
    // left out keep their current values.
    auto choice = lighting.state().controller;
    for (std::size_t i = 0; i < kControllerOptions.size(); ++i) {
      if (!controllerArgs.given(i)) continue;
      const auto field = kControllerOptions[i].field;
      setControllerField(choice, field, *controllerValue(field, controllerArgs.values[i]));
    }
    outcome = linkOutcome(lighting.setControllerLed(choice), "the controller LEDs");
  }
  // controllerJson is evaluated after the setter, so it shows the lighting state as it stands
  // after the change.
  reportSettings(context, "lighting", outcome, controllerJson(lighting));
}

}  // namespace

void addLightingCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{51, addLightingCommands};

void addLightingCommands(CLI::App& app, CliContext& context) {
  // One Args shared by every led leaf; each callback captures a copy of the pointer.
  auto args = std::make_shared<Args>();
  auto* led = app.add_subcommand(
      "led", "lighting: list, type, mode, offer, step, step-time, colour, colour-part, breath, brightness, controller");
  // A bare "led" with no leaf is rejected by CLI11.
  led->require_subcommand(1);
  led->add_subcommand("list", "type, modes offered, step, colours, breathing, controller LEDs")
      ->callback([&context, args] { ledCommand(context, "list", *args); });
  // Binds the k-th operand name to the k-th of first, second and third, all required. The callback
  // copies the args pointer and the action name so both outlive this function.
  const auto ledAction = [&](const char* name, const char* help, std::initializer_list<const char*> operands) {
    auto* command = led->add_subcommand(name, help);
    std::string* targets[] = {&args->first, &args->second, &args->third};
    std::size_t i = 0;
    for (const auto* operand : operands) command->add_option(operand, *targets[i++])->required();
    command->callback([&context, args, action = std::string(name)] { ledCommand(context, action, *args); });
  };
  ledAction("type", "rgb, sync, mculed or spitled", {"TYPE"});
  ledAction("mode", "choose mode K of the lighting type", {"K"});
  ledAction("offer", "offer (on) or withdraw (off) mode K of the lighting type", {"K", "on|off"});
  ledAction("step", "the effect step: slider stop 0-7, or step picture 1-10", {"K"});
  ledAction("step-time", "the effect step time 0-255 (a larger number is taken as 255)", {"VALUE"});
  ledAction("colour", "colour N (1-10), as the colour dialog sets it", {"N", "RRGGBB"});
  ledAction("colour-part", "one part of colour N: red, green or blue VALUE 0-255 (a larger number is taken as 255)",
            {"N", "PART", "VALUE"});
  ledAction("breath", "lower, upper, lower-time or upper-time VALUE", {"WHICH", "VALUE"});
  ledAction("brightness", "full or half (MCULED)", {"LEVEL"});

  auto controllerArgs = std::make_shared<ControllerArgs>();
  auto* controller = led->add_subcommand("controller", "the controller-LED chain (MCULED, SPITLED): give at least one "
                                                       "option; the others keep what the mouse holds");
  for (std::size_t i = 0; i < kControllerOptions.size(); ++i) {
    const auto& option = kControllerOptions[i];
    // The stored pointer lets ControllerArgs::given ask CLI11 how often the option appeared;
    // type_name sets the placeholder shown in help.
    controllerArgs->options[i] =
        controller->add_option(option.name, controllerArgs->values[i], option.help)->type_name(option.typeName);
  }
  // The controller callback needs no operands, but args is still passed because ledCommand's
  // signature takes it.
  controller->callback([&context, args, controllerArgs] { ledCommand(context, "controller", *args, *controllerArgs); });
}

}  // namespace qmtr::cli
