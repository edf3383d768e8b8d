#pragma once
// The image held in memory (`DataBuf`) and the working copies the settings
// read and change. Repairs touch only the copies; `DataBuf` keeps the bytes
// as read until the copies are joined back or the mouse is read again.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/image/image_layout.h"
#include "core/image/notifier.h"
#include "core/image/repair_templates.h"

namespace qmtr::image {

using ImageBytes = std::array<std::uint8_t, kImageSize>;
using FireKeyEntry = std::array<std::uint8_t, kFireKeyEntrySize>;
inline constexpr std::size_t kFireKeyTableEntries = 10;
inline constexpr std::size_t kKeyCodeStringCount = 2 * kProfileButtons + kCombinationSlots;

// Which sections failed their check and were rebuilt from templates.
struct SectionRepairs {
  bool vendor = false;
  bool user = false;
  bool profile1 = false;
  bool profile2 = false;
  bool any() const { return vendor || user || profile1 || profile2; }
};

class ConfigurationImage {
public:
  ConfigurationImage();

  ImageBytes dataBuf{};
  VendorSection vendor{};
  UserSection user{};
  ProfileSection profile1{};
  ProfileSection profile2{};
  IdentityBlock identity{};
  std::array<std::uint8_t, kFireKeyPresets.size> fireKeyBuffer{};
  std::array<FireKeyEntry, kFireKeyTableEntries> fireKeyTable{};
  // The macro block; its bytes at image 1008..1023 are the controller-LED
  // block itself, so a macro write can never send older LED bytes.
  std::array<std::uint8_t, kMacroBlock.size> macroBuffer{};

  std::span<std::uint8_t, kControllerLedBlock.size> controllerLedBlock();
  std::span<const std::uint8_t, kControllerLedBlock.size> controllerLedBlock() const;
  ProfileSection& profile(int number) { return number == 2 ? profile2 : profile1; }

  // Fills every working copy from `dataBuf` and repairs failed sections.
  SectionRepairs SplitImage(const RepairContext& context);
  // Copies the working copies back into `dataBuf`.
  void JoinImage();

  // The `key code strings`: 1..12 profile 1, 13..24 profile 2, 25..33 combination slots.
  const std::array<std::string, kKeyCodeStringCount>& keyCodeStrings() const { return keyCodeStrings_; }
  std::string& keyCodeString(std::size_t number) { return keyCodeStrings_.at(number - 1); }
  void rebuildKeyCodeStrings();

  // Rebuilds the key code strings and lets every page redraw from the copies.
  void DataBufToUI();
  Notifier<>& pagesRefresh() { return pagesRefresh_; }
  // Run after the copies were filled, before the pages redraw (the macro
  // directory is rebuilt here).
  Notifier<>& imageSplit() { return imageSplit_; }

private:
  std::array<std::string, kKeyCodeStringCount> keyCodeStrings_;
  Notifier<> pagesRefresh_;
  Notifier<> imageSplit_;
};

std::string hexString(std::span<const std::uint8_t> bytes);

}  // namespace qmtr::image
