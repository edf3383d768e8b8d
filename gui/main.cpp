// qmtr-mouse: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "core/app/mouse_session.h"
#include "core/shell/language_table.h"
#include "gui/main_window.h"
#include "gui/single_instance.h"

namespace {

// For scripts/measure-startup: once the window has been exposed and painted,
// print the time since main() began and the resident memory, then quit.
class StartupProbe : public QObject {
public:
  // The clock is held by reference, so it must outlive the probe; main's startClock does.
  explicit StartupProbe(const QElapsedTimer& clock) : clock_(clock) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the first Expose reports. The report goes through a zero-delay timer, so it runs from
    // the event loop after this expose has been handled and the window has had its paint.
    if (event->type() == QEvent::Expose && !reported_) {
      reported_ = true;
      QTimer::singleShot(0, [this] {
        std::printf("startup-ms=%lld rss-kb=%ld\n", static_cast<long long>(clock_.elapsed()), residentKb());
        std::fflush(stdout);
        QApplication::quit();
      });
    }
    // The event is passed on, never swallowed, so the window still exposes and paints normally.
    return QObject::eventFilter(watched, event);
  }

private:
  // Reads the VmRSS line of the process status file. For example, "VmRSS:    51234 kB" gives
  // 51234. It returns -1 when the file cannot be opened or has no such line.
  static long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const auto& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
  }
  const QElapsedTimer& clock_;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer startClock;
  startClock.start();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qmtr-mouse"));
  QApplication::setApplicationDisplayName(QStringLiteral("Gaming Mouse"));
  // Wayland desktops find the window's icon and name through its desktop entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(QMTR_APP_ID));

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
  // Example: "--simulate=state.bin" leaves stateFile as "state.bin" and the argument as plain
  // "--simulate". A bare "--simulate" leaves stateFile empty.
  for (QString& argument : arguments) {
    if (argument.startsWith(QLatin1String("--simulate="))) {
      stateFile = argument.mid(static_cast<qsizetype>(qstrlen("--simulate=")));
      argument = QStringLiteral("--simulate");
    }
  }
  // QCommandLineParser::process answers --help and rejects unknown options by itself, ending the
  // program before anything below runs.
  parser.process(arguments);

  qmtr::app::SessionOptions options;
  options.simulate = parser.isSet(simulate);
  options.simulateState = stateFile.toStdString();
  for (const auto& setting : parser.values(sim)) options.simSettings.push_back(setting.toStdString());
  options.device = parser.value(device).toStdString();

  // A second start asks the running instance to raise its window and exits with 0 before any mouse
  // is opened.
  qmtr::gui::SingleInstance instance(QString::fromLatin1(qmtr::gui::kWindowTitle));
  if (instance.askRunningInstanceToRaise()) return 0;

  qmtr::app::MouseSession session;
  // A failed open is shown in an untranslated box, because the language tables are loaded only
  // afterwards. The program then exits with the outcome's own status.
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

  // The loaded tables are moved into the window, which owns them from here on.
  qmtr::gui::MainWindow window(session, std::move(*languages.languages));
  // Each later start that reaches this instance brings the window back: unminimised, raised and
  // focused.
  instance.listen([&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  StartupProbe probe(startClock);
  // The probe watches only when QMTR_STARTUP_PROBE is set. Its filter goes on the native window
  // handle, which exists only after show(), hence this order.
  const bool probing = qEnvironmentVariableIsSet("QMTR_STARTUP_PROBE");
  window.show();
  if (probing && window.windowHandle() != nullptr) window.windowHandle()->installEventFilter(&probe);
  // Polling starts only once the window is shown, so the first identification can already update
  // visible pages.
  window.startDevicePolling();
  const int status = QApplication::exec();
  // Runs after the event loop ends, whatever exec returned. A failed save only warns, and the
  // loop's status is still the exit status.
  if (const auto saved = session.saveSimulatedState(); !saved.ok()) {
    QMessageBox::warning(nullptr, QStringLiteral("Gaming Mouse"), QString::fromStdString(saved.message));
  }
  return status;
}
