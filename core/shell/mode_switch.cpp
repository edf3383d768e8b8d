#include "core/shell/mode_switch.h"

#include <algorithm>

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

std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::uint8_t colourNibble(int colour) { return byte(colour << 4); }

std::uint8_t modeByte(const image::ConfigurationImage& image) {
  return image.user[image::offset::kModeAndProfile - image::kUserSection.offset];
}

}  // namespace

int profileColourEntryOf(std::uint8_t modeByte) {
  const int colour = modeByte >> 4;
  return colour > 9 ? kFixedColourEntry : colour;
}

MouseMode modeOf(const image::ConfigurationImage& image) {
  switch (modeByte(image) & 0x0F) {
    case 1: return MouseMode::Game;
    case 2: return MouseMode::Third;
    default: return MouseMode::Office;
  }
}

ProfileColour::ProfileColour(device::Connection& connection) : connection_(connection) {
  takeFromImage();
  readToken_ = connection_.image().pagesRefresh().subscribe([this] { takeFromImage(); });
  liveToken_ = connection_.liveStatusChanged().subscribe([this] { takeFromImage(); });
}

void ProfileColour::choose(int entry) { entry_ = std::clamp(entry, 0, kFixedColourEntry); }

void ProfileColour::takeFromImage() { entry_ = profileColourEntryOf(modeByte(connection_.image())); }

ModeSwitchInputs currentModeSwitchInputs(const image::ConfigurationImage& image, MouseMode mode, int profileColour,
                                         bool buttonEffectEnabled, bool gunDisplayEnabled) {
  const auto& user = image.user;
  ModeSwitchInputs inputs;
  inputs.mode = mode;
  inputs.buttonEffect = user[kButtonEffectOffset - image::kUserSection.offset] & 0x03;
  inputs.profileColour = profileColour;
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
      mode = fixedColour ? 0 : colourNibble(in.profileColour);
      break;
    case MouseMode::Game:
      if (in.buttonEffectEnabled) {
        effect = byte(in.buttonEffect + (in.gunDisplayEnabled ? kGunDisplayEffect : 0));
      } else {
        effect = in.gunDisplayEnabled ? kGunDisplayEffect : 0;
      }
      byte1 = kGameModeByte1;
      byte3 = kGameModeByte3;
      if (in.gunDisplayEnabled) {
        mode = 1;
      } else {
        mode = fixedColour ? 0xF1 : byte(colourNibble(in.profileColour) + 1);
      }
      break;
    case MouseMode::Third:
      effect = in.buttonEffectEnabled ? byte(in.buttonEffect) : 0;
      mode = fixedColour ? 0xF2 : byte(colourNibble(in.profileColour) + 2);
      break;
  }
  return {{kButtonEffectOffset, effect},
          {kModeByte1, byte1},
          {kModeByte2, 0},
          {kModeByte3, byte3},
          {image::offset::kModeAndProfile, mode}};
}

device::LinkResult switchMode(device::Connection& connection, const ModeSwitchInputs& inputs) {
  for (const auto& write : modeSwitchWrites(inputs)) {
    const std::uint8_t value[] = {write.value};
    if (auto result = connection.transport().WriteImageByte(write.offset, value); !result) return result;
    connection.image().user[write.offset - image::kUserSection.offset] = write.value;
  }
  return device::LinkResult::ok();
}

PageGuard pageGuard(bool linkOpen, bool offlineView, bool suppressEdits, bool modePage) {
  if (!linkOpen) return PageGuard::NoDevice;
  if (offlineView || (modePage && suppressEdits)) return PageGuard::Ignore;
  return PageGuard::Switch;
}

}  // namespace qmtr::shell
