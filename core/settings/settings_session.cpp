/*
 * Ties one run's lighting, options, report rate and DPI levels to the connection's notifications.
 * Every image refresh decodes all of them and re-reads the pointer settings if given; a live
 * status change updates only the shown DPI level.
 */
#include "core/settings/settings_session.h"

namespace qmtr::settings {

SettingsSession::SettingsSession(device::Connection& connection, const DpiValueTable& values,
                                 const shell::GeneralSettings& general, PointerSettings* pointer)
    : lighting_(connection, {general.dpiLedStyle, general.stepRulerNumbering}),
      options_(connection),
      reportRate_(connection),
      dpi_(connection, values),
      pointer_(pointer) {
  // The returned tokens are kept as members for the session's lifetime.
  pagesRefresh_ = connection.image().pagesRefresh().subscribe([this] {
    decodeImage();
    if (pointer_) pointer_->refresh();
  });
  liveStatus_ = connection.liveStatusChanged().subscribe([this] { dpi_.showCurrentLevelFromImage(); });
  // With the rate forgotten, the next successful setReportRate always requests a reconnect.
  noDevice_ = connection.noDevice().subscribe([this] { reportRate_.forget(); });
}

void SettingsSession::decodeImage() {
  lighting_.load();
  options_.load();
  reportRate_.load();
  // The DPI levels need the LED type, so lighting must load first.
  dpi_.load(lighting_.state().ledType);
}

LightingChange SettingsSession::changeLedType(image::LedType type) {
  auto change = lighting_.setLedType(type);
  if (change.packageItem) options_.showItem(packageField(), *change.packageItem);
  return change;
}

}  // namespace qmtr::settings
