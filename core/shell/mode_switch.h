#pragma once
// The three mode page buttons are also the mouse's mode switch: choosing
// office, game or third mode writes the mode bytes of the second section.

#include <cstdint>
#include <vector>

#include "core/device/connection.h"

namespace qmtr::shell {

enum class MouseMode { Office, Game, Third };

struct ModeSwitchInputs {
  MouseMode mode = MouseMode::Office;
  int buttonEffect = 0;      // the selected entry of `cb_BtnEFT`
  int profileColour = 0;     // the selected entry of `cb_ProfileColor` (10: the fixed colour)
  bool buttonEffectEnabled = false;  // `BE_Enable`
  bool gunDisplayEnabled = false;    // `GD_Enable`
};

struct ByteWrite {
  std::size_t offset;
  std::uint8_t value;
  friend bool operator==(const ByteWrite&, const ByteWrite&) = default;
};

// The inputs as the mouse holds them now: the button effect from byte 167,
// the profile colour from the high nibble of byte 164 (beyond 9: the fixed
// colour), and the layout's two switches.
ModeSwitchInputs currentModeSwitchInputs(const image::ConfigurationImage& image, MouseMode mode,
                                         bool buttonEffectEnabled, bool gunDisplayEnabled);

// The single-byte writes, in order: 167, 168, 169, 170, 164.
std::vector<ByteWrite> modeSwitchWrites(const ModeSwitchInputs& inputs);
// What the working copy of byte 164 holds afterwards.
std::uint8_t modeByteAfterSwitch(MouseMode mode);

// Sends the writes and updates the working copy. Every write is attempted;
// the first failure is returned.
device::LinkResult switchMode(device::Connection& connection, const ModeSwitchInputs& inputs);

// What a page button does before switching.
enum class PageGuard { Switch, NoDevice /* "Str022" */, Ignore };
PageGuard pageGuard(bool linkOpen, bool offlineView, bool suppressEdits, bool modePage);

}  // namespace qmtr::shell
