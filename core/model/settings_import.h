#pragma once
// Putting settings into the mouse. Only the parts that changed are sent, each
// the way a single change to it is sent, so the mouse keeps running; a change
// to who the mouse says it is (id pair, product string) takes a whole-image
// write and a reconnect, as the mouse shows those only when it starts.

#include <filesystem>
#include <string>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/image/image_backups.h"
#include "core/model/mouse_settings.h"

namespace qmtr::model {

struct SettingsWrite {
  Outcome outcome;
  bool written = false;  // false: the mouse already held them, or nothing could be sent
  std::vector<std::string> parts;  // what was sent: "buttons", "user section", ...
};

// Keeps a backup of the mouse first; writes nothing when the settings are
// what it holds. `settings` must pass `checkEncodable` over the mouse's image.
[[nodiscard]] SettingsWrite writeSettings(device::Connection& connection, image::ImageBackups& backups,
                                          const MouseSettings& settings);

}  // namespace qmtr::model
