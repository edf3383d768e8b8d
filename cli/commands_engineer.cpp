// engineer, profile-options, combination-bits, combo-time, profile current
#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/engineer/data_memory.h"
#include "core/engineer/patch_code.h"
#include "core/engineer/profile_options.h"
#include "core/engineer/sensor_registers.h"
#include "core/engineer/usb_identity.h"
#include "core/shell/language_table.h"

namespace qmtr::cli {

namespace {

// Index of the built-in language table used for option names.
constexpr int kEnglish = 1;

Outcome usage(std::string text) { return Outcome::failure(OutcomeKind::Usage, std::move(text)); }

// Success becomes done with "Written: WHAT.", e.g. "Written: register 12 = 3F.". Failure becomes
// TransferFailed with the link's message in parentheses.
Outcome linkOutcome(const device::LinkResult& result, const std::string& what) {
  // `what` names the change; the mouse took it or it did not.
  if (result) return Outcome::done("Written: " + what + ".");
  return Outcome::failure(OutcomeKind::TransferFailed,
                          "Not written: " + what + " (" + std::string(result.message()) + ").");
}

// Only a successful outcome with a message is printed, as {"result": message}. Failures are left
// to finish() alone.
void finishWith(CliContext& context, const Outcome& outcome) {
  if (outcome.ok() && !outcome.message.empty()) context.print({{"result", outcome.message}}, outcome.message);
  context.finish(outcome);
}

// Two uppercase hex digits, zero-padded: 10 gives "0A", 255 gives "FF".
std::string hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// The built-in languages are loaded once, on first call, and every later call reuses that table.
const shell::LanguageTable& english() {
  static const auto load = shell::Languages::loadBuiltIn();
  return load.languages->table(kEnglish);
}

// Reads the image and the active profile, so it must come after a successful connect().
engineer::ProfileOptionsView optionsView(CliContext& context) {
  auto& connection = context.connection();
  return {context.image(), connection.deviceInterfaceType(), connection.activeProfile(), english()};
}

// The refusal that names the flag a script must give.
Outcome unconfirmed(const std::string& what) {
  return usage(what + ": add --yes to go ahead (a backup of the mouse is kept first).");
}

struct SensorArgs {
  std::string offset;
  std::string value;
};

// With no OFFSET, lists every sensor register. With one, HH must also parse, and both are checked
// before connecting so bad input never reaches the mouse. An HH given without an OFFSET is
// ignored.
void sensor(CliContext& context, const SensorArgs& args) {
  std::optional<std::uint8_t> value;
  std::optional<unsigned long> offset;
  if (!args.offset.empty()) {
    offset = parseNumberIn(args.offset, engineer::kFirstSensorRegister, engineer::kLastSensorRegister);
    value = engineer::parseHexByte(args.value);
    if (!offset || !value) {
      return context.finish(usage("engineer sensor OFFSET HH: OFFSET is 9-41, HH one or two hexadecimal digits"));
    }
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  if (offset) {
    // The write goes straight to the register, without a prompt or a backup.
    const auto result = engineer::writeSensorRegister(context.connection(), *offset, *value);
    return finishWith(context, linkOutcome(result, "register " + std::to_string(*offset) + " = " + hex2(*value)));
  }
  Json list = Json::array();
  std::string text;
  for (const auto& r : engineer::sensorRegisters()) {
    // Listed values are read from the image that connect(true) fetched.
    const auto byte = engineer::sensorRegisterValue(context.image(), r.offset);
    list.push_back({{"offset", r.offset}, {"name", r.name}, {"value", hex2(byte)}});
    text += std::to_string(r.offset) + "  " + hex2(byte) + "  " + std::string(r.name) + "\n";
  }
  context.print(list, text);
}

// The id text is validated before connecting. The prompt appears only without --yes, and the
// backup store is passed to setUsbIdentity.
void usbId(CliContext& context, const std::string& text, bool confirmed) {
  const auto pair = engineer::parseUsbIdPair(text);
  if (!pair) return context.finish(usage("engineer usb-id VID:PID: four hexadecimal digits each, e.g. 1209:0001"));
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const auto target = engineer::usbIdPairText(*pair);
  if (!confirmed && !userConfirms("Give the mouse the USB id pair " + target +
                                  "? Programs that look for the old pair will not find it.")) {
    return context.finish(unconfirmed("engineer usb-id changes how the mouse is found"));
  }
  finishWith(context, engineer::setUsbIdentity(context.connection(), context.backups(), *pair));
}

void usbString(CliContext& context, const std::string& text) {
  // size() counts bytes, so the limit applies to the encoded length of TEXT.
  if (text.size() > engineer::kUsbStringLength) {
    return context.finish(usage("engineer usb-string TEXT: at most 16 characters"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  finishWith(context, engineer::setUsbString(context.connection(), text));
}

struct ReserveArgs {
  std::string vendor;
  std::string product;
};

void reserveIdentity(CliContext& context, const ReserveArgs& args, bool confirmed) {
  // Both values must lie in 0..kReserveIdentityMaximum, which the usage message gives as 0-255, so
  // the byte casts below keep the parsed numbers.
  const auto vendor = parseNumberIn(args.vendor, 0, engineer::kReserveIdentityMaximum);
  const auto product = parseNumberIn(args.product, 0, engineer::kReserveIdentityMaximum);
  if (!vendor || !product) return context.finish(usage("engineer reserve-identity V P: each 0-255"));
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const auto v = static_cast<std::uint8_t>(*vendor);
  const auto p = static_cast<std::uint8_t>(*product);
  // Confirmation is asked only when identityAccepted() says the new pair would be refused. An
  // accepted pair is written without a prompt even without --yes.
  if (!engineer::identityAccepted(context.connection(), v, p) && !confirmed &&
      !userConfirms("This program refuses a mouse with the identity " + std::to_string(v) + ", " +
                    std::to_string(p) + " from its next read on. Write it?")) {
    return context.finish(unconfirmed("this identity locks this program out of the mouse"));
  }
  finishWith(context, engineer::setReserveIdentity(context.connection(), context.backups(), v, p));
}

// FILE's existence is checked by CLI::ExistingFile at parse time. The connection is made before
// the prompt, so a missing mouse fails before anything is asked.
void patch(CliContext& context, const std::string& file, bool confirmed) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  if (!confirmed && !userConfirms("Write the first 16 bytes of " + file +
                                  " unchecked as the patch code, and let the mouse reconnect?")) {
    return context.finish(unconfirmed("engineer patch writes the file's bytes unchecked"));
  }
  finishWith(context, engineer::loadPatchCode(context.connection(), context.backups(), file));
}

void changeXData(CliContext& context) {
  if (auto outcome = context.connect(false); !outcome.ok()) return context.finish(outcome);
  // No prompt and no backup: the change sequence is sent after connect(false), and its link result
  // is reported.
  finishWith(context, linkOutcome(engineer::changeDataMemory(context.connection()), "the data memory change"));
}

// Only the link part of the option outcome decides success.
Outcome optionOutcome(const keys::OptionOutcome& outcome, const std::string& what) {
  return linkOutcome(outcome.link, what);
}

// Accepts exactly "on" or "off", in lowercase. Anything else is nullopt and counts as bad input.
std::optional<bool> onOff(const std::string& text) {
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

struct ProfileOptionArgs {
  std::string colour, rtz, axy, cc, offset;
  // 0 means --switch was not given, which the help text calls all three switches. Given values are
  // limited to 1-3 by CLI::Range.
  int colourSwitch = 0;
};

// "1".."10" a colour, "fixed" the fixed colour; the item the selectors use (colour n is item n - 1).
std::optional<int> colourItem(const std::string& text) {
  if (text == "fixed") return keys::kFixedColourItem;
  if (const auto n = parseNumberIn(text, 1, 10)) return static_cast<int>(*n) - 1;
  return std::nullopt;
}

void profileOptions(CliContext& context, const ProfileOptionArgs& args) {
  engineer::ProfileSwitchChange change;
  change.colourSwitch = args.colourSwitch;
  bool bad = false;
  // Each given option is parsed into its optional, and the assignment's result is tested. bad
  // collects every failure, so one usage message covers all of them, and options not given stay
  // unset in the change.
  if (!args.colour.empty()) bad |= !(change.colourItem = colourItem(args.colour));
  if (!args.rtz.empty()) bad |= !(change.returnToZero = onOff(args.rtz));
  if (!args.axy.empty()) bad |= !(change.adjustXY = onOff(args.axy));
  if (!args.cc.empty()) bad |= !(change.changeColour = onOff(args.cc));
  if (!args.offset.empty()) {
    const auto offset = engineer::parseHexByte(args.offset);
    bad |= !offset;
    // The offset is stored only when it parsed, so a bad value never lands in the change.
    if (offset) change.offset = *offset;
  }
  if (bad) {
    return context.finish(usage("profile-options: --colour 1-10|fixed, --rtz/--axy/--cc on|off, --offset HH (hexadecimal)"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto view = optionsView(context);
  finishWith(context, optionOutcome(engineer::changeProfileSwitches(context.connection(), view, change),
                                    "the profile-switch keys"));
}

struct CombinationArgs {
  std::string button;
  std::string value;
};

// Maps each BUTTON word to its combo function. The lookup below projects on the name.
constexpr std::pair<std::string_view, keys::ComboFunction> kCombinationButtons[] = {
    {"middle", keys::ComboFunction::Middle},   {"backward", keys::ComboFunction::Backward},
    {"forward", keys::ComboFunction::Forward}, {"dpi-loop", keys::ComboFunction::DpiLoop},
    {"dpi-up", keys::ComboFunction::DpiUp},    {"dpi-down", keys::ComboFunction::DpiDown},
    {"gun", keys::ComboFunction::Gun},
};

void combinationBits(CliContext& context, const CombinationArgs& args) {
  const auto* found = std::ranges::find(kCombinationButtons, args.button, [](const auto& e) { return e.first; });
  const auto bit = parseNumberIn(args.value, 0, 0x80);
  // VALUE must be 0 or a single bit: 0x40 & 0x3F is 0 and is accepted, 0x03 & 0x02 is 2 and is
  // refused, and 0 passes because 0 & anything is 0.
  if (found == std::end(kCombinationButtons) || !bit || (*bit & (*bit - 1)) != 0) {
    return context.finish(usage("combination-bits BUTTON VALUE: BUTTON middle, backward, forward, dpi-loop, dpi-up, "
                                "dpi-down or gun; VALUE 0 or one bit (0x01, 0x02 ... 0x80)"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto view = optionsView(context);
  const auto outcome = engineer::setCombinationBit(context.connection(), view, found->second,
                                                   static_cast<std::uint8_t>(*bit));
  // For example, "dpi-up buttons take combination bit 0x40".
  finishWith(context, optionOutcome(outcome, args.button + " buttons take combination bit 0x" + hex2(static_cast<unsigned>(*bit))));
}

void comboTime(CliContext& context, const std::string& item) {
  // "2s" or "0" gives item 0, "3s" or "1" gives item 1, and anything else gives -1, which is
  // refused before connecting.
  const int index = item == "2s" || item == "0" ? 0 : item == "3s" || item == "1" ? 1 : -1;
  if (index < 0) return context.finish(usage("combo-time ITEM: 2s or 3s"));
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  finishWith(context, optionOutcome(keys::setComboKeyTime(context.connection(), index),
                                    std::string("the combination key is held ") + (index == 1 ? "3s" : "2s")));
}

struct CurrentArgs {
  int profile = 1;
  std::string colour;
};

// P is held to 1-3 by CLI::Range. An optional --colour is checked before connecting, and the
// session's general settings go along to setCurrentProfile.
void currentProfile(CliContext& context, const CurrentArgs& args) {
  std::optional<int> colour;
  if (!args.colour.empty() && !(colour = colourItem(args.colour))) {
    return context.finish(usage("profile current P --colour 1-10|fixed"));
  }
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  auto view = optionsView(context);
  const auto outcome = engineer::setCurrentProfile(context.connection(), view, context.session().general(),
                                                   args.profile, colour);
  finishWith(context, optionOutcome(outcome, "profile " + std::to_string(args.profile) + " is current"));
}

}  // namespace

void addEngineerCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{85, addEngineerCommands};

void addEngineerCommands(CLI::App& app, CliContext& context) {
  // One --yes value is shared by usb-id, reserve-identity and patch. Only one subcommand's
  // callback runs per invocation.
  auto yes = std::make_shared<bool>(false);
  auto* engineer = app.add_subcommand("engineer", "sensor registers, USB identity, identity block, patch code");
  // engineer on its own does nothing: exactly one of its subcommands is required.
  engineer->require_subcommand(1);

  auto sensorArgs = std::make_shared<SensorArgs>();
  auto* sensorCommand = engineer->add_subcommand("sensor", "list the sensor registers, or write one (9-41)");
  sensorCommand->add_option("OFFSET", sensorArgs->offset, "9-41");
  sensorCommand->add_option("HH", sensorArgs->value, "the byte, hexadecimal");
  sensorCommand->callback([&context, sensorArgs] { sensor(context, *sensorArgs); });

  // usb-id, usb-string, patch and combo-time all parse into this one string. Each callback reads
  // it only for its own subcommand.
  auto text = std::make_shared<std::string>();
  auto* usbIdCommand = engineer->add_subcommand("usb-id", "give the mouse another USB id pair (a backup is kept)");
  usbIdCommand->add_option("VID:PID", *text, "four hexadecimal digits each")->required();
  usbIdCommand->add_flag("--yes,-y", *yes, "do not ask first");
  usbIdCommand->callback([&context, text, yes] { usbId(context, *text, *yes); });

  auto* usbStringCommand = engineer->add_subcommand("usb-string", "the USB product string, up to 16 characters");
  usbStringCommand->add_option("TEXT", *text)->required();
  usbStringCommand->callback([&context, text] { usbString(context, *text); });

  auto reserveArgs = std::make_shared<ReserveArgs>();
  auto* reserve = engineer->add_subcommand(
      "reserve-identity", "bytes 0 and 1 of the identity block, where the mouse's type keeps it");
  reserve->add_option("V", reserveArgs->vendor, "0-255")->required();
  reserve->add_option("P", reserveArgs->product, "0-255")->required();
  reserve->add_flag("--yes,-y", *yes, "do not ask when this program would refuse the mouse afterwards");
  reserve->callback([&context, reserveArgs, yes] { reserveIdentity(context, *reserveArgs, *yes); });

  auto* patchCommand = engineer->add_subcommand(
      "patch", "write a file's first 16 bytes unchecked as the patch code, then reconnect (a backup is kept)");
  patchCommand->add_option("FILE", *text)->required()->check(CLI::ExistingFile);
  patchCommand->add_flag("--yes,-y", *yes, "do not ask first");
  patchCommand->callback([&context, text, yes] { patch(context, *text, *yes); });

  engineer->add_subcommand("change-xdata", "the controller's change sequence: 1, 6, 1 at 0x7241-0x7243")
      ->callback([&context] { changeXData(context); });

  auto optionArgs = std::make_shared<ProfileOptionArgs>();
  auto* options = app.add_subcommand("profile-options", "colour, flags and offset of the profile-switch keys");
  options->add_option("--colour", optionArgs->colour, "1-10 or fixed");
  // Left unset, colourSwitch keeps 0.
  options->add_option("--switch", optionArgs->colourSwitch, "the profile switch the colour is for (default: all three)")
      ->check(CLI::Range(1, 3));
  options->add_option("--rtz", optionArgs->rtz, "return to zero: on|off");
  options->add_option("--axy", optionArgs->axy, "adjust XY: on|off");
  options->add_option("--cc", optionArgs->cc, "change colour: on|off");
  options->add_option("--offset", optionArgs->offset, "the offset byte, hexadecimal");
  options->callback([&context, optionArgs] { profileOptions(context, *optionArgs); });

  auto combinationArgs = std::make_shared<CombinationArgs>();
  auto* combination = app.add_subcommand("combination-bits", "tie a button's function to a combination bit");
  combination->add_option("BUTTON", combinationArgs->button,
                          "middle, backward, forward, dpi-loop, dpi-up, dpi-down or gun")->required();
  combination->add_option("VALUE", combinationArgs->value, "0 or one bit: 0x01 ... 0x80")->required();
  combination->callback([&context, combinationArgs] { combinationBits(context, *combinationArgs); });

  auto* comboTimeCommand = app.add_subcommand("combo-time", "how long a combination key is held: 2s or 3s");
  comboTimeCommand->add_option("ITEM", *text, "2s or 3s")->required();
  comboTimeCommand->callback([&context, text] { comboTime(context, *text); });

  auto currentArgs = std::make_shared<CurrentArgs>();
  auto* profile = app.add_subcommand("profile", "the profile the mouse runs");
  // profile alone is refused: current must be given.
  profile->require_subcommand(1);
  auto* current = profile->add_subcommand("current", "make profile P (1-3) current");
  current->add_option("P", currentArgs->profile, "1-3")->required()->check(CLI::Range(1, 3));
  current->add_option("--colour", currentArgs->colour, "1-10 or fixed");
  current->callback([&context, currentArgs] { currentProfile(context, *currentArgs); });
}

}  // namespace qmtr::cli
