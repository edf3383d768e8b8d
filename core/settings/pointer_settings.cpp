/*
 * Keeps the pointer page's state in step with a value store and the running desktop. refresh reads
 * the mouse and desktop keys into the state, turning stored values into slider positions; each
 * setter changes the state and then calls finishChange, which writes the mouse values, then the
 * wheel value, and then hands all four settings to the applier. Positions map to stored values
 * through speedTableValue and doubleClickTableValue, and back through the *PositionOf functions.
 * The state takes a new stored value only when its write succeeds, so the applier is given the
 * values the store actually holds. seedEmptyPointerStore fills a store that has neither key's
 * values yet.
 */
#include "core/settings/pointer_settings.h"

#include <algorithm>


namespace qmtr::settings {

namespace {

// Value names inside the mouse key; acceleration is stored under "MouseSpeed", apart from the
// sensitivity.
constexpr std::string_view kSensitivityValue = "MouseSensitivity";
constexpr std::string_view kAccelerationValue = "MouseSpeed";
constexpr std::string_view kFirstThresholdValue = "MouseThreshold1";
constexpr std::string_view kSecondThresholdValue = "MouseThreshold2";
constexpr std::string_view kDoubleClickValue = "DoubleClickSpeed";
constexpr std::string_view kWheelValue = "WheelScrollLines";

constexpr int kMaximumSensitivity = 20;
// The speed position shown for a sensitivity outside 0..20.
constexpr int kMiddlePosition = 6;
constexpr int kSlowestDoubleClick = 900;
constexpr int kDoubleClickStep = 70;
// A wheel value of -1 means scrolling one screen at a time.
constexpr int kOneScreen = -1;
// A stored wheel of 0 lines shows position 3.
constexpr int kWheelPositionForZero = 3;

bool validPosition(int position) { return position >= 1 && position <= kPointerPositions; }

}  // namespace

// Position 1 gives 1, and every later position gives 2(p-1): position 6 gives 10 and position 11
// gives 20.
int speedTableValue(int position) { return position <= 1 ? 1 : 2 * (position - 1); }

// Position 1 is 900 ms, and each later position is 70 ms quicker, so position 5 is 620.
int doubleClickTableValue(int position) { return kSlowestDoubleClick - kDoubleClickStep * (position - 1); }

int speedPositionOf(int sensitivity) {
  // Halves and adds one: 10 gives 6, 1 gives 1, 20 gives 11.
  return sensitivity >= 0 && sensitivity <= kMaximumSensitivity ? sensitivity / 2 + 1 : kMiddlePosition;
}

// Picks the first position from 2 on whose time is at most the given one: 600 ms skips 5 (620) and
// gives 6 (550); 900 or more gives 1, and a time below every checked entry gives the last
// position.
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


PointerSettings::PointerSettings(PointerSettingsStore& store, PointerApplier& applier)
    : store_(store), applier_(applier) {}

void PointerSettings::readPointerValues() {
  const auto values = store_.readKey(kMouseKey);
  // A key that cannot be read leaves the whole state as it was.
  if (!values) return;
  if (const auto s = storeInteger(*values, kSensitivityValue)) {
    state_.sensitivity = *s;
    state_.speedPosition = speedPositionOf(*s);
  }
  if (const auto v = storeInteger(*values, kAccelerationValue)) state_.precision.acceleration = *v;
  if (const auto v = storeInteger(*values, kFirstThresholdValue)) state_.precision.firstThreshold = *v;
  if (const auto v = storeInteger(*values, kSecondThresholdValue)) state_.precision.secondThreshold = *v;
  // Precision counts as on whenever any of the three values is nonzero, even if none was just
  // read.
  state_.precisionOn = state_.precision.any();
  if (const auto t = storeInteger(*values, kDoubleClickValue)) {
    state_.doubleClickTime = *t;
    state_.doubleClickPosition = doubleClickPositionOf(*t);
  }
}

void PointerSettings::readWheelValue() {
  const auto values = store_.readKey(kDesktopKey);
  if (!values) return;
  const auto w = storeInteger(*values, kWheelValue);
  if (!w) return;
  state_.wheelLines = *w;
  // One-screen mode resets the remembered position to 1 and leaves wheelSelection as it was.
  if (*w == kOneScreen) {
    state_.oneScreenScroll = true;
    state_.rememberedWheelPosition = 1;
    return;
  }
  state_.oneScreenScroll = false;
  state_.wheelSelection = wheelSelectionOf(*w);
  state_.rememberedWheelPosition = state_.wheelSelection;
}

void PointerSettings::refresh() {
  readPointerValues();
  readWheelValue();
}

std::optional<std::string> PointerSettings::storePointerValues() {
  // Every value is rewritten from its position, so a stored value between two
  // table entries becomes its position's entry at the first change.
  StoreValues values;
  // The current values stand in when a position is invalid; that value is then left out of the
  // write.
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
  // State takes the new values only on success, so after a failed write the applier is given the
  // old values.
  auto error = store_.writeValues(kMouseKey, values);
  if (!error) {
    state_.sensitivity = sensitivity;
    state_.doubleClickTime = doubleClick;
  }
  return error;
}

std::optional<std::string> PointerSettings::storeWheelValue() {
  const int selection = state_.wheelSelection;
  // An invalid selection other than one-screen writes nothing and reports no error.
  if (!validPosition(selection) && selection != kOneScreen) return std::nullopt;
  auto error = store_.writeValues(kDesktopKey, {{std::string(kWheelValue), std::to_string(selection)}});
  if (!error) state_.wheelLines = selection;
  return error;
}

std::vector<AppliedSetting> PointerSettings::applyToDesktop() {
  const auto& precision = state_.precision;
  // All four settings go to the applier in this order, even when a store write failed.
  return {applier_.setMouseSpeed(state_.sensitivity),
          applier_.setMouse(precision.firstThreshold, precision.secondThreshold, precision.acceleration),
          applier_.setDoubleClickTime(state_.doubleClickTime), applier_.setWheelScrollLines(state_.wheelLines)};
}

PointerChange PointerSettings::finishChange() {
  PointerChange change;
  // The wheel write is tried even if the mouse write failed; both errors are collected.
  if (auto error = storePointerValues()) change.storeErrors.push_back(*error);
  if (auto error = storeWheelValue()) change.storeErrors.push_back(*error);
  change.applied = applyToDesktop();
  return change;
}

PointerChange PointerSettings::setPointerStop(PointerSetting setting, int stop) {
  // An invalid stop returns an empty change without storing or applying anything.
  if (!validPosition(stop)) return {{}, {}, false};
  switch (setting) {
    case PointerSetting::Speed: state_.speedPosition = stop; break;
    case PointerSetting::DoubleClick: state_.doubleClickPosition = stop; break;
    case PointerSetting::Wheel:
      state_.wheelSelection = stop;
      // Remembered so that leaving one-screen mode returns the wheel to this stop.
      state_.rememberedWheelPosition = stop;
      break;
  }
  return finishChange();
}

PointerChange PointerSettings::setPrecision(bool on) {
  // Asking for the current setting writes and applies nothing.
  if (on == state_.precisionOn) return {{}, {}, false};
  state_.precisionOn = on;
  state_.precision = state_.precisionOn ? kPrecisionOn : PrecisionTriple{};
  return finishChange();
}

PointerChange PointerSettings::setOneScreenScroll(bool on) {
  if (on == state_.oneScreenScroll) return {{}, {}, false};
  state_.oneScreenScroll = on;
  // Turning one-screen off restores the last wheel stop chosen or read.
  state_.wheelSelection = state_.oneScreenScroll ? kOneScreen : state_.rememberedWheelPosition;
  return finishChange();
}

std::optional<std::string> seedEmptyPointerStore(PointerSettingsStore& store, PointerApplier& applier) {
  const auto mouse = store.readKey(kMouseKey);
  const auto desktop = store.readKey(kDesktopKey);
  // Seeds only when both keys read and both are empty; a failed read or any existing value returns
  // nullopt and writes nothing.
  if (!mouse || !desktop || !mouse->empty() || !desktop->empty()) return std::nullopt;
  // These fallback values are used when the desktop cannot report its own.
  auto values = applier.currentMouseValues().value_or(StoreValues{{std::string(kSensitivityValue), "10"},
                                                                  {std::string(kAccelerationValue), "1"},
                                                                  {std::string(kFirstThresholdValue), "6"},
                                                                  {std::string(kSecondThresholdValue), "10"},
                                                                  {std::string(kDoubleClickValue), "500"}});
  // The mouse key is written first; if it fails, the wheel value is not written.
  if (auto error = store.writeValues(kMouseKey, values)) return error;
  return store.writeValues(kDesktopKey, {{std::string(kWheelValue), "3"}});
}

}  // namespace qmtr::settings
