#pragma once
// The program's message dialog: one text and an OK button (or, for a
// question, OK and Cancel), skinned, in the current language's font. It grows
// to fit its text. Tests can catch the messages and answer the questions
// instead of showing a modal dialog.

#include <QDialog>
#include <functional>

namespace qmtr::gui {

struct DialogCaptions {
  QString fontName;
  QString ok = QStringLiteral("OK");
  QString cancel = QStringLiteral("Cancel");
};

class MessageDialog : public QDialog {
  Q_OBJECT
public:
  MessageDialog(const QString& text, const DialogCaptions& captions, bool question, QWidget* parent);

  // Shows the message modally (or hands it to the test hook).
  static void inform(QWidget* parent, const QString& text, const QString& fontName,
                     const QString& okCaption = QStringLiteral("OK"));
  // Asks before something that cannot be taken back. The keyboard starts on
  // Cancel, so Return or Space alone never says yes; Esc says no.
  static bool confirm(QWidget* parent, const QString& text, const DialogCaptions& captions);
  static std::function<void(const QString&)>& testHook();
  static std::function<bool(const QString&)>& confirmHook();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void centreOver(QWidget* parent);
};

}  // namespace qmtr::gui
