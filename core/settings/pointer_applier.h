#pragma once
// Hands the pointer settings to the running desktop: the four changes the
// desktop's mouse control panel makes, in its order. Each says whether the
// desktop took it, so the page can say which settings took effect.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/settings/pointer_store.h"

namespace qmtr::settings {

struct AppliedSetting {
  std::string_view setting;  // "speed", "precision", "double-click", "wheel"
  bool applied = false;
  std::string note;          // why not, or what the desktop was given
};

class PointerApplier {
public:
  virtual ~PointerApplier() = default;
  // Who takes the settings ("GNOME"), or why nobody does.
  virtual std::string description() const = 0;
  virtual AppliedSetting setMouseSpeed(int sensitivity) = 0;  // 1..20
  virtual AppliedSetting setMouse(int firstThreshold, int secondThreshold, int acceleration) = 0;
  virtual AppliedSetting setDoubleClickTime(int milliseconds) = 0;
  virtual AppliedSetting setWheelScrollLines(int lines) = 0;  // -1: one screen at a time
  // The desktop's current settings as "Control Panel\Mouse" values, for a
  // store that has none yet; nullopt when the desktop cannot say.
  virtual std::optional<StoreValues> currentMouseValues() = 0;
};

// GNOME's mouse settings when the desktop has them (the `gsettings` program,
// a session bus and the schema); otherwise an applier that takes nothing and says why.
std::unique_ptr<PointerApplier> makeDesktopPointerApplier();

// The GNOME applier over a given `gsettings` program, or nullptr when that
// program does not know the mouse schema.
std::unique_ptr<PointerApplier> makeGnomePointerApplier(const std::filesystem::path& gsettings);

// One that applies nothing, naming the reason in every answer.
std::unique_ptr<PointerApplier> makeUnavailablePointerApplier(std::string reason);

// GNOME's pointer speed, -1..1, for a sensitivity of 1..20 (10 is the middle).
double gnomeSpeedOfSensitivity(int sensitivity);

}  // namespace qmtr::settings
