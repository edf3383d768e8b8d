// Saves a picture of every page in every language, offline and connected to
// the simulated mouse, plus the busy window and a message dialog.
// Usage: qmtr-screenshots DIR [fire|engineer]   (QT_QPA_PLATFORM=offscreen needs no display)
#include <QApplication>
#include <QDir>
#include <QLabel>

#include "core/app/mouse_session.h"
#include "core/shell/language_table.h"
#include "gui/main_window.h"
#include "gui/pages/gun_page.h"
#include "gui/pages/key_page.h"
#include "gui/message_dialog.h"
#include "tools/screenshot_support.h"

namespace qmtr::tools {
// Defined in another file; main returns its result directly as the process exit status, so it is
// expected to return 0 on success.
int engineerShots(const QDir& folder);  // tools/engineer_screenshots.cpp
}  // namespace qmtr::tools

namespace {

using qmtr::tools::save;

// The fire keys and the gun page, with the layout switches that show them:
// the gun page in the key menu, the DPI levels as step bars.
int fireShots(const QDir& folder) {
  qmtr::app::MouseSession session;
  qmtr::app::SessionOptions options;
  options.simulate = true;
  // The two layout switches are set on the options before open, because the session is opened with
  // them; if the general section cannot be loaded, the run ends with status 1.
  auto general = qmtr::shell::LayoutSection::loadGeneral();
  if (!general) return 1;
  options.general = qmtr::shell::readGeneralSettings(*general);
  options.general->gunDisplay = true;
  options.general->dpiLedStyle = qmtr::shell::DpiLedStyle::ProgressBars;
  if (!session.open(options).ok()) return 1;
  auto languages = qmtr::shell::Languages::loadBuiltIn();
  if (!languages.languages) return 1;
  qmtr::gui::MainWindow window(session, std::move(*languages.languages));
  window.show();
  // The hook is set to a lambda that ignores the text, so any message raised during these shots
  // leaves no record.
  qmtr::gui::MessageDialog::testHook() = [](const QString&) {};
  // The simulated mouse is read once before the loop, so every shot shows device values.
  window.pollDevice();
  bool ok = true;
  // qobject_cast yields null if those page indexes do not hold these types, and then the run fails
  // with status 1 before any picture is saved.
  auto* keys = qobject_cast<qmtr::gui::KeyPage*>(window.page(1));
  auto* guns = qobject_cast<qmtr::gui::GunPage*>(window.page(6));
  if (keys == nullptr || guns == nullptr) return 1;
  // Each pass saves seven pictures whose names carry the language number, for example L2-Gun7 for
  // language 2.
  for (int language = 1; language <= 3; ++language) {
    // The last language's notice would still be up.
    if (auto* notice = window.findChild<QLabel*>(QStringLiteral("lbl_Notice"))) notice->hide();
    window.loadLanguage(language);
    window.pageButtonClicked(QStringLiteral("Adv"));
    ok &= save(window, folder, QStringLiteral("L%1-Adv-bars").arg(language));
    window.pageButtonClicked(QStringLiteral("Switch"));
    keys->openMenu(5);
    ok &= save(window, folder, QStringLiteral("L%1-Switch-menu").arg(language));
    // The signal is emitted from here instead of through a click; the Gun1 shot shows whatever the
    // window does in response.
    emit keys->gunPageRequested(5);
    ok &= save(window, folder, QStringLiteral("L%1-Gun1").arg(language));
    guns->selectGun(7);
    guns->keepLeftBox()->setTicked(true);
    ok &= save(window, folder, QStringLiteral("L%1-Gun7").arg(language));
    // The box is unticked again so the Gun6 shots, and the next language's shots, start with it
    // cleared.
    guns->keepLeftBox()->setTicked(false);
    guns->selectGun(6);
    ok &= save(window, folder, QStringLiteral("L%1-Gun6").arg(language));
    guns->confirm();
    ok &= save(window, folder, QStringLiteral("L%1-Gun6-assigned").arg(language));
    // Profile 1 on view: the gun is not given to its button, and the window says why.
    window.pageButtonClicked(QStringLiteral("Main"));
    emit keys->gunPageRequested(3);
    guns->confirm();
    ok &= save(window, folder, QStringLiteral("L%1-Gun-office").arg(language));
  }
  // One failed save among the 21 makes the exit status 1, but the remaining shots are still taken.
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // A mode is read only when there are exactly two arguments; "DIR fire" picks fire, while "DIR
  // other", a missing DIR, or extra arguments all reach the usage message and exit with status 2.
  const QLatin1String mode(argc == 3 ? argv[2] : "");
  const bool fire = mode == QLatin1String("fire");
  const bool engineer = mode == QLatin1String("engineer");
  if (argc != 2 && !fire && !engineer) {
    qWarning("usage: qmtr-screenshots DIR [fire|engineer]");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  folder.mkpath(QStringLiteral("."));
  // XDG_DATA_HOME is pointed at DIR/.data before either mode branches, so data the run writes
  // there lands inside the output folder.
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral(".data")).toLocal8Bit());
  if (fire) return fireShots(folder);
  if (engineer) return qmtr::tools::engineerShots(folder);

