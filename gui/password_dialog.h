#pragma once
// The password dialog of the engineer unlock: one masked line with OK and
// Cancel, skinned like the message dialog, in the current language. Tests
// answer it through the hook instead of a modal dialog.

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <string>

#include "gui/message_dialog.h"

namespace qmtr::gui {

class PasswordDialog : public QDialog {
  Q_OBJECT
public:
  PasswordDialog(const DialogCaptions& captions, QWidget* parent);

  QLineEdit* input() const { return input_; }

  // The text typed when closed with OK; nothing on Cancel or Esc.
  static std::optional<std::string> ask(QWidget* parent, const DialogCaptions& captions);
  // Answers in place of the dialog; nothing is Cancel.
  static std::function<std::optional<std::string>()>& testHook();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLineEdit* input_;
};

}  // namespace qmtr::gui
