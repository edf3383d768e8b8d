// qmtr-mouse: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include "core/app/mouse_session.h"
#include "core/shell/language_table.h"
#include "gui/main_window.h"
#include "gui/single_instance.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qmtr-mouse"));
  QApplication::setApplicationDisplayName(QStringLiteral("Gaming Mouse"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Configure a QMTR725x 005A gaming mouse."));
  parser.addHelpOption();
  const QCommandLineOption simulate(QStringLiteral("simulate"),
                                    QStringLiteral("Use the simulated mouse; its image comes from STATE.bin "
                                                   "(--simulate=STATE.bin) and is saved back on exit."));
  const QCommandLineOption simulateState(QStringLiteral("simulate-state"), QStringLiteral("internal"),
                                         QStringLiteral("STATE.bin"));
  const QCommandLineOption sim(QStringLiteral("sim"), QStringLiteral("Simulated-mouse behaviour, repeatable."),
                               QStringLiteral("KEY=VALUE"));
  const QCommandLineOption device(QStringLiteral("device"),
                                  QStringLiteral("Look for this id pair instead of the default image's."),
                                  QStringLiteral("VID:PID"));
  parser.addOptions({simulate, sim, device});

  // "--simulate=FILE" carries a value, plain "--simulate" does not: split them
  // before the parser sees them, so both spellings work.
  QStringList arguments = QApplication::arguments();
  QString stateFile;
  for (QString& argument : arguments) {
    if (argument.startsWith(QLatin1String("--simulate="))) {
      stateFile = argument.mid(static_cast<qsizetype>(qstrlen("--simulate=")));
      argument = QStringLiteral("--simulate");
    }
  }
  parser.process(arguments);

  qmtr::app::SessionOptions options;
  options.simulate = parser.isSet(simulate);
  options.simulateState = stateFile.toStdString();
  for (const auto& setting : parser.values(sim)) options.simSettings.push_back(setting.toStdString());
  options.device = parser.value(device).toStdString();

  qmtr::gui::SingleInstance instance(QString::fromLatin1(qmtr::gui::kWindowTitle));
  if (instance.askRunningInstanceToRaise()) return 0;

  qmtr::app::MouseSession session;
  if (const auto opened = session.open(options); !opened.ok()) {
    QMessageBox::critical(nullptr, QStringLiteral("Gaming Mouse"), QString::fromStdString(opened.message));
    return opened.exitStatus();
  }
  auto languages = qmtr::shell::Languages::loadBuiltIn();
  if (!languages.languages) {
    QMessageBox::critical(nullptr, QStringLiteral("Gaming Mouse"),
                          QStringLiteral("The built-in language tables are damaged."));
    return 5;
  }

  qmtr::gui::MainWindow window(session, std::move(*languages.languages));
  instance.listen([&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  window.show();
  window.startDevicePolling();
  const int status = QApplication::exec();
  if (const auto saved = session.saveSimulatedState(); !saved.ok()) {
    QMessageBox::warning(nullptr, QStringLiteral("Gaming Mouse"), QString::fromStdString(saved.message));
  }
  return status;
}
