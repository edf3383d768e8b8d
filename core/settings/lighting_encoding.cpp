/*
 * Converts the lighting settings between image bytes and the values the lighting and engineer
 * pages work with: the LED type and chosen mode in one byte, the offered-mode mask, the effect
 * step in its RGB, SPIT-LED and picture encodings, the ruler captions and the controller-LED
 * checksum. Every function is pure and keeps no state, so any caller can use them in any order.
 * The mask encoder and decoder both go through maskBit, so a mask written from the check boxes
 * reads back as the same ticked boxes.
 */
#include "core/settings/lighting_encoding.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/image/checksum.h"
#include "core/image/image_layout.h"

namespace qmtr::settings {

namespace {

using image::LedType;

// The three thresholds split byte 165 into type ranges: below 0x40 is RGB, 0x40..0x7F Sync,
// 0x80..0x8F MCULED; a byte above 0x8F names no type here.
constexpr std::uint8_t kSyncFirst = 0x40;
constexpr std::uint8_t kMcuLedFirst = 0x80;
constexpr std::uint8_t kMcuLedLast = 0x8F;
// Built this way, item 0 gives 0x81, whose low nibble 1 is what decodeSelectedMode reads back as
// MCULED mode 1.
constexpr std::uint8_t kMcuLedEngineerBase = 0x81;  // item 0 is mode 1
constexpr std::uint8_t kModeNibble = 0x0F;
// Step index i maps to 10 + 30i, so index 3 is 100 and index 7 is 220.
constexpr std::array<std::uint8_t, kControllerSteps> kRgbStepTimes{10, 40, 70, 100, 130, 160, 190, 220};
constexpr int kStepTimePerPicture = 5;

// The mask bit of check box `box` (mode box+1); -1 where the type keeps no bit.
int maskBit(LedType type, int box) {
  // A box past the type's mode count has no bit, so encoding skips it and decoding leaves it
  // unticked; Sync boxes 3..6 are an example.
  if (box < 0 || box >= modeCount(type)) return -1;
  switch (type) {
    case LedType::RGB:
    case LedType::Sync: return box;
    // MCULED is shifted up by one, so box 0 (mode 1) uses bit 1, box 6 uses bit 7, and no box
    // reads or writes bit 0.
    case LedType::MCULED: return box + 1;
    // SPITLED modes 4 and 7 get no bit, so they never reach the mask and always read back
    // unticked.
    case LedType::SPITLED: return box == 3 || box == 6 ? -1 : box;  // bits 0-2 and 4-5
  }
  return -1;
}

}  // namespace

LedType decodeLedType(std::uint8_t typeAndMode, image::InterfaceType interfaceType, LedType previous) {
  // The interface is checked before the byte, so an RV914 mouse is SPITLED whatever byte 165
  // holds, and no byte value alone yields SPITLED.
  if (interfaceType == image::InterfaceType::RV914) return LedType::SPITLED;
  if (typeAndMode < kSyncFirst) return LedType::RGB;
  if (typeAndMode < kMcuLedFirst) return LedType::Sync;
  if (typeAndMode <= kMcuLedLast) return LedType::MCULED;
  // For example 0x90 keeps whichever type was shown before the read.
  return previous;
}

std::optional<LedType> ledTypeFromName(std::string_view name) {
  // Both the given name and each type's name are lowered before comparing, so "Rgb" and "rgb" both
  // find RGB.
  std::string folded(name);
  std::ranges::transform(folded, folded.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto type : {LedType::RGB, LedType::Sync, LedType::MCULED, LedType::SPITLED}) {
    std::string typeName(image::ledTypeName(type));
    std::ranges::transform(typeName, typeName.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (folded == typeName) return type;
  }
  return std::nullopt;
}

int modeCount(LedType type) {
  switch (type) {
    case LedType::RGB: return 6;
    case LedType::Sync: return 3;
    case LedType::MCULED:
    case LedType::SPITLED: return 7;
  }
  return 0;
}

int decodeSelectedMode(LedType type, std::uint8_t typeAndMode) {
  // Only the low nibble holds the mode; the high nibble belongs to the type.
  const int m = typeAndMode & kModeNibble;
  switch (type) {
    case LedType::RGB:
    // RGB and Sync count modes from zero: nibble 2 is mode 3, and a nibble at or past the count,
    // such as 3 for Sync, is no mode.
    case LedType::Sync: return m < modeCount(type) ? m + 1 : 0;
    case LedType::MCULED:
    // MCULED and SPITLED count from one, so nibble 0 or one above 7 selects nothing.
    case LedType::SPITLED: return m >= 1 && m <= modeCount(type) ? m : 0;
  }
  return 0;
}

std::uint8_t userModeByte(LedType type, std::uint8_t typeAndMode, int mode) {
  const bool zeroBased = type == LedType::RGB || type == LedType::Sync;
  const int value = zeroBased ? mode - 1 : mode;
  // The high nibble is kept, so for Sync byte 0x41, mode 3 gives 0x42.
  return static_cast<std::uint8_t>((typeAndMode & 0xF0) | (value & kModeNibble));
}

// Unlike userModeByte, the whole byte is rebuilt from the type, so bits in the old high nibble are
// not kept.
std::uint8_t engineerModeByte(LedType type, int item) {
  switch (type) {
    case LedType::RGB: return static_cast<std::uint8_t>(item);
    case LedType::Sync: return static_cast<std::uint8_t>(kSyncFirst + item);
    case LedType::MCULED: return static_cast<std::uint8_t>(kMcuLedEngineerBase + item);
    case LedType::SPITLED: return static_cast<std::uint8_t>(item + 1);
  }
  return 0;
}

int typeChangeModeItem(LedType type) {
  switch (type) {
    case LedType::RGB: return 5;
    case LedType::Sync: return 2;
    case LedType::MCULED:
    case LedType::SPITLED: return 4;
  }
  return 0;
}

int typeChangePackageItem(LedType type) {
  return type == LedType::RGB || type == LedType::SPITLED ? 2 : 0;
}

// For MCULED with modes 1 and 3 offered, boxes 0 and 2 set bits 1 and 3, giving 0x0A.
std::uint8_t encodeModeMask(LedType type, const ModeTicks& ticks) {
  unsigned mask = 0;
  for (int box = 0; box < kMaximumModes; ++box) {
    const int bit = maskBit(type, box);
    if (bit >= 0 && ticks[static_cast<std::size_t>(box)]) mask |= 1u << bit;
  }
  return static_cast<std::uint8_t>(mask);
}

ModeTicks decodeModeMask(LedType type, std::uint8_t mask) {
  // Read back through the same bits the boxes write, so a mask written by the
  // engineer page shows the same boxes ticked after the next read.
  ModeTicks ticks{};
  for (int box = 0; box < kMaximumModes; ++box) {
    const int bit = maskBit(type, box);
    ticks[static_cast<std::size_t>(box)] = bit >= 0 && (mask >> bit & 1u) != 0;
  }
  return ticks;
}

std::uint8_t rgbStepTime(int index) {
  // Clamping sends an index outside 0..7 to the nearest end: -3 gives 10, and 9 gives 220.
  return kRgbStepTimes.at(static_cast<std::size_t>(std::clamp(index, 0, kControllerSteps - 1)));
}

int rgbStepStop(std::uint8_t stepTime) {
  // The search starts at index 1, so both 10 and any time missing from the table show stop 0.
  for (int i = 1; i < kControllerSteps; ++i) {
    if (kRgbStepTimes[static_cast<std::size_t>(i)] == stepTime) return i;
  }
  return 0;
}

std::uint8_t spitStepByte(int index) {
  index = std::clamp(index, 0, kControllerSteps - 1);
  // Index 0 is 0 and index i is bit i-1, so index 3 gives 4 and index 7 gives 64.
  return index == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(1u << (index - 1));
}

std::optional<int> spitStepIndex(std::uint8_t stepByte) {
  // Matching is done by re-encoding each index, so only the eight encoder outputs decode; a byte
  // such as 3 gives nullopt.
  for (int i = 0; i < kControllerSteps; ++i) {
    if (spitStepByte(i) == stepByte) return i;
  }
  return std::nullopt;
}

std::uint8_t stepTimeOfPicture(int picture) {
  // The picture is clamped to 1..10, so only the times 5, 10, ..., 50 are written.
  return static_cast<std::uint8_t>(kStepTimePerPicture * std::clamp(picture, 1, kStepPictures));
}

int stepPictureOfStepTime(std::uint8_t stepTime) {
  if (stepTime <= kStepTimePerPicture) return 1;
  // Rounds up to the next picture: 12 shows picture 3, anything up to 5 shows 1, and 60 or more is
  // capped at 10.
  return std::min(kStepPictures, (stepTime + kStepTimePerPicture - 1) / kStepTimePerPicture);
}

std::array<bool, kStepPictures> litStepPictures(int picture, shell::DpiLedStyle style) {
  std::array<bool, kStepPictures> lit{};
  for (int k = 1; k <= kStepPictures; ++k) {
    // Sliders lights only the chosen picture; any other style lights pictures 1 through the chosen
    // one.
    lit[static_cast<std::size_t>(k - 1)] = style == shell::DpiLedStyle::Sliders ? k == picture : k <= picture;
  }
  return lit;
}

int controllerStepOfStop(LedType type, int stop) {
  stop = std::clamp(stop, 0, kControllerSteps - 1);
  // Stop 2 becomes step 5 for MCULED; running 5 through again gives back 2.
  return type == LedType::MCULED ? kControllerSteps - 1 - stop : stop;
}

std::optional<std::array<int, kControllerSteps>> stepRulerCaptions(shell::StepRulerNumbering numbering) {
  if (numbering == shell::StepRulerNumbering::Hidden) return std::nullopt;
  std::array<int, kControllerSteps> captions{};
  for (int place = 1; place <= kControllerSteps; ++place) {
    // Ascending puts caption 0 at place 1 and 7 at place 8; any other shown numbering reverses
    // that order.
    const int label = numbering == shell::StepRulerNumbering::Ascending ? place : kControllerSteps + 1 - place;
    captions[static_cast<std::size_t>(place - 1)] = label - 1;  // label n reads n-1
  }
  return captions;
}

std::uint8_t controllerLedChecksum(std::span<const std::uint8_t, 16> block) {
  // The span begins at the block's own start, so the settings' image offset is turned into an
  // index inside the span.
  constexpr std::size_t kSettings = image::kControllerLedSettings.offset - image::kControllerLedBlock.offset;
  return image::computeChecksum(block.subspan(kSettings, image::kControllerLedSettings.size));
}

}  // namespace qmtr::settings
