#pragma once
// The settings state the advanced page, the lighting page and later the
// engineer page share: the program holds one set of DPI, report-rate,
// lighting and pointer state, so every page binds to one SettingsSession
// per mouse session. The first page that asks makes it; it lives while a
// page holds it.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app/mouse_session.h"
#include "core/common/outcome.h"
#include "core/device/link_result.h"
#include "core/settings/dpi_values.h"
#include "core/settings/pointer_applier.h"
#include "core/settings/pointer_settings.h"
#include "core/settings/pointer_store.h"
#include "core/settings/settings_session.h"
#include "core/shell/builtin_captions.h"
#include "core/shell/language_table.h"

namespace qmtr::gui {

// Where the host pointer settings are kept and who hands them to the desktop.
struct PointerBackend {
  std::unique_ptr<settings::PointerSettingsStore> store;
  std::unique_ptr<settings::PointerApplier> applier;
};

class SharedSettings {
public:
  SharedSettings(app::MouseSession& session, const shell::Languages& languages);
  SharedSettings(const SharedSettings&) = delete;
  SharedSettings& operator=(const SharedSettings&) = delete;

  static std::shared_ptr<SharedSettings> of(app::MouseSession& session, const shell::Languages& languages);
  // The user's config file and the running desktop, unless a test put its
  // own store and applier here.
  static std::function<PointerBackend()>& pointerBackendFactory();

  settings::SettingsSession& session() { return *session_; }
  settings::PointerSettings& pointer() { return *pointer_; }
  const PointerBackend& pointerBackend() const { return backend_; }
  // Why the pointer store could not be filled at start, if it could not.
  const std::optional<std::string>& storeError() const { return storeError_; }

  // The DPI value texts follow the language.
  void languageChanged(const shell::LanguageTable& texts);
  shell::CaptionColumn captionColumn() const { return captionColumn_; }

private:
  settings::DpiValueTable values_;
  PointerBackend backend_;
  std::unique_ptr<settings::PointerSettings> pointer_;
  std::unique_ptr<settings::SettingsSession> session_;
  std::optional<std::string> storeError_;
  shell::CaptionColumn captionColumn_;
};

// The built-in caption column of the system locale; every page reads the
// locale here so that all its captions come from one column.
shell::CaptionColumn systemCaptionColumn();

// A transfer that failed, as the window's report shows it: no mouse is the
// device-not-found message, anything else names what the mouse did not take.
Outcome linkOutcome(const device::LinkResult& result, const QString& what);

}  // namespace qmtr::gui