  qmtr::app::MouseSession session;
  qmtr::app::SessionOptions options;
  options.simulate = true;
  // Unlike fireShots, the session opens with default options and no general settings.
  if (!session.open(options).ok()) return 1;
  auto languages = qmtr::shell::Languages::loadBuiltIn();
  if (!languages.languages) return 1;
  qmtr::gui::MainWindow window(session, std::move(*languages.languages));
  window.show();
  bool ok = true;
  QStringList messages;
  qmtr::gui::MessageDialog::testHook() = [&](const QString& text) { messages << text; };

  const QStringList pages = {QStringLiteral("Main"), QStringLiteral("Switch"), QStringLiteral("Fixed"), QStringLiteral("Adv"),
                             QStringLiteral("Breath"), QStringLiteral("Macro"), QStringLiteral("Update")};
  // Offline first: the mouse is there but not yet read.
  session.simulatedMouse()->unplug();
  for (int language = 1; language <= 3; ++language) {
    window.loadLanguage(language);
    ok &= save(window, folder, QStringLiteral("L%1-offline").arg(language));
  }
  // After plugIn, pollDevice is needed so the pages read the mouse before the connected shots.
  session.simulatedMouse()->plugIn();
  window.pollDevice();
  for (int language = 1; language <= 3; ++language) {
    window.loadLanguage(language);
    // Three languages times seven pages give 21 pictures, named like L1-Main or L3-Update.
    for (const auto& page : pages) {
      window.pageButtonClicked(page);
      ok &= save(window, folder, QStringLiteral("L%1-%2").arg(language).arg(page));
    }
  }
  // The question before a whole-image write, in each language.
  for (int language = 1; language <= 3; ++language) {
    window.loadLanguage(language);
    // The font and button captions come from the loaded language, so each question picture uses
    // that language's button texts.
    qmtr::gui::DialogCaptions captions;
    captions.fontName = window.font().family();
    captions.ok = window.languageText("Str420");
    captions.cancel = window.languageText("Str422");
    const QString question =
        QCoreApplication::translate("qmtr::gui::MainWindow",
                                    "Load the profile %1? Every setting of the mouse is replaced by the file's. A "
                                    "backup of the mouse's current settings is kept first.")
            .arg(QStringLiteral("a-rather-long-profile-name-for-the-dialog.bin"));
    qmtr::gui::MessageDialog ask(question, captions, true, &window);
    ask.show();
    ok &= save(ask, folder, QStringLiteral("L%1-question").arg(language));
  }
  // Language 1 is loaded again, so the busy window and the Str022 text appear in it.
  window.loadLanguage(1);
  window.busyWindow()->showBusy();
  ok &= save(*window.busyWindow(), folder, QStringLiteral("busy-window"));
  // The busy window is hidden before the final dialog is shown.
  window.busyWindow()->hideBusy();
  // Only the font name is set in these captions; the other caption fields keep their defaults.
  qmtr::gui::MessageDialog dialog(window.languageText("Str022"), {QStringLiteral("Calibri")}, false, &window);
  dialog.show();
  ok &= save(dialog, folder, QStringLiteral("message-dialog"));
  return ok ? 0 : 1;
}
