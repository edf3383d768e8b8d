#include "core/settings/pointer_settings.h"

#include <algorithm>

#include "core/settings/dpi_values.h"

namespace qmtr::settings {

namespace {

constexpr std::string_view kSensitivityValue = "MouseSensitivity";
constexpr std::string_view kAccelerationValue = "MouseSpeed";
constexpr std::string_view kFirstThresholdValue = "MouseThreshold1";
constexpr std::string_view kSecondThresholdValue = "MouseThreshold2";
constexpr std::string_view kDoubleClickValue = "DoubleClickSpeed";
constexpr std::string_view kWheelValue = "WheelScrollLines";

constexpr int kMaximumSensitivity = 20;
constexpr int kMiddlePosition = 6;
constexpr int kSlowestDoubleClick = 900;
constexpr int kDoubleClickStep = 70;
constexpr int kOneScreen = -1;
constexpr int kWheelPositionForZero = 3;
// Release snapping: eleven stops 28 pixels apart, the first 14 pixels in.
constexpr int kReleaseSteps = 11;
constexpr int kReleaseStepWidth = 28;
constexpr int kReleaseStart = -14;
constexpr int kSliderMaximum = 1005;
constexpr int kNumberLabelDrop = 34;
constexpr int kNumberLabelShift = 4;

bool validPosition(int position) { return position >= 1 && position <= kPointerPositions; }

}  // namespace

int speedTableValue(int position) { return position <= 1 ? 1 : 2 * (position - 1); }

int doubleClickTableValue(int position) { return kSlowestDoubleClick - kDoubleClickStep * (position - 1); }

int speedPositionOf(int sensitivity) {
  return sensitivity >= 0 && sensitivity <= kMaximumSensitivity ? sensitivity / 2 + 1 : kMiddlePosition;
}

int doubleClickPositionOf(int milliseconds) {
  if (milliseconds >= kSlowestDoubleClick) return 1;
  for (int k = 2; k <= kPointerPositions - 1; ++k) {
    if (doubleClickTableValue(k) <= milliseconds) return k;
  }
  return kPointerPositions;
}

int wheelSelectionOf(int lines) {
  if (lines == 0) return kWheelPositionForZero;
  return lines >= 1 && lines <= kPointerPositions ? lines : kPointerPositions;
}

int pointerPositionOfRelease(int x) {
  const int value = std::clamp(rulerStepValue(x, kReleaseSteps, kReleaseStepWidth, kReleaseStart), 0, kSliderMaximum);
  return value / kSliderUnit + 1;
}

PointerSettings::PointerSettings(PointerSettingsStore& store, PointerApplier& applier)
    : store_(store), applier_(applier) {}

void PointerSettings::RefreshMouseSystemParameterA() {
  const auto values = store_.readKey(kMouseKey);
  if (!values) return;
  if (const auto s = storeInteger(*values, kSensitivityValue)) {
    state_.sensitivity = *s;
    state_.speedPosition = speedPositionOf(*s);
    state_.speedSlider = pointerSliderValue(state_.speedPosition);
  }
  if (const auto v = storeInteger(*values, kAccelerationValue)) state_.precision.acceleration = *v;
  if (const auto v = storeInteger(*values, kFirstThresholdValue)) state_.precision.firstThreshold = *v;
  if (const auto v = storeInteger(*values, kSecondThresholdValue)) state_.precision.secondThreshold = *v;
  state_.precisionOn = state_.precision.any();
  if (const auto t = storeInteger(*values, kDoubleClickValue)) {
    state_.doubleClickTime = *t;
    state_.doubleClickPosition = doubleClickPositionOf(*t);
    state_.doubleClickSlider = pointerSliderValue(state_.doubleClickPosition);
  }
}

void PointerSettings::RefreshMouseSystemParameterB() {
  const auto values = store_.readKey(kDesktopKey);
  if (!values) return;
  const auto w = storeInteger(*values, kWheelValue);
  if (!w) return;
  state_.wheelLines = *w;
  if (*w == kOneScreen) {
    state_.oneScreenScroll = true;
    state_.wheelSliderEnabled = false;
    state_.rememberedWheelPosition = 1;
    return;
  }
  state_.oneScreenScroll = false;
  state_.wheelSliderEnabled = true;
  state_.wheelSelection = wheelSelectionOf(*w);
  state_.rememberedWheelPosition = state_.wheelSelection;
  state_.wheelSlider = pointerSliderValue(state_.wheelSelection);
}

void PointerSettings::refresh() {
  RefreshMouseSystemParameterA();
  RefreshMouseSystemParameterB();
}

std::optional<std::string> PointerSettings::ChangedMouseSystemParameterA() {
  // Every value is rewritten from its position, so a stored value between two
  // table entries becomes its position's entry at the first change.
  StoreValues values;
  int sensitivity = state_.sensitivity;
  int doubleClick = state_.doubleClickTime;
  if (validPosition(state_.speedPosition)) {
    sensitivity = speedTableValue(state_.speedPosition);
    values[std::string(kSensitivityValue)] = std::to_string(sensitivity);
  }
  values[std::string(kAccelerationValue)] = std::to_string(state_.precision.acceleration);
  values[std::string(kFirstThresholdValue)] = std::to_string(state_.precision.firstThreshold);
  values[std::string(kSecondThresholdValue)] = std::to_string(state_.precision.secondThreshold);
  if (validPosition(state_.doubleClickPosition)) {
    doubleClick = doubleClickTableValue(state_.doubleClickPosition);
    values[std::string(kDoubleClickValue)] = std::to_string(doubleClick);
  }
  auto error = store_.writeValues(kMouseKey, values);
  if (!error) {
    state_.sensitivity = sensitivity;
    state_.doubleClickTime = doubleClick;
  }
  return error;
}

std::optional<std::string> PointerSettings::ChangedMouseSystemParameterB() {
  const int selection = state_.wheelSelection;
  if (!validPosition(selection) && selection != kOneScreen) return std::nullopt;
  auto error = store_.writeValues(kDesktopKey, {{std::string(kWheelValue), std::to_string(selection)}});
  if (!error) state_.wheelLines = selection;
  return error;
}

std::vector<AppliedSetting> PointerSettings::ApplyPointerSettings() {
  const auto& precision = state_.precision;
  return {applier_.setMouseSpeed(state_.sensitivity),
          applier_.setMouse(precision.firstThreshold, precision.secondThreshold, precision.acceleration),
          applier_.setDoubleClickTime(state_.doubleClickTime), applier_.setWheelScrollLines(state_.wheelLines)};
}

PointerChange PointerSettings::finishChange() {
  PointerChange change;
  if (auto error = ChangedMouseSystemParameterA()) change.storeErrors.push_back(*error);
  if (auto error = ChangedMouseSystemParameterB()) change.storeErrors.push_back(*error);
  change.applied = ApplyPointerSettings();
  return change;
}

PointerChange PointerSettings::setPosition(PointerSlider slider, int position) {
  if (!validPosition(position)) return {{}, {}, false};
  const int value = pointerSliderValue(position);
  switch (slider) {
    case PointerSlider::Speed:
      state_.speedPosition = position;
      state_.speedSlider = value;
      break;
    case PointerSlider::DoubleClick:
      state_.doubleClickPosition = position;
      state_.doubleClickSlider = value;
      break;
    case PointerSlider::Wheel:
      state_.wheelSelection = position;
      state_.rememberedWheelPosition = position;
      state_.wheelSlider = value;
      break;
  }
  return finishChange();
}

PointerChange PointerSettings::sliderMouseUp(PointerSlider slider, int x) {
  return setPosition(slider, pointerPositionOfRelease(x));
}

PointerChange PointerSettings::setPrecision(bool on) {
  if (on == state_.precisionOn) return {{}, {}, false};
  state_.precisionOn = on;
  state_.precision = state_.precisionOn ? kPrecisionOn : PrecisionTriple{};
  return finishChange();
}

PointerChange PointerSettings::setOneScreenScroll(bool on) {
  if (on == state_.oneScreenScroll) return {{}, {}, false};
  state_.oneScreenScroll = on;
  state_.wheelSliderEnabled = !state_.oneScreenScroll;
  state_.wheelSelection = state_.oneScreenScroll ? kOneScreen : state_.rememberedWheelPosition;
  return finishChange();
}

std::optional<std::string> seedEmptyPointerStore(PointerSettingsStore& store, PointerApplier& applier) {
  const auto mouse = store.readKey(kMouseKey);
  const auto desktop = store.readKey(kDesktopKey);
  if (!mouse || !desktop || !mouse->empty() || !desktop->empty()) return std::nullopt;
  auto values = applier.currentMouseValues().value_or(StoreValues{{std::string(kSensitivityValue), "10"},
                                                                  {std::string(kAccelerationValue), "1"},
                                                                  {std::string(kFirstThresholdValue), "6"},
                                                                  {std::string(kSecondThresholdValue), "10"},
                                                                  {std::string(kDoubleClickValue), "500"}});
  if (auto error = store.writeValues(kMouseKey, values)) return error;
  return store.writeValues(kDesktopKey, {{std::string(kWheelValue), "3"}});
}

shell::Point pointerNumberLabelPosition(const shell::LayoutSection& layout, PointerSlider slider, int n) {
  std::string_view family = "Spd";
  int shift = kNumberLabelShift;
  if (slider == PointerSlider::DoubleClick) {
    family = "DbSpd";
    shift = 0;
  } else if (slider == PointerSlider::Wheel) {
    family = "ScrSpd";
  }
  const auto origin = layout.position(family);
  const int spacing = layout.integer(std::string(family) + "_D");
  return {origin.x + (n - 1) * spacing + shift, origin.y + kNumberLabelDrop};
}

}  // namespace qmtr::settings
