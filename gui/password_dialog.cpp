/*
 * Builds a frameless, translucent, modal dialog with a title, a masked line edit, and skinned OK
 * and Cancel buttons. `paintEvent` draws the "MSG" skin picture as the whole background. `ask`
 * returns the test hook's answer when one is set. Otherwise it runs the dialog centred on the
 * parent and returns the typed text on accept, or nothing on reject.
 */
#include "gui/password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "gui/skin.h"
#include "gui/skin_button.h"

namespace qmtr::gui {

namespace {
constexpr QSize kDialogSize(360, 200);
}  // namespace

PasswordDialog::PasswordDialog(const DialogCaptions& captions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("dlgPass"));
  // With no frame and a translucent background, only the picture drawn in `paintEvent` gives the
  // dialog its shape.
  setAttribute(Qt::WA_TranslucentBackground);
  setModal(true);
  setWindowTitle(tr("Password"));
  QFont font(captions.fontName);
  font.setPointSize(11);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 26, 28, 22);
  auto* title = new QLabel(tr("Password"), this);
  title->setFont(font);
  title->setStyleSheet(QStringLiteral("color: rgb(56, 189, 248);"));
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  auto* row = new QHBoxLayout;
  auto* prompt = new QLabel(tr("PASSWORD:"), this);
  prompt->setFont(font);
  prompt->setStyleSheet(QStringLiteral("color: rgb(226, 232, 240);"));
  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("edt_Password"));
  input_->setEchoMode(QLineEdit::Password);
  input_->setFont(font);
  input_->setStyleSheet(QStringLiteral("background: #0b1017; color: #e2e8f0; border: 1px solid #334155; "
                                       "padding: 3px 6px;"));
  row->addWidget(prompt);
  row->addWidget(input_, 1);
  layout->addStretch();
  layout->addLayout(row);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  buttons->addStretch();
  // Each tuple holds an object name, a caption, and whether the button accepts. OK connects to
  // `accept` and Cancel to `reject`.
  for (const auto& [name, caption, accepts] : {std::tuple{"Btn_PassOK", captions.ok, true},
                                               std::tuple{"Btn_PassCancel", captions.cancel, false}}) {
    auto* button = new SkinButton(QStringLiteral("BtnS"), this);
    button->setObjectName(QLatin1String(name));
    button->setCaption(caption);
    button->setCaptionStyle(font, QColor(226, 232, 240), font, QColor(56, 189, 248));
    button->setFixedSize(button->sizeHint());
    connect(button, &SkinButton::clicked, this, accepts ? &QDialog::accept : &QDialog::reject);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  // Return in the line is OK, as in any input dialog.
  connect(input_, &QLineEdit::returnPressed, this, &QDialog::accept);
  // The dialog takes the MSG picture's size. When the picture is missing, the placeholder comes
  // out at `kDialogSize`, 360×200.
  setFixedSize(Skin::picture(QStringLiteral("MSG"), kDialogSize).size());
  // Focus starts in the line, so the password can be typed at once and Return accepts it.
  input_->setFocus();
}

std::function<std::optional<std::string>()>& PasswordDialog::testHook() {
  // A single function-local hook serves the whole process; it stays empty until a test assigns it.
  static std::function<std::optional<std::string>()> hook;
  return hook;
}

std::optional<std::string> PasswordDialog::ask(QWidget* parent, const DialogCaptions& captions) {
  // When the hook is set, no dialog is built and its answer is returned as is.
  if (testHook()) return testHook()();
  PasswordDialog dialog(captions, parent);
  if (parent != nullptr) {
    const QRect area = parent->frameGeometry();
    // Centres the dialog on the parent's frame. For example, a parent at left 100 and 800 wide
    // with a 360-wide dialog gives x = 100 + (800 − 360) / 2 = 320.
    dialog.move(area.left() + (area.width() - dialog.width()) / 2, area.top() + (area.height() - dialog.height()) / 2);
  }
  // Cancel, Esc and closing the window all end in reject, so they all give nothing.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.input_->text().toStdString();
}

void PasswordDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), Skin::picture(QStringLiteral("MSG"), size()));
}

}  // namespace qmtr::gui
