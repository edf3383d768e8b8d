// The engineer page in every language: each Operator view, the Advanced and
// Gun Confirm tabs, locked to the short code and unlocked with the long one,
// and the key menu of a profile button. Texts cut off by their controls are
// reported as warnings.
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include "core/app/mouse_session.h"
#include "core/engineer/engineer_access.h"
#include "core/shell/language_table.h"
#include "gui/main_window.h"
#include "gui/message_dialog.h"
#include "gui/pages/engineer_page.h"
#include "gui/password_dialog.h"
#include "tools/screenshot_support.h"

namespace qmtr::tools {

namespace {

// Three entries of the fire macro table, so the Gun Confirm tab and the key menu have a list.
void writeFireMacros(const QDir& data) {
  // mkpath(".") creates the data folder itself, so the file below can be opened in it.
  data.mkpath(QStringLiteral("."));
  QFile table(data.filePath(QStringLiteral("Fire Macro.bin")));
  // If the table cannot be opened, the run goes on without a macro list.
  if (!table.open(QIODevice::WriteOnly)) return;
  // Forty zero bytes, with the first twelve set to three four-byte entries.
  QByteArray bytes(40, 0);
  const unsigned char codes[] = {0x0B, 0x12, 0x02, 0x00, 0x0B, 0x03, 0x01, 0x00, 0x0B, 0x8F, 0x00, 0x00};
  for (std::size_t i = 0; i < sizeof codes; ++i) bytes[static_cast<qsizetype>(i)] = static_cast<char>(codes[i]);
  table.write(bytes);
}

}  // namespace

// Returns 1 if setup fails or any picture fails to save, otherwise 0.
int engineerShots(const QDir& folder) {
  app::MouseSession session;
  app::SessionOptions options;
  options.simulate = true;
  options.dataFolder = folder.filePath(QStringLiteral(".data")).toStdString();
  writeFireMacros(QDir(folder.filePath(QStringLiteral(".data"))));
  if (!session.open(options).ok()) return 1;
  auto languages = shell::Languages::loadBuiltIn();
  if (!languages.languages) return 1;
  gui::MainWindow window(session, std::move(*languages.languages));
  window.show();
  // Messages are passed to a hook that ignores their text.
  gui::MessageDialog::testHook() = [](const QString&) {};
  window.pollDevice();
  std::string code;
  // The hook reads `code` when the dialog is asked, so unlock sets `code` before it double-clicks.
  gui::PasswordDialog::testHook() = [&]() -> std::optional<std::string> { return code; };
  const auto lock = [&] {
    // This relies on one logo double-click locking access again while it is unlocked.
    if (window.engineerAccess().unlocked()) window.engineerDoubleClick(engineer::UnlockPlace::Logo);
  };
  const auto unlock = [&](std::string_view accessCode) {
    // unlock locks first, so each access code is entered fresh rather than kept from the previous
    // unlock.
    lock();
    code = std::string(accessCode);
    while (!window.engineerAccess().unlocked()) window.engineerDoubleClick(engineer::UnlockPlace::Logo);
    window.pageButtonClicked(QStringLiteral("Engineer"));
  };
  bool ok = true;
  auto* page = qobject_cast<gui::EngineerPage*>(window.page(7));
  if (page == nullptr) return 1;
  auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("Pg_Parameter"));
  if (tabs == nullptr) return 1;
  // For example, language 2 and "code1-keys" give L2-engineer-code1-keys. `ok &=` lets one failed
  // save fail the run without stopping it.
  const auto shot = [&](int language, const QString& name) {
    const QString file = QStringLiteral("L%1-engineer-%2").arg(language).arg(name);
    ok &= save(window, folder, file);
    warnOfCutTexts(*page, file);
  };
  const auto view = [&](const char* button) {
    // This returns to the first tab before clicking the view's switch button, which is skipped if
    // it is not found.
    tabs->setCurrentIndex(0);
    if (auto* switchButton = page->findChild<QPushButton*>(QLatin1String(button))) switchButton->click();
  };
  const auto chooseType = [&](int item) {
    auto* type = page->findChild<QComboBox*>(QStringLiteral("cb_LEDMode"));
    if (type == nullptr) return;
    type->setCurrentIndex(item);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the page
    // react as it would to a user's choice.
    emit type->activated(item);
  };
  for (int language = 1; language <= 3; ++language) {
    window.loadLanguage(language);
    unlock(engineer::kIdentityCode);
    const std::pair<const char*, const char*> views[] = {
        {"btn_OperatorKeys", "keys"}, {"btn_OperatorSensor", "sensor"}, {"btn_OperatorLighting", "lighting"}};
    for (const auto& [button, name] : views) {
      view(button);
      shot(language, QStringLiteral("code1-%1").arg(QLatin1String(name)));
    }
    // The long code unlocks more, so the same three views are shot again under a different name.
    unlock(engineer::kFullCode);
    for (const auto& [button, name] : views) {
      view(button);
      shot(language, QStringLiteral("code2-%1").arg(QLatin1String(name)));
    }
    chooseType(2);  // MCULED: the controller-LED chain
    shot(language, QStringLiteral("code2-lighting-mculed"));
    // Type 0 is restored so that later shots of this language do not show the MCULED chain.
    chooseType(0);
    tabs->setCurrentIndex(1);
    shot(language, QStringLiteral("code2-advanced"));
    tabs->setCurrentIndex(2);
    shot(language, QStringLiteral("code2-gun"));
    view("btn_OperatorKeys");
    // Events are processed so the keys view is laid out before key button 205 is looked up.
    settle();
    if (auto* button = page->keyButton(205)) {
      button->click();
      shot(language, QStringLiteral("keymenu"));
    }
    page->keyMenu()->close();
    // The page is left locked so the next language starts from the short code.
    lock();
  }
  return ok ? 0 : 1;
}

}  // namespace qmtr::tools
