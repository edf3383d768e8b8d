/*
 * `setupCheckText` turns a diagnosis into lines: a heading, then one line per finding marked by
 * its severity, each followed by its fix if it has one. A healthy diagnosis adds a closing hint.
 * `SetupCheckButton` keeps an optional device id pair parsed from text. On click it runs
 * `diagnoseSetup` for that pair and shows the text in an information dialog.
 */
#include "gui/setup_check.h"

#include "core/app/mouse_session.h"
#include "gui/language_translator.h"
#include "gui/message_dialog.h"

namespace qmtr::gui {

namespace {
QString markOf(device::Severity severity) {
  switch (severity) {
    case device::Severity::Ok: return QStringLiteral("\u2714");
    case device::Severity::Note: return QStringLiteral("\u2022");
    case device::Severity::Problem: return QStringLiteral("\u2716");
  }
  // Reached only for a severity value outside the listed cases, which gets no mark.
  return {};
}
}  // namespace

QString setupCheckText(const device::Diagnosis& diagnosis) {
  // The empty second entry becomes a blank line under the heading once the lines are joined with
  // newlines.
  QStringList lines{QObject::tr("What the setup check found:"), QString()};
  for (const auto& finding : diagnosis.findings) {
    lines << markOf(finding.severity) + QLatin1Char(' ') + programText(finding.text);
    // A finding with an empty fix gets no "Fix:" line.
    if (!finding.fix.empty()) lines << QObject::tr("Fix: %1").arg(programText(finding.fix));
  }
  if (diagnosis.healthy()) {
    lines << QString()
          << QObject::tr("This computer lets the program reach the mouse; if it still shows no mouse, plug it in "
                         "again.");
  }
  return lines.join(QLatin1Char('\n'));
}

SetupCheckButton::SetupCheckButton(QWidget* veil) : QPushButton(veil) {
  setObjectName(QStringLiteral("Btn_SetupCheck"));
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral("QPushButton { color: #e2e8f0; background: #1e293b; border: 1px solid #38bdf8;"
                               " border-radius: 6px; padding: 6px 14px; }"
                               "QPushButton:hover { background: #0f172a; }"));
  connect(this, &QPushButton::clicked, this, &SetupCheckButton::runCheck);
}

// A text that does not parse leaves `ids_` empty, so `runCheck` falls back to the built-in pair.
void SetupCheckButton::setIdPair(const QString& idPair) { ids_ = app::parseDeviceIdPair(idPair.toStdString()); }

void SetupCheckButton::retranslate(const QFont& font) {
  setFont(font);
  setText(tr("Why is no mouse found?"));
  adjustSize();
}

void SetupCheckButton::runCheck() {
  // Uses the build's `QMTR_VENDOR_ID`/`QMTR_PRODUCT_ID` when `setIdPair` was never called or its
  // text did not parse.
  const auto ids = ids_.value_or(device::DeviceIdPair{QMTR_VENDOR_ID, QMTR_PRODUCT_ID});
  const auto diagnosis = device::diagnoseSetup(device::systemDoctorRequest(ids));
  // Passes the button's own font family, set by `retranslate`, so the message uses the current
  // language's font.
  MessageDialog::inform(window(), setupCheckText(diagnosis), font().family());
}

}  // namespace qmtr::gui
