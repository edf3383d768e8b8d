#pragma once
// The program's message dialog: one text and an OK button, skinned, in the
// current language's font. Tests can catch the messages instead of showing
// a modal dialog.

#include <QDialog>
#include <functional>

namespace qmtr::gui {

class MessageDialog : public QDialog {
  Q_OBJECT
public:
  MessageDialog(const QString& text, const QString& fontName, const QString& okCaption, QWidget* parent);

  // Shows the message modally (or hands it to the test hook).
  static void inform(QWidget* parent, const QString& text, const QString& fontName,
                   const QString& okCaption = QStringLiteral("OK"));
  static std::function<void(const QString&)>& testHook();

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qmtr::gui
