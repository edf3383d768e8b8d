/*
 * Holds the item each option combo shows and writes a chosen item into one byte of the mouse's
 * image; ReportRate does the same for the report rate and asks for a reconnect when the rate
 * differs from the remembered one. load decodes from the connection's image copy, and writes go
 * through writeSectionByte, which updates that copy only after the mouse takes the byte. While the
 * connection suppresses edits, nothing is written.
 */
#include "core/settings/sensor_options.h"

#include <algorithm>

#include "core/settings/settings_write.h"

namespace qmtr::settings {

namespace {

using device::LinkError;

// An item must index the field's item list: -1 and items.size() both fail.
bool validItem(const OptionField& field, int item) {
  return item >= 0 && static_cast<std::size_t>(item) < field.items.size();
}

}  // namespace

SensorOptions::SensorOptions(device::Connection& connection) : connection_(connection) {
  static_assert(std::tuple_size_v<decltype(shown_)> >= 22);
  // -1 is the "shows nothing" value that shownItem reports.
  shown_.fill(-1);
}

// Pointer arithmetic: `field` must refer to an element of optionFields() itself, not a copy, or
// the row is meaningless.
std::size_t SensorOptions::rowOf(const OptionField& field) const {
  return static_cast<std::size_t>(&field - optionFields().data());
}

int SensorOptions::shownItem(const OptionField& field) const { return shown_.at(rowOf(field)); }

void SensorOptions::load() {
  const auto& image = connection_.image();
  for (const auto& field : optionFields()) {
    auto& shown = shown_.at(rowOf(field));
    shown = decodeOption(field, sectionByte(image, field.offset), shown);
  }
  // The lighting's package follows only a decoded item, so an undecodable byte (-1) leaves its
  // previous package.
  if (const int package = shownItem(packageField()); package >= 0) {
    connection_.lighting().packageIndex = package;
  }
}

OptionChange SensorOptions::change(const OptionField& field, int item) {
  OptionChange change;
  // The report rate has its own path because a change needs a reconnect.
  if (!validItem(field, item) || &field == &reportRateField()) {
    change.link = LinkError::BadArgument;
    return change;
  }
  const bool buttonEffect = &field == &buttonEffectField();
  // The button-effect combo shows the choice even while edits are held back.
  if (connection_.suppressEdits() && !buttonEffect) return change;
  // Shown before the second suppression check, so under suppression a button-effect choice is
  // displayed but never written.
  shown_.at(rowOf(field)) = item;
  if (&field == &packageField()) {
    change.ledKeyStatus = item == 0 ? LedKeyStatus::ATech : LedKeyStatus::RGB;
    connection_.lighting().packageIndex = item;
  }
  if (connection_.suppressEdits()) return change;
  // The button-effect item becomes the whole byte; other fields are encoded into the byte the
  // image currently holds.
  const auto byte = buttonEffect ? static_cast<std::uint8_t>(item)
                                 : encodeOption(field, sectionByte(connection_.image(), field.offset), item);
  change.link = writeSectionByte(connection_, field.offset, byte);
  return change;
}

ReportRate::ReportRate(device::Connection& connection) : connection_(connection) {}

// An undecodable byte gives index -1, so userChoice 0 and remembered rate 0; index 2 gives
// userChoice 3 and 500 Hz.
void ReportRate::load() {
  const auto& field = reportRateField();
  const int index = decodeOption(field, sectionByte(connection_.image(), field.offset));
  comboIndex_ = index;
  userChoice_ = index + 1;
  rememberedRate_ = index >= 0 ? kReportRates.at(static_cast<std::size_t>(index)) : 0;
}

void ReportRate::forget() { rememberedRate_ = 0; }

// For example, 500 Hz is index 2; if 1000 Hz was remembered, a reconnect follows the write. After
// forget() the remembered rate is 0, so any successful write reconnects.
ReportRateChange ReportRate::setReportRate(int hz) {
  const auto found = std::ranges::find(kReportRates, hz);
  if (found == kReportRates.end()) return {LinkError::BadArgument, false, {}};
  if (connection_.suppressEdits()) return {};
  const auto index = static_cast<int>(found - kReportRates.begin());
  ReportRateChange change;
  // Both places that show the rate follow, so neither shows a rate the mouse was not asked for.
  userChoice_ = index + 1;
  comboIndex_ = index;
  const auto& field = reportRateField();
  const auto byte = encodeOption(field, sectionByte(connection_.image(), field.offset), index);
  const int rate = kReportRates.at(static_cast<std::size_t>(index));
  // Compared before rememberedRate_ is updated below, which would otherwise hide the change.
  const bool reconnectNeeded = rate != rememberedRate_;
  change.write = writeSectionByte(connection_, field.offset, byte);
  // A rate the mouse never took is neither remembered nor worth a re-enumeration.
  if (!change.write) return change;
  rememberedRate_ = rate;
  if (reconnectNeeded) {
    change.reconnected = true;
    change.reconnect = connection_.requestReconnect();
  }
  return change;
}

}  // namespace qmtr::settings
