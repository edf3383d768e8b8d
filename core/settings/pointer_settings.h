#pragma once
// The host pointer settings of the advanced page: speed, precision, double
// click and wheel. They are the desktop's, not the mouse's: read from the
// store, and every change is written back whole and handed to the desktop.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/pointer_applier.h"
#include "core/settings/pointer_store.h"

namespace qmtr::settings {

inline constexpr int kPointerPositions = 11;

// Stop k (1..11) of each setting's ruler and the value it stands for.
int speedTableValue(int position);        // 1, 2, 4, ..., 20
int doubleClickTableValue(int position);  // 900, 830, ..., 200 ms
// Reading a stored value back to a position.
int speedPositionOf(int sensitivity);
int doubleClickPositionOf(int milliseconds);
int wheelSelectionOf(int lines);  // lines other than -1

struct PrecisionTriple {
  int acceleration = 0;     // "MouseSpeed"
  int firstThreshold = 0;   // "MouseThreshold1"
  int secondThreshold = 0;  // "MouseThreshold2"
  bool any() const { return acceleration != 0 || firstThreshold != 0 || secondThreshold != 0; }
};
inline constexpr PrecisionTriple kPrecisionOn{1, 6, 10};

struct PointerState {
  int speedPosition = 0;  // 1..11; 0 not yet known
  int sensitivity = 0;
  int doubleClickPosition = 0;
  int doubleClickTime = 0;
  int wheelSelection = 0;  // 1..11 lines, -1 one screen, 0 not yet known
  int rememberedWheelPosition = 0;
  int wheelLines = 0;
  PrecisionTriple precision;
  // Both start on until the store says otherwise.
  bool precisionOn = true;      // enhanced pointer precision
  bool oneScreenScroll = true;  // the wheel scrolls a screen at a time; its stops wait meanwhile
  // The wheel stop to show: the remembered one while a screen at a time is on.
  int shownWheelStop() const { return oneScreenScroll ? rememberedWheelPosition : wheelSelection; }
};

// What a change did: store errors (nothing is written to a key that cannot be
// opened) and, per setting, whether the desktop took it.
struct PointerChange {
  std::vector<std::string> storeErrors;
  std::vector<AppliedSetting> applied;
  bool changed = true;  // false when the request changed nothing and nothing was written
};

enum class PointerSetting { Speed, DoubleClick, Wheel };

class PointerSettings {
public:
  PointerSettings(PointerSettingsStore& store, PointerApplier& applier);

  const PointerState& state() const { return state_; }
  const PointerApplier& applier() const { return applier_; }

  // Run at start and after every read of the mouse: the pointer values, then the wheel.
  void readPointerValues();
  void readWheelValue();
  void refresh();

  // Every value of a key from the state; positions of 0 write nothing.
  std::optional<std::string> storePointerValues();
  std::optional<std::string> storeWheelValue();
  std::vector<AppliedSetting> applyToDesktop();

  // A setting to stop 1..11 of its ruler; any other stop changes nothing.
  PointerChange setPointerStop(PointerSetting setting, int stop);
  // Asking for what is already set writes nothing (`changed` false).
  PointerChange setPrecision(bool on);
  PointerChange setOneScreenScroll(bool on);

private:
  PointerChange finishChange();

  PointerSettingsStore& store_;
  PointerApplier& applier_;
  PointerState state_;
};

// A store with no values yet (the first run) is filled from the desktop's
// current settings, or else the control panel's usual defaults, so the first
// change does not switch off the user's acceleration. An error text when the
// store cannot be written.
std::optional<std::string> seedEmptyPointerStore(PointerSettingsStore& store, PointerApplier& applier);

}  // namespace qmtr::settings
