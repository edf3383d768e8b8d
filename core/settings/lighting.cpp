/*
 * Mirrors the lighting part of the mouse's configuration copy (LED type and mode, offered modes,
 * step time, controller LED block, colours and breathing values) in `state_` and writes each user
 * edit back through the connection. load decodes the bytes once, view derives what the page shows
 * from `state_` and the layout, and each setter first changes `state_` and then writes the mouse,
 * unless edits are suppressed. The controller LED block is written whole with a fresh checksum.
 * When that write fails, the bytes held before are restored in the copy.
 */
#include "core/settings/lighting.h"

#include <algorithm>

#include "core/image/checksum.h"

namespace qmtr::settings {

namespace {

using device::LinkError;
using device::LinkResult;
using image::LedType;

constexpr std::array<std::string_view, 6> kRgbModeKeys{"Str815", "Str816", "Str817", "Str818", "Str819", "Str820"};
constexpr std::array<int, 3> kSyncModeCaptions{28, 34, 35};  // "Off", "Sync Breath", "Sync No-breath"
constexpr std::array<std::string_view, 7> kChainModeKeys{"Str823", "Str824", "Str825", "Str826",
                                                         "Str827", "Str828", "Str829"};
constexpr int kColourMaximum = 255;
constexpr int kStepTimeMaximum = 255;
constexpr int kBreathMaximum = 65535;
constexpr int kBreathLowerTimeMaximum = 4094;
constexpr int kLastModeWithSteps = 5;  // the step pictures take clicks up to this mode
// Positions of the step, control, breath and checksum bytes within the controller LED block, so
// `block[...]` indexes a block copy directly.
constexpr std::size_t kBlockStep = lighting_offset::kControllerStep - image::kControllerLedBlock.offset;
constexpr std::size_t kBlockControl = lighting_offset::kControllerControl - image::kControllerLedBlock.offset;
constexpr std::size_t kBlockSpitBreath = lighting_offset::kSpitBreathStep - image::kControllerLedBlock.offset;
constexpr std::size_t kBlockChecksum = lighting_offset::kControllerChecksum - image::kControllerLedBlock.offset;
// Control byte layout: the low nibble is the chain or CPI LED count, and bits 4..6 hold the SPIT
// LED number plus one.
constexpr std::uint8_t kChainCountNibble = 0x0F;
constexpr unsigned kSpitLedNumberShift = 4;
constexpr std::uint8_t kSpitLedNumberMask = 0x07;

bool validColour(int n) { return n >= 1 && n <= kLightingColours; }

std::size_t breathOffset(BreathField field) {
  switch (field) {
    case BreathField::Lower: return lighting_offset::kBreathLower;
    case BreathField::Upper: return lighting_offset::kBreathUpper;
    case BreathField::LowerTime: return lighting_offset::kBreathLowerTime;
    case BreathField::UpperTime: return lighting_offset::kBreathUpperTime;
  }
  // Reached only for a value outside the four fields.
  return lighting_offset::kBreathLower;
}

int& breathValue(BreathingValues& values, BreathField field) {
  switch (field) {
    case BreathField::Lower: return values.lower;
    case BreathField::Upper: return values.upper;
    case BreathField::LowerTime: return values.lowerTime;
    case BreathField::UpperTime: return values.upperTime;
  }
  return values.lower;
}

// High byte first, so the bytes 0x01 and 0x2C read as 300.
int bigEndianAt(const image::ConfigurationImage& image, std::size_t offset) {
  return sectionByte(image, offset) << 8 | sectionByte(image, offset + 1);
}

}  // namespace

// Gives an empty caption for a mode outside 1..modeCount. Sync modes get a numeric caption and the
// others a language key; MCULED and SPITLED share the chain keys.
ModeCaption modeCaption(LedType type, int mode) {
  if (mode < 1 || mode > modeCount(type)) return {};
  const auto index = static_cast<std::size_t>(mode - 1);
  switch (type) {
    case LedType::RGB: return {kRgbModeKeys.at(index)};
    case LedType::Sync: return {{}, kSyncModeCaptions.at(index)};
    case LedType::MCULED:
    case LedType::SPITLED: return {kChainModeKeys.at(index)};
  }
  return {};
}

Lighting::Lighting(device::Connection& connection, LightingLayout layout)
    : connection_(connection), layout_(layout) {}

// Keeps the 1-based selected mode and the 0-based list item in step; every setter that changes the
// mode goes through here.
void Lighting::markSelectedMode(int mode) {
  state_.selectedMode = mode;
  state_.modeItem = mode - 1;
}

void Lighting::load() {
  const auto& image = connection_.image();
  const auto typeAndMode = sectionByte(image, lighting_offset::kTypeAndMode);
  // The type is decoded from the byte, the interface type and the type held before, then stored
  // back on the connection so the rest of the program sees the same type.
  const auto type = decodeLedType(typeAndMode, connection_.deviceInterfaceType(), connection_.lighting().ledType);
  connection_.lighting().ledType = type;
  state_.ledType = type;
  state_.modeTicks = decodeModeMask(type, sectionByte(image, lighting_offset::kModeMask));
  // A decoded mode of 0 leaves the previous selection as it was.
  if (const int mode = decodeSelectedMode(type, typeAndMode); mode != 0) markSelectedMode(mode);
  state_.stepPicturesEnabled = state_.selectedMode != 1;
  state_.stepTime = sectionByte(image, lighting_offset::kStepTime);

  const auto block = image.controllerLedBlock();
  const auto step = block[kBlockStep];
  const auto control = block[kBlockControl];
  auto& controller = state_.controller;
  controller.brightness = (control & kFullBrightnessBit) != 0 ? 1 : 0;
  const int chainNibble = control & kChainCountNibble;
  const int chainItems = kMaximumChainLeds - kMinimumChainLeds + 1;
  // The nibble runs backwards against the list: nibble 0 is the last item, nibble chainItems-1 is
  // item 0, and any larger nibble selects no item (-1).
  controller.chainItem = chainNibble < chainItems ? chainItems - 1 - chainNibble : -1;
  // The field holds the number plus one; a field of 0 also gives 0.
  controller.ledNumber = std::max(0, (control >> kSpitLedNumberShift & kSpitLedNumberMask) - 1);
  controller.cpiLedNumber = control & kChainCountNibble;
  controller.breathStep = block[kBlockSpitBreath] & 0x0F;

  switch (type) {
    case LedType::MCULED:
      // A step byte of kControllerSteps or more is ignored, keeping the earlier step and stop.
      if (step < kControllerSteps) {
        controller.step = step;
        state_.stepStop = controllerStepOfStop(type, step);
      }
      break;
    case LedType::RGB:
      // For RGB, the ruler stop comes from the step time byte, not from the controller block.
      state_.stepStop = rgbStepStop(static_cast<std::uint8_t>(state_.stepTime));
      break;
    case LedType::SPITLED:
      // The step is one-hot here; the ruler shows its stop, not the raw byte.
      if (const auto index = spitStepIndex(step)) {
        controller.step = *index;
        // Only the slider style moves the ruler to the decoded stop.
        if (layout_.style == shell::DpiLedStyle::Sliders) state_.stepStop = *index;
      }
      break;
    case LedType::Sync:
      break;
  }

  // Each colour is three consecutive bytes (red, green, blue) starting at lightingColourOffset(n).
  for (int n = 1; n <= kLightingColours; ++n) {
    const auto offset = lightingColourOffset(n);
    state_.colours[static_cast<std::size_t>(n - 1)] = {sectionByte(image, offset), sectionByte(image, offset + 1),
                                                       sectionByte(image, offset + 2)};
  }
  for (const auto field : {BreathField::Lower, BreathField::Upper, BreathField::LowerTime, BreathField::UpperTime}) {
    breathValue(state_.breathing, field) = bigEndianAt(image, breathOffset(field));
  }
}

bool Lighting::modeOffered(int mode) const {
  return mode >= 1 && mode <= modeCount(state_.ledType) && state_.modeTicks[static_cast<std::size_t>(mode - 1)];
}

// One entry per mode of the type, with nullopt for unticked modes so each entry keeps its mode's
// position.
std::vector<std::optional<ModeCaption>> Lighting::modeItems() const {
  std::vector<std::optional<ModeCaption>> items;
  for (int mode = 1; mode <= modeCount(state_.ledType); ++mode) {
    items.push_back(modeOffered(mode) ? std::optional(modeCaption(state_.ledType, mode)) : std::nullopt);
  }
  return items;
}

LightingView Lighting::view() const {
  LightingView view;
  const auto type = state_.ledType;
  // All kMaximumModes slots are filled; modes past the type's count are hidden because modeOffered
  // is false for them.
  for (int mode = 1; mode <= kMaximumModes; ++mode) {
    auto& shown = view.modes[static_cast<std::size_t>(mode - 1)];
    shown.shown = modeOffered(mode);
    shown.selected = mode == state_.selectedMode;
    shown.caption = modeCaption(type, mode);
  }
  view.coloursShown = type != LedType::Sync;
  view.brightnessShown = type == LedType::MCULED;
  view.fullBrightness = state_.controller.brightness == 1;
  view.controllerLedShown = type == LedType::MCULED || type == LedType::SPITLED;
  // The slider is used only with the slider style and a non-Sync type; every other case shows
  // pictures.
  view.stepControl = layout_.style == shell::DpiLedStyle::Sliders && type != LedType::Sync ? StepControl::Slider
                                                                                          : StepControl::Pictures;
  view.stepPicturesEnabled = state_.stepPicturesEnabled;
  view.stepPicture = stepPictureOfStepTime(static_cast<std::uint8_t>(state_.stepTime));
  view.stepPicturesLit = litStepPictures(view.stepPicture, layout_.style);
  view.stepStop = state_.stepStop;
  view.rulerCaptions = stepRulerCaptions(layout_.rulerNumbering);
  return view;
}

LinkResult Lighting::writeModeByte(std::uint8_t value) {
  return writeSectionByte(connection_, lighting_offset::kTypeAndMode, value);
}

// State changes even when edits are suppressed. The written byte is built by userModeByte from the
// byte the copy holds together with the new mode.
LinkResult Lighting::setMode(int k) {
  if (k < 1 || k > modeCount(state_.ledType)) return LinkError::BadArgument;
  markSelectedMode(k);
  state_.stepPicturesEnabled = k <= kLastModeWithSteps;
  if (suppressed()) return {};
  const auto current = sectionByte(connection_.image(), lighting_offset::kTypeAndMode);
  return writeModeByte(userModeByte(state_.ledType, current, k));
}

LinkResult Lighting::setEngineerMode(int mode) {
  // Does nothing, and reports success, when edits are suppressed or the mode is not ticked.
  if (suppressed() || !modeOffered(mode)) return {};
  markSelectedMode(mode);
  state_.stepPicturesEnabled = mode <= kLastModeWithSteps;
  return writeModeByte(engineerModeByte(state_.ledType, mode - 1));
}

// Ticks exactly the first modeCount boxes, writes the mask, then writes the type's default mode.
// If the mask write fails, the function returns before the mode byte is touched; the new type and
// package index are already stored by then.
LightingChange Lighting::setLedType(LedType type) {
  LightingChange change;
  if (suppressed()) return change;
  state_.ledType = type;
  connection_.lighting().ledType = type;
  change.packageItem = typeChangePackageItem(type);
  connection_.lighting().packageIndex = *change.packageItem;
  for (int box = 0; box < kMaximumModes; ++box) state_.modeTicks[static_cast<std::size_t>(box)] = box < modeCount(type);
  // writeOfferedModes may already move the selection to the first offered mode, but the type's
  // default mode set below overrides that.
  if (change.link = writeOfferedModes(); !change.link) return change;
  const int item = typeChangeModeItem(type);
  markSelectedMode(item + 1);
  state_.stepPicturesEnabled = item + 1 <= kLastModeWithSteps;
  change.link = writeModeByte(engineerModeByte(type, item));
  return change;
}

LinkResult Lighting::setModeOffered(int mode, bool offered) {
  if (mode < 1 || mode > modeCount(state_.ledType)) return LinkError::BadArgument;
  // The tick is kept even when the write is suppressed.
  state_.modeTicks[static_cast<std::size_t>(mode - 1)] = offered;
  return writeOfferedModes();
}

// After the mask is written, a selected mode that is no longer offered gives way to the first
// offered one. For example, with mode 2 selected and then unticked while mode 1 is ticked, mode 1
// is written through setEngineerMode. If no mode is offered, the selection stays.
LinkResult Lighting::writeOfferedModes() {
  if (suppressed()) return {};
  const auto mask = encodeModeMask(state_.ledType, state_.modeTicks);
  if (auto result = writeSectionByte(connection_, lighting_offset::kModeMask, mask); !result) return result;
  const int item = state_.modeItem;
  // An out-of-range item, such as -1 when load found no mode, triggers no reselection.
  if (item < 0 || item >= modeCount(state_.ledType) || modeOffered(item + 1)) return {};
  for (int mode = 1; mode <= modeCount(state_.ledType); ++mode) {
    if (modeOffered(mode)) return setEngineerMode(mode);
  }
  return {};
}

LinkResult Lighting::setStepTimeLevel(int k) {
  if (k < 1 || k > kStepPictures) return LinkError::BadArgument;
  return setStepTime(stepTimeOfPicture(k));
}

// Values are clamped to 255, so 300 is stored as 255. While edits are suppressed, the byte still
// goes into the copy, so later reads of the copy see it.
LinkResult Lighting::setStepTime(long long value) {
  const auto stepTime = static_cast<std::uint8_t>(clampToMaximum(value, kStepTimeMaximum));
  state_.stepTime = stepTime;
  if (suppressed()) {
    const std::array<std::uint8_t, 1> bytes{stepTime};
    storeSectionBytes(connection_.image(), lighting_offset::kStepTime, bytes);
    return {};
  }
  return writeSectionByte(connection_, lighting_offset::kStepTime, stepTime);
}

LinkResult Lighting::setLightingStep(int stop) {
  // The stop is clamped to the ruler's range and then turned into the controller step for the
  // current type.
  state_.stepStop = std::clamp(stop, 0, kControllerSteps - 1);
  state_.controller.step = controllerStepOfStop(state_.ledType, state_.stepStop);
  return writeControllerLed();
}

// Writes the checksummed block into the copy and then to the mouse as one range. On failure, both
// the block and the copy go back to `held`. MCU LEDs then get step and control through XData, and
// every path that gets this far ends with a reload.
LinkResult Lighting::writeControllerBlock(bool mcuLed, const ControllerBlockBytes& held) {
  auto& image = connection_.image();
  auto block = image.controllerLedBlock();
  // The checksum is set before copying, so the copy and the mouse receive the same bytes.
  block[kBlockChecksum] = controllerLedChecksum(block);
  const auto inImage = image.dataBuf.begin() + static_cast<std::ptrdiff_t>(image::kControllerLedBlock.offset);
  std::ranges::copy(block, inImage);
  auto& transport = connection_.transport();
  if (auto result = transport.WriteImageRange(image::kControllerLedBlock.offset, block); !result) {
    // The copy keeps what the mouse holds, so nothing shows a block it never took.
    std::ranges::copy(held, block.begin());
    std::ranges::copy(held, inImage);
    return result;
  }
  if (mcuLed) {
    if (auto result = transport.WriteXData(controller_address::kLedStep, block[kBlockStep]); !result) return result;
    if (auto result = transport.WriteXData(controller_address::kLedControl, block[kBlockControl]); !result) {
      return result;
    }
  }
  return transport.WriteXData(controller_address::kLedReload, controller_address::kLedReloadValue);
}

// Dispatches on interface and LED type. `held` snapshots the block before any edit, so a failed
// write can restore it.
LinkResult Lighting::writeControllerLed() {
  if (suppressed()) return {};
  const auto interfaceType = connection_.deviceInterfaceType();
  auto& controller = state_.controller;
  auto block = connection_.image().controllerLedBlock();
  ControllerBlockBytes held{};
  std::ranges::copy(block, held.begin());
  if (interfaceType == image::InterfaceType::I2C && state_.ledType == LedType::MCULED) {
    block[kBlockStep] = static_cast<std::uint8_t>(controller.step);
    // Only the full-brightness bit changes; the other control bits stay as the block held them.
    block[kBlockControl] = static_cast<std::uint8_t>((block[kBlockControl] & ~kFullBrightnessBit) |
                                                     (controller.brightness != 0 ? kFullBrightnessBit : 0));
    return writeControllerBlock(true, held);
  }
  // I2C RGB keeps its step in the vendor section as a step time instead of the controller block,
  // so the vendor checksum is recomputed. If the step time write fails, the vendor bytes, the step
  // time and the checksum in the copy go back to their old values; otherwise the checksum byte is
  // written on its own.
  if (interfaceType == image::InterfaceType::I2C && state_.ledType == LedType::RGB) {
    auto& image = connection_.image();
    const auto stepTime = rgbStepTime(controller.step);
    state_.stepTime = stepTime;
    state_.stepStop = controller.step;
    const auto heldVendor = image.vendor;
    const auto heldStepTime = image.dataBuf[lighting_offset::kStepTime];
    const auto heldChecksum = image.dataBuf[lighting_offset::kVendorChecksum];
    const std::array<std::uint8_t, 1> bytes{stepTime};
    storeSectionBytes(image, lighting_offset::kStepTime, bytes);
    image::storeChecksum(image.vendor);
    image.dataBuf[lighting_offset::kVendorChecksum] = image.vendor[lighting_offset::kVendorChecksum];
    if (auto result = connection_.transport().WriteImageByte(lighting_offset::kStepTime, bytes); !result) {
      image.vendor = heldVendor;
      image.dataBuf[lighting_offset::kStepTime] = heldStepTime;
      image.dataBuf[lighting_offset::kVendorChecksum] = heldChecksum;
      return result;
    }
    return writeSectionByte(connection_, lighting_offset::kVendorChecksum, image.vendor[lighting_offset::kVendorChecksum]);
  }
  // Any LED type on RV914 uses the block. ledNumber 2 with cpiLedNumber 5 packs to (3 << 4) | 5 =
  // 0x35.
  if (interfaceType == image::InterfaceType::RV914) {
    block[kBlockStep] = spitStepByte(controller.step);
    if (layout_.style == shell::DpiLedStyle::Sliders) state_.stepStop = controller.step;
    block[kBlockControl] = static_cast<std::uint8_t>(((controller.ledNumber + 1) & kSpitLedNumberMask)
                                                         << kSpitLedNumberShift |
                                                     (controller.cpiLedNumber & kChainCountNibble));
    block[kBlockSpitBreath] = static_cast<std::uint8_t>(controller.breathStep & 0x0F);
    return writeControllerBlock(false, held);
  }
  // Any other interface or type combination writes nothing and reports success.
  return {};
}

// True for the two cases that write the controller block; the I2C RGB case writes a step time
// instead and is not counted.
bool Lighting::controllerLedWritable() const {
  const auto interfaceType = connection_.deviceInterfaceType();
  return interfaceType == image::InterfaceType::RV914 ||
         (interfaceType == image::InterfaceType::I2C && state_.ledType == LedType::MCULED);
}

// Each field is clamped to its range, except that kSpitNoCpiLed passes through unchanged as the
// CPI LED number.
LinkResult Lighting::setControllerLed(const ControllerLedChoice& choice) {
  auto& controller = state_.controller;
  controller.step = std::clamp(choice.step, 0, kControllerSteps - 1);
  controller.brightness = choice.brightness != 0 ? 1 : 0;
  controller.ledNumber = std::clamp(choice.ledNumber, 0, 6);
  controller.cpiLedNumber = choice.cpiLedNumber == kSpitNoCpiLed ? kSpitNoCpiLed : std::clamp(choice.cpiLedNumber, 0, 6);
  controller.breathStep = std::clamp(choice.breathStep, 0, 15);
  return writeControllerLed();
}

LinkResult Lighting::setControllerBrightness(bool full) {
  state_.controller.brightness = full ? 1 : 0;
  return writeControllerLed();
}

// Values are clamped to 255. The offset adds the component's enum value, matching the red, green,
// blue order setColour uses. The colour is then re-read from the copy, so `state_` shows what the
// copy holds after the write, whether or not it succeeded.
LinkResult Lighting::setColourComponent(int n, ColourComponent component, long long value) {
  if (!validColour(n)) return LinkError::BadArgument;
  const auto byte = static_cast<std::uint8_t>(clampToMaximum(value, kColourMaximum));
  const auto offset = lightingColourOffset(n) + static_cast<std::size_t>(component);
  LinkResult result;
  if (suppressed()) {
    const std::array<std::uint8_t, 1> bytes{byte};
    storeSectionBytes(connection_.image(), offset, bytes);
  } else {
    result = writeSectionByte(connection_, offset, byte);
  }
  const auto& image = connection_.image();
  const auto first = lightingColourOffset(n);
  state_.colours[static_cast<std::size_t>(n - 1)] = {sectionByte(image, first), sectionByte(image, first + 1),
                                                     sectionByte(image, first + 2)};
  return result;
}

// Writes each part that differs on its own, stopping at the first failure, then writes all three
// bytes together. A part that already matches is skipped.
LinkResult Lighting::setColour(int n, shell::Rgb colour) {
  if (!validColour(n)) return LinkError::BadArgument;
  if (suppressed()) return {};
  const std::array<std::uint8_t, 3> parts{colour.red, colour.green, colour.blue};
  const auto offset = lightingColourOffset(n);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (sectionByte(connection_.image(), offset + i) == parts[i]) continue;
    if (auto result = setColourComponent(n, static_cast<ColourComponent>(i), parts[i]); !result) return result;
  }
  state_.colours[static_cast<std::size_t>(n - 1)] = colour;
  return writeSectionBytes(connection_, offset, parts);
}

// LowerTime is capped at 4094 and the other fields at 65535. A value is stored high byte first, so
// 1000 is written as 0x03, 0xE8. While edits are suppressed, only `state_` changes and the copy is
// left alone.
LinkResult Lighting::setBreathing(BreathField field, long long value) {
  const int maximum = field == BreathField::LowerTime ? kBreathLowerTimeMaximum : kBreathMaximum;
  const int clamped = clampToMaximum(value, maximum);
  breathValue(state_.breathing, field) = clamped;
  if (suppressed()) return {};
  const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(clamped >> 8),
                                          static_cast<std::uint8_t>(clamped & 0xFF)};
  return writeSectionBytes(connection_, breathOffset(field), bytes);
}

}  // namespace qmtr::settings
