/*
 * Moves the DPI levels, the report rate and named option fields between a configuration image and
 * the model structs. The level count and current level are stored zero-based and shown one-based.
 * Each level's table index shares a byte with its neighbour's, one per nibble, and its colour
 * takes three bytes. Option fields are read and written through an OptionField's shift and width,
 * so encoding changes only that field's bits. The report rate is handled apart, and
 * modelOwnsOption keeps it out of the generic option maps.
 */
#include "core/model/dpi_settings.h"

#include "core/settings/sensor_options.h"

namespace qmtr::model {

namespace {

using namespace settings;

// Three consecutive bytes in red, green, blue order.
shell::Rgb colourAt(const image::ImageBytes& image, std::size_t offset) {
  return {image[offset], image[offset + 1], image[offset + 2]};
}

void storeColour(image::ImageBytes& image, std::size_t offset, shell::Rgb colour) {
  image[offset] = colour.red;
  image[offset + 1] = colour.green;
  image[offset + 2] = colour.blue;
}

// Shifts right and then masks with width, so width acts as the unshifted mask; with shift 2 and
// width 3, the byte 0b1101 gives 0b11.
std::uint8_t fieldPattern(const OptionField& field, std::uint8_t byte) {
  return static_cast<std::uint8_t>(byte >> field.shift & field.width);
}

// Clears the field's bits through mask() and ors in the pattern, trimmed to width so that an
// over-wide pattern cannot spill into neighbouring bits.
std::uint8_t withPattern(const OptionField& field, std::uint8_t byte, std::uint8_t pattern) {
  const auto shifted = static_cast<std::uint8_t>((pattern & field.width) << field.shift);
  return static_cast<std::uint8_t>((byte & ~field.mask()) | shifted);
}

}  // namespace

DpiSettings decodeDpi(const image::ImageBytes& image) {
  DpiSettings dpi;
  // Stored minus one, so a byte of 0 means one level.
  dpi.count = image[dpi_offset::kLevelCount] + 1;
  dpi.current = image[dpi_offset::kCurrentLevel] + 1;
  for (int level = 1; level <= kDpiLevels; ++level) {
    auto& each = dpi.levels[static_cast<std::size_t>(level - 1)];
    const auto pair = image[dpiValueByteOffset(level)];
    // Two levels share one value byte; dpiLevelInLowNibble decides which half belongs to this
    // level.
    each.index = dpiLevelInLowNibble(level) ? pair & 0x0F : pair >> 4;
    each.colour = colourAt(image, dpiColourOffset(level));
  }
  return dpi;
}

void encodeDpi(const DpiSettings& dpi, image::ImageBytes& image) {
  image[dpi_offset::kLevelCount] = static_cast<std::uint8_t>(dpi.count - 1);
  image[dpi_offset::kCurrentLevel] = static_cast<std::uint8_t>(dpi.current - 1);
  // Steps two levels at a time so each shared byte is built once from both of its levels;
  // levels[level] is the even partner, so kDpiLevels must be even.
  for (int level = 1; level <= kDpiLevels; level += 2) {
    const auto& odd = dpi.levels[static_cast<std::size_t>(level - 1)];
    const auto& even = dpi.levels[static_cast<std::size_t>(level)];
    image[dpiValueByteOffset(level)] = dpiValueByte(level, odd.index, even.index);
  }
  for (int level = 1; level <= kDpiLevels; ++level) {
    storeColour(image, dpiColourOffset(level), dpi.levels[static_cast<std::size_t>(level - 1)].colour);
  }
}

bool modelOwnsOption(const OptionField& field, OptionOwner owner) {
  // The report-rate field is excluded by address rather than by name, even when its owner matches.
  return field.owner == owner && &field != &reportRateField();
}

OptionPatterns decodeOptions(const image::ImageBytes& image, OptionOwner owner) {
  OptionPatterns options;
  for (const auto& field : optionFields()) {
    // Maps each owned field's name to its unshifted pattern; fields of other owners are left out.
    if (modelOwnsOption(field, owner)) options[std::string(field.name)] = fieldPattern(field, image[field.offset]);
  }
  return options;
}

void encodeOptions(const OptionPatterns& options, OptionOwner owner, image::ImageBytes& image) {
  for (const auto& field : optionFields()) {
    if (!modelOwnsOption(field, owner)) continue;
    // A field missing from the map leaves its image bits unchanged.
    if (const auto found = options.find(field.name); found != options.end()) {
      image[field.offset] = withPattern(field, image[field.offset], found->second);
    }
  }
}

SensorSettings decodeSensor(const image::ImageBytes& image) {
  SensorSettings sensor;
  const auto& rate = reportRateField();
  // Every pattern of the two-bit field names a rate.
  sensor.reportRateHz = kReportRates.at(static_cast<std::size_t>(decodeOption(rate, image[rate.offset])));
  sensor.options = decodeOptions(image, OptionOwner::Sensor);
  return sensor;
}

void encodeSensor(const SensorSettings& sensor, image::ImageBytes& image) {
  const auto& rate = reportRateField();
  // Writes the index of the matching rate; a rate not in kReportRates writes nothing and keeps the
  // old setting.
  for (std::size_t i = 0; i < kReportRates.size(); ++i) {
    if (kReportRates[i] == sensor.reportRateHz) image[rate.offset] = encodeOption(rate, image[rate.offset], static_cast<int>(i));
  }
  encodeOptions(sensor.options, OptionOwner::Sensor, image);
}

}  // namespace qmtr::model
