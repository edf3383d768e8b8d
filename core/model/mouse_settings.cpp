/*
 * Turns a 2048-byte image into MouseSettings and back, and checks settings before they are
 * written. decode reads each part with its own decoder and passes the interface type, taken from
 * the identity, to the parts whose layout depends on it. encode decodes base first and writes a
 * part only where it differs. It then recomputes the checksum of each of the four sections, but
 * only for a section where a byte changed. checkSettings judges the settings alone; checkEncodable
 * adds the problems that depend on the image being written over.
 */
#include "core/model/mouse_settings.h"

#include <algorithm>

#include "core/image/checksum.h"
#include "core/settings/sensor_options.h"

namespace qmtr::model {

namespace {

// Compares image with base from the section's offset up to section.last(). Only when a byte there
// differs is the checksum stored over the whole section span.
void refreshChecksum(image::ImageBytes& image, const image::ImageBytes& base, image::Region section) {
  const auto first = static_cast<std::ptrdiff_t>(section.offset);
  const auto last = static_cast<std::ptrdiff_t>(section.last());
  // A section nothing changed keeps even a checksum that was wrong: fixing it is a repair, not an edit.
  if (std::equal(image.begin() + first, image.begin() + last, base.begin() + first)) return;
  image::storeChecksum(std::span(image).subspan(section.offset, section.size));
}

void add(std::vector<SettingProblem>& problems, std::string path, std::string message) {
  problems.push_back({std::move(path), std::move(message)});
}

void checkRange(std::vector<SettingProblem>& problems, const std::string& path, long long value, long long lowest,
                long long highest) {
  if (value < lowest || value > highest) {
    add(problems, path, std::to_string(value) + " is out of range " + std::to_string(lowest) + ".." +
                            std::to_string(highest));
  }
}

// Makes two passes. First, every field this owner owns must be present, with a pattern from 0 to
// field.width inclusive. Second, every name present must be a known field that this owner owns. So
// a sensor field placed under lighting options is reported as "is no option here", and an owned
// field that is left out is reported as "is missing".
void checkOptions(std::vector<SettingProblem>& problems, const std::string& path, const OptionPatterns& options,
                  settings::OptionOwner owner) {
  for (const auto& field : settings::optionFields()) {
    if (!modelOwnsOption(field, owner)) continue;
    const auto found = options.find(field.name);
    if (found == options.end()) {
      add(problems, path + "." + std::string(field.name), "is missing");
    } else {
      checkRange(problems, path + "." + std::string(field.name), found->second, 0, field.width);
    }
  }
  for (const auto& [name, pattern] : options) {
    const auto* field = settings::findOptionField(name);
    if (field == nullptr || !modelOwnsOption(*field, owner)) add(problems, path + "." + name, "is no option here");
  }
}

}  // namespace

// The identity is decoded first because the lighting, fire key and gun preset decoders need its
// interface type. modeParameters is always filled here, so a decoded image never leaves it empty.
MouseSettings decode(const image::ImageBytes& image) {
  MouseSettings settings;
  settings.identity = decodeIdentity(image);
  settings.modeAndProfile = image[image::offset::kModeAndProfile];
  settings.modeParameters = ModeParameters{image[kGameModeMarkOffset], image[kGameModeOffsetOffset]};
  settings.buttons = decodeButtons(image);
  settings.comboKeySeconds = decodeComboKeySeconds(image);
  settings.dpi = decodeDpi(image);
  settings.sensor = decodeSensor(image);
  settings.lighting = decodeLighting(image, settings.identity.interfaceType);
  settings.fireKeys = decodeFireKeys(image, settings.identity.interfaceType);
  settings.gunPresets = decodeGunPresets(image, settings.identity.interfaceType);
  settings.macros = decodeStoredMacros(image);
  return settings;
}

// base is taken by value and copied into image, so the caller's buffer is untouched. The interface
// type comes from base, not settings; checkEncodable refuses a change to it.
image::ImageBytes encode(const MouseSettings& settings, image::ImageBytes base) {
  const auto was = decode(base);
  auto image = base;
  const auto type = was.identity.interfaceType;
  if (settings.identity != was.identity) encodeIdentity(settings.identity, image);
  // Written unconditionally. It is a single byte, so an unchanged value leaves the image equal to
  // base.
  image[image::offset::kModeAndProfile] = settings.modeAndProfile;
  // An empty modeParameters, as in an older settings file, leaves the mouse's bytes 168 and 170 as
  // they are.
  if (settings.modeParameters && settings.modeParameters != was.modeParameters) {
    image[kGameModeMarkOffset] = settings.modeParameters->gameModeMark;
    image[kGameModeOffsetOffset] = settings.modeParameters->offset;
  }
  if (settings.buttons != was.buttons) encodeButtons(settings.buttons, image);
  if (settings.comboKeySeconds != was.comboKeySeconds) encodeComboKeySeconds(settings.comboKeySeconds, image);
  if (settings.dpi != was.dpi) encodeDpi(settings.dpi, image);
  if (settings.sensor != was.sensor) encodeSensor(settings.sensor, image);
  // Lighting's encoder also gets the old lighting, which the other encoders do not.
  if (settings.lighting != was.lighting) encodeLighting(settings.lighting, type, was.lighting, image);
  if (settings.gunPresets != was.gunPresets) encodeGunPresets(settings.gunPresets, type, image);
  if (settings.fireKeys != was.fireKeys) encodeFireKeys(settings.fireKeys, type, image);
  // Stored macros are only read here (checkEncodable refuses a change to them).
  for (const auto section :
       {image::kVendorSection, image::kUserSection, image::kProfile1Section, image::kProfile2Section}) {
    // Runs after every part has been written, so each checksum covers the final bytes of its
    // section.
    refreshChecksum(image, base, section);
  }
  return image;
}

// Needs no image. Each failed rule adds one problem with its JSON path, and the problems are
// listed in the order of the checks below.
std::vector<SettingProblem> checkSettings(const MouseSettings& settings) {
  std::vector<SettingProblem> problems;
  // The product string must fit in kUsbStringRegion.size bytes. A zero byte inside it is refused
  // below, because the string would end there.
  if (settings.identity.usbString.size() > kUsbStringRegion.size) {
    add(problems, "identity.usbString", "is longer than " + std::to_string(kUsbStringRegion.size) + " bytes");
  }
  if (settings.identity.usbString.find('\0') != std::string::npos) {
    add(problems, "identity.usbString", "holds a zero byte, which would end it");
  }
  const auto& dpi = settings.dpi;
  checkRange(problems, "dpi.count", dpi.count, 1, settings::kDpiLevels);
  checkRange(problems, "dpi.current", dpi.current, 1, settings::kDpiLevels);
  // Each level's index must lie in 0..15.
  for (std::size_t i = 0; i < dpi.levels.size(); ++i) {
    checkRange(problems, "dpi.levels[" + std::to_string(i) + "].index", dpi.levels[i].index, 0, 15);
  }
  // The rate must be exactly one of settings::kReportRates; anything between the listed rates is
  // refused.
  if (std::ranges::find(settings::kReportRates, settings.sensor.reportRateHz) == settings::kReportRates.end()) {
    add(problems, "sensor.reportRateHz", std::to_string(settings.sensor.reportRateHz) +
                                             " is no report rate (125, 250, 500 or 1000)");
  }
  checkOptions(problems, "sensor.options", settings.sensor.options, settings::OptionOwner::Sensor);
  const auto& lighting = settings.lighting;
  // mode 0 passes, since it means no mode is selected, but every offered mode must be from 1 to
  // modeCount(type). Example: if modeCount gives 8, a mode of 9 or an offered mode of 0 is
  // reported.
  const int modes = settings::modeCount(lighting.type);
  checkRange(problems, "lighting.mode", lighting.mode, 0, modes);
  for (std::size_t i = 0; i < lighting.offeredModes.size(); ++i) {
    checkRange(problems, "lighting.offeredModes[" + std::to_string(i) + "]", lighting.offeredModes[i], 1, modes);
  }
  checkRange(problems, "lighting.stepTime", lighting.stepTime, 0, 255);
  // Pairs each breathing field with its name, so a failure names its own path, such as
  // lighting.breathing.upperTime.
  const std::pair<const char*, int> breathing[] = {{"lower", lighting.breathing.lower},
                                                   {"upper", lighting.breathing.upper},
                                                   {"lowerTime", lighting.breathing.lowerTime},
                                                   {"upperTime", lighting.breathing.upperTime}};
  for (const auto& [name, value] : breathing) {
    checkRange(problems, std::string("lighting.breathing.") + name, value, 0, 0xFFFF);
  }
  checkRange(problems, "lighting.controller.step", lighting.controller.step, 0, 255);
  checkRange(problems, "lighting.controller.chain", lighting.controller.chain, 0, 0x7F);
  checkRange(problems, "lighting.controller.breathStep", lighting.controller.breathStep, 0, 255);
  checkOptions(problems, "lighting.options", lighting.options, settings::OptionOwner::Lighting);
  // Only the two constants are accepted; any other number of seconds is a problem.
  if (settings.comboKeySeconds != kShortComboKeySeconds && settings.comboKeySeconds != kLongComboKeySeconds) {
    add(problems, "comboKeySeconds", std::to_string(settings.comboKeySeconds) + " is neither 2 nor 3");
  }
  for (std::size_t n = 0; n < settings.gunPresets.size(); ++n) {
    const auto path = "gunPresets[" + std::to_string(n) + "]";
    const auto& preset = settings.gunPresets[n];
    // The required program length depends both on the preset's index and on the interface type.
    const auto size = gunPresetProgramSize(n, settings.identity.interfaceType);
    if (preset.program.size() != size) {
      add(problems, path + ".program", "must hold " + std::to_string(size) + " bytes, not " +
                                           std::to_string(preset.program.size()));
    }
    // The offsets must fit a signed byte, -128..127.
    checkRange(problems, path + ".xOffset", preset.xOffset, -128, 127);
    checkRange(problems, path + ".yOffset", preset.yOffset, -128, 127);
  }
  for (std::size_t k = 0; k < settings.fireKeys.size(); ++k) {
    const auto path = "fireKeys[" + std::to_string(k) + "]";
    // repeat starts at 1, so 0 is refused; interval is 0..65535.
    checkRange(problems, path + ".repeat", settings.fireKeys[k].repeat, 1, keys::fire_key::kMaximumRepeat);
    checkRange(problems, path + ".interval", settings.fireKeys[k].interval, 0, 0xFFFF);
  }
  return problems;
}

// Starts from checkSettings and then decodes base to compare the settings with what the mouse
// holds.
std::vector<SettingProblem> checkEncodable(const MouseSettings& settings, const image::ImageBytes& base) {
  auto problems = checkSettings(settings);
  const auto was = decode(base);
  if (settings.identity.interfaceType != was.identity.interfaceType) {
    add(problems, "identity.interfaceType",
        "is " + std::string(image::interfaceTypeName(was.identity.interfaceType)) +
            " in the image written over; a settings file cannot change it");
  }
  // Any difference in the stored macros, whether in address, name or lines, is refused, because
  // encode never writes them.
  if (settings.macros != was.macros) {
    add(problems, "macros", "differ from the macros stored in the mouse; change those with the macro commands");
  }
  const auto& lighting = settings.lighting;
  // The type rules apply only when the type or the mode changes, so an image that already breaks
  // them can still be written back unchanged. SPITLED is required on an RV914 mouse and refused on
  // any other.
  if (lighting.type != was.lighting.type || lighting.mode != was.lighting.mode) {
    const bool rv914 = was.identity.interfaceType == image::InterfaceType::RV914;
    if ((lighting.type == image::LedType::SPITLED) != rv914) {
      add(problems, "lighting.type", rv914 ? "must be SPITLED on an RV914 mouse"
                                           : "SPITLED is only for an RV914 mouse");
    }
    // Mode 0 selects no effect, so it is refused once the type or the mode is being changed.
    if (lighting.mode == 0) add(problems, "lighting.mode", "must name a mode when the type or mode changes");
  }
  const bool fireKeysChange = settings.fireKeys != was.fireKeys;
  // Fire keys can be changed only when the interface type in base has an identity block region.
  if (fireKeysChange && identityBlockRegion(was.identity.interfaceType) == nullptr) {
    add(problems, "fireKeys", "the image written over has no identity block to keep them in");
  }
  return problems;
}

}  // namespace qmtr::model
