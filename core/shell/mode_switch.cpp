/*
 * Turns a mode-page choice into single-byte image writes and sends them to the mouse.
 * currentModeSwitchInputs gathers the stored button effect and colour from the working copy's user
 * section, together with the layout's two switches. modeSwitchWrites maps those inputs to values
 * for bytes 167, 168, 169 and 170 and the mode-and-profile byte, in that order. switchMode sends
 * each write through the transport and then sets the working copy's mode byte from the mode alone.
 * pageGuard decides beforehand whether a page button switches at all.
 */
#include "core/shell/mode_switch.h"

namespace qmtr::shell {

namespace {

constexpr int kFixedColourEntry = 10;
constexpr std::uint8_t kGunDisplayEffect = 4;
constexpr std::size_t kButtonEffectOffset = 167;
constexpr std::size_t kModeByte1 = 168;
constexpr std::size_t kModeByte2 = 169;
constexpr std::size_t kModeByte3 = 170;
constexpr std::uint8_t kGameModeByte1 = 15;
constexpr std::uint8_t kGameModeByte3 = 24;

// Keeps the low eight bits, so a sum past 255 wraps: byte(0x1F0) is 0xF0.
std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Moves a colour entry into the high nibble: colour 3 gives 0x30.
std::uint8_t colourNibble(int colour) { return byte(colour << 4); }

}  // namespace

ModeSwitchInputs currentModeSwitchInputs(const image::ConfigurationImage& image, MouseMode mode,
                                         bool buttonEffectEnabled, bool gunDisplayEnabled) {
  const auto& user = image.user;
  // Absolute image offsets minus the user section's offset index into the section buffer; the high
  // nibble of the mode-and-profile byte is the stored colour entry.
  const int colour = user[image::offset::kModeAndProfile - image::kUserSection.offset] >> 4;
  ModeSwitchInputs inputs;
  inputs.mode = mode;
  // Only the low two bits of byte 167 count as the button effect.
  inputs.buttonEffect = user[kButtonEffectOffset - image::kUserSection.offset] & 0x03;
  // Any stored nibble from 10 to 15 folds into the fixed-colour entry 10.
  inputs.profileColour = colour > 9 ? kFixedColourEntry : colour;
  inputs.buttonEffectEnabled = buttonEffectEnabled;
  inputs.gunDisplayEnabled = gunDisplayEnabled;
  return inputs;
}

std::vector<ByteWrite> modeSwitchWrites(const ModeSwitchInputs& in) {
  const bool fixedColour = in.profileColour == kFixedColourEntry;
  std::uint8_t effect = 0;
  std::uint8_t mode = 0;
  std::uint8_t byte1 = 0;
  std::uint8_t byte3 = 0;
  switch (in.mode) {
    case MouseMode::Office:
      effect = in.buttonEffectEnabled ? byte(in.buttonEffect) : 0;
      // Office mode leaves the low nibble 0: colour 3 writes 0x30, and the fixed colour writes 0.
      mode = fixedColour ? 0 : colourNibble(in.profileColour);
      break;
    case MouseMode::Game:
      if (in.buttonEffectEnabled) {
        // The gun display adds 4 to the button effect: effect 2 with both switches on writes 6.
        effect = byte(in.buttonEffect + (in.gunDisplayEnabled ? kGunDisplayEffect : 0));
      } else {
        effect = in.gunDisplayEnabled ? kGunDisplayEffect : 0;
      }
      byte1 = kGameModeByte1;
      byte3 = kGameModeByte3;
      if (in.gunDisplayEnabled) {
        // With the gun display on, the game mode byte carries no colour at all.
        mode = 1;
      } else {
        // Low nibble 1 marks game mode: colour 3 gives 0x31, and the fixed colour gives 0xF1.
        mode = fixedColour ? 0xF1 : byte(colourNibble(in.profileColour) + 1);
      }
      break;
    case MouseMode::Third:
      effect = in.buttonEffectEnabled ? byte(in.buttonEffect) : 0;
      // Low nibble 2 marks the third mode: colour 3 gives 0x32, and the fixed colour gives 0xF2.
      mode = fixedColour ? 0xF2 : byte(colourNibble(in.profileColour) + 2);
      break;
  }
  // Bytes 168 and 170 stay 0 outside game mode, and 169 is cleared in every mode.
  return {{kButtonEffectOffset, effect},
          {kModeByte1, byte1},
          {kModeByte2, 0},
          {kModeByte3, byte3},
          {image::offset::kModeAndProfile, mode}};
}

std::uint8_t modeByteAfterSwitch(MouseMode mode) {
  switch (mode) {
    case MouseMode::Office: return 0x00;
    case MouseMode::Game: return 0xF1;
    case MouseMode::Third: return 0x02;
  }
  return 0x00;
}

device::LinkResult switchMode(device::Connection& connection, const ModeSwitchInputs& inputs) {
  device::LinkResult result;
  for (const auto& write : modeSwitchWrites(inputs)) {
    const std::uint8_t value[] = {write.value};
    result.andThen([&] { return connection.transport().WriteImageByte(write.offset, value); });
  }
  // The working copy's mode byte is set here whatever the writes returned.
  connection.image().user[image::offset::kModeAndProfile - image::kUserSection.offset] =
      modeByteAfterSwitch(inputs.mode);
  return result;
}

PageGuard pageGuard(bool linkOpen, bool offlineView, bool suppressEdits, bool modePage) {
  // A closed link is reported before the view and edit flags are looked at; suppressEdits only
  // matters on the mode page.
  if (!linkOpen) return PageGuard::NoDevice;
  if (offlineView || (modePage && suppressEdits)) return PageGuard::Ignore;
  return PageGuard::Switch;
}

}  // namespace qmtr::shell
