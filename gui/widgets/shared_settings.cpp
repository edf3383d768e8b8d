/*
 * Creates the settings state the pages share: one SharedSettings per mouse session, found by the
 * session's address and held weakly, so it lives only while some page holds it. Construction hands
 * the pointer store and applier to PointerSettings and then to the SettingsSession, seeds an empty
 * store from the desktop, and refreshes the pointer state.
 */
#include "gui/widgets/shared_settings.h"

#include "gui/language_translator.h"

#include <QLocale>
#include <map>

namespace qmtr::gui {

namespace {

PointerBackend desktopPointerBackend() {
  PointerBackend backend;
  backend.store = std::make_unique<settings::FilePointerStore>(settings::FilePointerStore::defaultPath());
  backend.applier = settings::makeDesktopPointerApplier();
  return backend;
}

}  // namespace

shell::CaptionColumn systemCaptionColumn() {
  const QLocale locale = QLocale::system();
  // The ISO language and territory codes of the system locale pick the caption column.
  return shell::captionColumnForLocale(QLocale::languageToCode(locale.language()).toStdString(),
                                       QLocale::territoryToCode(locale.territory()).toStdString());
}

std::function<PointerBackend()>& SharedSettings::pointerBackendFactory() {
  // The factory is called once per SharedSettings, so a replacement must be in place before the
  // first page asks for the settings.
  static std::function<PointerBackend()> factory = desktopPointerBackend;
  return factory;
}

SharedSettings::SharedSettings(app::MouseSession& session, const shell::Languages& languages)
    : values_(languages.current(), session.general().dpiCount),
      backend_(pointerBackendFactory()()),
      captionColumn_(systemCaptionColumn()) {
  // backend_ is declared before pointer_, so the store and applier handed over here are destroyed
  // after it.
  pointer_ = std::make_unique<settings::PointerSettings>(*backend_.store, *backend_.applier);
  session_ = std::make_unique<settings::SettingsSession>(session.connection(), values_, session.general(),
                                                         pointer_.get());
  // A first run starts from the desktop's own settings; then the start-up read.
  // A file that is no store is named rather than shown as zeros.
  storeError_ = backend_.store->problem();
  // Seeding runs only when the store reports no problem, and its own error, if any, goes into the
  // same slot.
  if (!storeError_) storeError_ = settings::seedEmptyPointerStore(*backend_.store, *backend_.applier);
  pointer_->refresh();
}

std::shared_ptr<SharedSettings> SharedSettings::of(app::MouseSession& session, const shell::Languages& languages) {
  // Weak entries: a session that is gone leaves an expired entry, never a dangling one.
  static std::map<const app::MouseSession*, std::weak_ptr<SharedSettings>> shared;
  auto& entry = shared[&session];
  // A live entry is reused; an expired or new entry gets a fresh object, which then replaces it.
  if (auto existing = entry.lock()) return existing;
  auto made = std::make_shared<SharedSettings>(session, languages);
  entry = made;
  return made;
}

void SharedSettings::languageChanged(const shell::LanguageTable& texts) {
  values_.loadTexts(texts);
  session_->dpi().refreshTexts();
}

Outcome linkOutcome(const device::LinkResult& result, const QString& what) {
  if (result) return Outcome::done();
  // A closed connection gives NoMouse with an empty message.
  if (result.error() == device::LinkError::NotOpen) return Outcome::failure(OutcomeKind::NoMouse, {});
  return Outcome::failure(OutcomeKind::TransferFailed,
                          QObject::tr("%1 was not written to the mouse: %2.")
                              .arg(what, programText(result.message()))
                              .toStdString());
}

}  // namespace qmtr::gui
