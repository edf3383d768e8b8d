#pragma once
// The lighting page and the engineer page's lighting controls: the LED type,
// the mode choice and which modes are offered, the effect step, the ten
// colours, breathing, brightness and the controller-LED chain. The pages bind
// to `state()` and `view()`; each operation writes the mouse at once.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/device/connection.h"
#include "core/settings/lighting_encoding.h"
#include "core/settings/settings_write.h"
#include "core/shell/layout_config.h"

namespace qmtr::settings {

// Where a mode's name comes from: a language key, or the built-in caption table.
struct ModeCaption {
  std::string_view languageKey;  // empty when the built-in caption is used
  int builtInCode = -1;
};
ModeCaption modeCaption(image::LedType type, int mode);  // mode 1..modeCount(type)

// The engineer page's controller-LED combos.
struct ControllerLedChoice {
  int step = 0;                      // `cb_MCULEDStep`, 0..7
  int brightness = 1;                // `cb_MCULEDCtrl`: 1 full, 0 half
  int chainItem = -1;                // `cb_MCULEDNum`: item i is 4 + i LEDs; shown only
  int ledNumber = 0;                 // `cb_LEDNum`, item 0..6 (LED number 1..7)
  int cpiLedNumber = kSpitNoCpiLed;  // `cb_LEDCPINum`: 0..6, or 15 "No Num"
  int breathStep = 0;                // `cb_LEDBreStep`, 0..15
};

// The engineer edits before a read show these.
struct BreathingValues {
  int lower = 16;
  int upper = 32767;
  int lowerTime = 1000;
  int upperTime = 1;
};
enum class BreathField { Lower, Upper, LowerTime, UpperTime };

struct LightingState {
  image::LedType ledType = image::LedType::RGB;
  int selectedMode = 0;  // 1..7: its radio picture shows "RdS_E"; 0 none
  int modeItem = -1;     // `cb_BreMode`
  ModeTicks modeTicks{};  // `cb_Mode0`..`cb_Mode6`
  bool stepPicturesEnabled = true;
  int stepTime = 8;      // byte 56, `edt_StepTime`
  int stepSliderValue = 0;
  ControllerLedChoice controller;
  std::array<shell::Rgb, kLightingColours> colours{};
  BreathingValues breathing;
};

enum class StepControl { Pictures, Slider };

// What the lighting page shows, decided here so the page only draws it.
struct LightingView {
  struct Mode {
    bool shown = false;     // label and picture of a mode of this type whose enable bit is set
    bool selected = false;  // "RdS_E"
    ModeCaption caption;
  };
  std::array<Mode, kMaximumModes> modes{};
  bool coloursShown = true;       // swatches, their pictures and labels
  bool brightnessShown = false;   // the two brightness buttons
  bool fullBrightness = true;     // which of the two shows "RdS_E"
  bool controllerLedShown = false;  // the engineer page's controller-LED controls
  StepControl stepControl = StepControl::Slider;
  bool stepPicturesEnabled = true;
  int stepPicture = 1;
  std::array<bool, kStepPictures> stepPicturesLit{};  // "Bar1_E", else "Bar1_D"
  int stepSliderValue = 0;
  std::optional<std::array<int, kControllerSteps>> rulerCaptions;  // by place; nullopt: hidden
};

struct LightingChange {
  device::LinkResult link;
  std::optional<int> packageItem;  // a type change also shows this package item
};

struct LightingLayout {
  shell::DpiLedStyle style = shell::DpiLedStyle::Sliders;                        // "DPILED_Status"
  shell::StepRulerNumbering rulerNumbering = shell::StepRulerNumbering::Hidden;  // "Num_Order"
};

class Lighting {
public:
  Lighting(device::Connection& connection, LightingLayout layout);

  // Decodes everything after a read and sets the connection's `LedType`.
  void load();
  const LightingState& state() const { return state_; }
  LightingView view() const;
  // `cb_BreMode`'s items: a mode's caption, or nullopt for "------".
  std::vector<std::optional<ModeCaption>> modeItems() const;
  bool modeOffered(int mode) const;

  // `RGBMode_OnClick` / `RGBImgMode_OnClick` on mode k.
  device::LinkResult RGBMode_OnClick(int k);
  // `cb_BreModeChange`; an item shown as "------" is ignored.
  device::LinkResult cb_BreModeChange(int item);
  // `cb_LEDModeChange`: every mode of the new type offered, its mask and mode written.
  LightingChange cb_LEDModeChange(image::LedType type);
  // A mode check box clicked, then `TLRefreshBreathMode`.
  device::LinkResult setModeTick(int box, bool ticked);
  device::LinkResult TLRefreshBreathMode();

  // `FallTime_OnClick` on picture k (1..10).
  device::LinkResult FallTime_OnClick(int k);
  device::LinkResult edt_StepTimeChange(long long value);
  // `slider_MCULEDStepMouseUp` at x pixels.
  device::LinkResult slider_MCULEDStepMouseUp(int x);
  // `cb_MCULEDNumChange`: the controller-LED settings from the combos.
  device::LinkResult cb_MCULEDNumChange();
  device::LinkResult setControllerLed(const ControllerLedChoice& choice);
  // `lbl_MCULED3ControlClick` (full) / `lbl_MCULED6ControlClick` (half).
  device::LinkResult lbl_MCULEDControlClick(bool full);

  device::LinkResult edt_ColChange(int n, ColourComponent component, long long value);
  // `lbl_Col<n>Click` after the colour dialog returned OK.
  device::LinkResult lbl_ColClick(int n, shell::Rgb colour);
  device::LinkResult edt_BreathChange(BreathField field, long long value);

private:
  device::LinkResult writeModeByte(std::uint8_t value);
  void selectMode(int mode);
  device::LinkResult writeControllerBlock(bool mcuLed);
  bool suppressed() const { return connection_.suppressEdits(); }

  device::Connection& connection_;
  LightingLayout layout_;
  LightingState state_;
};

}  // namespace qmtr::settings
