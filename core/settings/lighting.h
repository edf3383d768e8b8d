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

// The controller-LED chain's settings.
struct ControllerLedChoice {
  int step = 0;                      // 0..7, as the controller counts it
  int brightness = 1;                // 1 full, 0 half
  int chainItem = -1;                // i stands for a chain of 4 + i LEDs; shown only
  int ledNumber = 0;                 // 0..6 for LED number 1..7
  int cpiLedNumber = kSpitNoCpiLed;  // 0..6, or 15: no LED shows the DPI level
  int breathStep = 0;                // 0..15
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
  int modeItem = -1;     // the chosen mode minus one in the offered-mode list
  ModeTicks modeTicks{};  // which modes the mouse offers, first mode first
  bool stepPicturesEnabled = true;
  int stepTime = 8;      // byte 56
  int stepStop = 0;      // the ruler stop 0..7 the effect step shows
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
  std::array<bool, kStepPictures> stepPicturesLit{};
  int stepStop = 0;  // 0..7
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

using ControllerBlockBytes = std::array<std::uint8_t, image::kControllerLedBlock.size>;

class Lighting {
public:
  Lighting(device::Connection& connection, LightingLayout layout);

  // Decodes everything after a read and sets the connection's `LedType`.
  void load();
  const LightingState& state() const { return state_; }
  LightingView view() const;
  // Every mode of the type: its caption, or nullopt when it is not offered.
  std::vector<std::optional<ModeCaption>> modeItems() const;
  bool modeOffered(int mode) const;

  // Makes mode k (1..modeCount) the one the mouse runs, keeping the other bits
  // of its type-and-mode byte as the user page does.
  device::LinkResult setMode(int k);
  // The same choice made among the offered modes only, the byte rebuilt from
  // the type; a mode not offered is ignored.
  device::LinkResult setEngineerMode(int mode);
  // A new LED type: every mode of it offered, its mask and first mode written.
  LightingChange setLedType(image::LedType type);
  // Offers or withdraws mode 1..modeCount, then rewrites the offered-mode mask.
  device::LinkResult setModeOffered(int mode, bool offered);
  // Writes the offered-mode mask; a chosen mode no longer offered gives way to
  // the first one that is.
  device::LinkResult writeOfferedModes();

  // Step speed level 1..10, each standing for one step time.
  device::LinkResult setStepTimeLevel(int k);
  device::LinkResult setStepTime(long long value);
  // The effect step as the ruler counts it, stop 0..7; controller LEDs count
  // their step the other way round, which this takes care of.
  device::LinkResult setLightingStep(int stop);
  // Writes the controller-LED block (or the RGB step time) from `state().controller`.
  device::LinkResult writeControllerLed();
  device::LinkResult setControllerLed(const ControllerLedChoice& choice);
  // Whether this mouse takes the chain's settings (an I2C mouse with MCULED
  // lighting, an RV914 mouse); on any other `setControllerLed` sends nothing.
  bool controllerLedWritable() const;
  device::LinkResult setControllerBrightness(bool full);

  // One part of colour n (1..10), values above 255 taken as 255.
  device::LinkResult setColourComponent(int n, ColourComponent component, long long value);
  // Colour n as a whole: each changed part, then all three bytes together.
  device::LinkResult setColour(int n, shell::Rgb colour);
  device::LinkResult setBreathing(BreathField field, long long value);

private:
  device::LinkResult writeModeByte(std::uint8_t value);
  void markSelectedMode(int mode);
  // `held`: the block as the mouse holds it, put back when it does not take the new one.
  device::LinkResult writeControllerBlock(bool mcuLed, const ControllerBlockBytes& held);
  bool suppressed() const { return connection_.suppressEdits(); }

  device::Connection& connection_;
  LightingLayout layout_;
  LightingState state_;
};

}  // namespace qmtr::settings
