#pragma once
// The sensor and lighting settings of one program run: DPI levels, options,
// report rate and lighting, decoded after every read of the mouse and kept
// as the pages' state. The host pointer settings, when given, are read again
// at the same moments.

#include <memory>

#include "core/device/connection.h"
#include "core/settings/dpi_levels.h"
#include "core/settings/lighting.h"
#include "core/settings/pointer_settings.h"
#include "core/settings/sensor_options.h"
#include "core/shell/layout_config.h"

namespace qmtr::settings {

class SettingsSession {
public:
  // `values` must outlive the session (the window reloads its texts on a language change).
  SettingsSession(device::Connection& connection, const DpiValueTable& values, const shell::GeneralSettings& general,
                  PointerSettings* pointer = nullptr);

  DpiLevels& dpi() { return dpi_; }
  SensorOptions& options() { return options_; }
  ReportRate& reportRate() { return reportRate_; }
  Lighting& lighting() { return lighting_; }
  PointerSettings* pointer() { return pointer_; }

  // What every read runs: lighting first (the DPI colours hide for Sync), then the rest.
  void decodeImage();
  // A lighting type change also shows a package on the options page.
  LightingChange changeLedType(image::LedType type);

private:
  Lighting lighting_;
  SensorOptions options_;
  ReportRate reportRate_;
  DpiLevels dpi_;
  PointerSettings* pointer_;
  std::shared_ptr<void> pagesRefresh_;
  std::shared_ptr<void> liveStatus_;
  std::shared_ptr<void> noDevice_;
};

}  // namespace qmtr::settings
