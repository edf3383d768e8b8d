#pragma once
// The DPI levels the mouse steps through, the report rate, and the sensor's
// own options by the names qmtrctl's sensor commands use.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "core/image/configuration_image.h"
#include "core/settings/dpi_layout.h"
#include "core/settings/option_table.h"
#include "core/shell/layout_config.h"

namespace qmtr::model {

struct DpiLevel {
  int index = 0;  // into the DPI value table, 0..14; 15 names no value
  shell::Rgb colour;
  friend bool operator==(const DpiLevel&, const DpiLevel&) = default;
};

struct DpiSettings {
  int count = 1;    // levels in use, 1..8
  int current = 1;  // 1..8
  std::array<DpiLevel, settings::kDpiLevels> levels{};
  friend bool operator==(const DpiSettings&, const DpiSettings&) = default;
};

// Option fields by name, each as the bit pattern the field holds (unshifted):
// a pattern no item names survives a round trip untouched.
using OptionPatterns = std::map<std::string, std::uint8_t, std::less<>>;

struct SensorSettings {
  int reportRateHz = 1000;  // 125, 250, 500, 1000
  OptionPatterns options;   // every sensor-owned field except the report rate
  friend bool operator==(const SensorSettings&, const SensorSettings&) = default;
};

DpiSettings decodeDpi(const image::ImageBytes& image);
void encodeDpi(const DpiSettings& dpi, image::ImageBytes& image);

SensorSettings decodeSensor(const image::ImageBytes& image);
void encodeSensor(const SensorSettings& sensor, image::ImageBytes& image);

// The fields a settings part owns, in table order (the report rate is kept apart).
bool modelOwnsOption(const settings::OptionField& field, settings::OptionOwner owner);
OptionPatterns decodeOptions(const image::ImageBytes& image, settings::OptionOwner owner);
void encodeOptions(const OptionPatterns& options, settings::OptionOwner owner, image::ImageBytes& image);

}  // namespace qmtr::model
