#pragma once
// The three mode page buttons are also the mouse's mode switch: choosing
// office, game or third mode writes the mode bytes of the second section.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/device/connection.h"

namespace qmtr::shell {

enum class MouseMode { Office, Game, Third };

struct ModeSwitchInputs {
  MouseMode mode = MouseMode::Office;
  int buttonEffect = 0;      // the button-effect choice
  int profileColour = 0;     // the profile colour choice (10: the fixed colour)
  bool buttonEffectEnabled = false;  // `BE_Enable`
  bool gunDisplayEnabled = false;    // `GD_Enable`
};

struct ByteWrite {
  std::size_t offset;
  std::uint8_t value;
  friend bool operator==(const ByteWrite&, const ByteWrite&) = default;
};

// The colour entry byte 164 carries in its high nibble (beyond 9: the fixed colour).
int profileColourEntryOf(std::uint8_t modeByte);

// The mode the mode byte (low nibble of 164) names; anything past 2 reads as office.
MouseMode modeOf(const image::ConfigurationImage& image);

// The profile colour the mode buttons write, kept as its own state: a switch
// rewrites byte 164 (with the gun display on, game mode writes no colour at
// all), so re-taking the colour from the working copy would lose it at the
// second switch. It follows every read of the mouse and every live profile
// re-read; between them only a switch or the user changes it.
class ProfileColour {
public:
  explicit ProfileColour(device::Connection& connection);
  int entry() const { return entry_; }
  void choose(int entry);  // 0..9 a colour, 10 the fixed colour
  void takeFromImage();

private:
  device::Connection& connection_;
  int entry_ = 0;
  std::shared_ptr<void> readToken_;
  std::shared_ptr<void> liveToken_;
};

// The inputs for a switch: the button effect from byte 167 as the mouse
// holds it, the colour kept above, and the layout's two switches.
ModeSwitchInputs currentModeSwitchInputs(const image::ConfigurationImage& image, MouseMode mode, int profileColour,
                                         bool buttonEffectEnabled, bool gunDisplayEnabled);

// The single-byte writes, in order: 167, 168, 169, 170, 164.
std::vector<ByteWrite> modeSwitchWrites(const ModeSwitchInputs& inputs);
// Sends the writes, stopping at the first that fails, and keeps in the
// working copy exactly the bytes the mouse took.
device::LinkResult switchMode(device::Connection& connection, const ModeSwitchInputs& inputs);

// What a page button does before switching.
enum class PageGuard { Switch, NoDevice /* "Str022" */, Ignore };
PageGuard pageGuard(bool linkOpen, bool offlineView, bool suppressEdits, bool modePage);

}  // namespace qmtr::shell
