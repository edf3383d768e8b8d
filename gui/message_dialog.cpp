/*
 * Builds a frameless, modal, skinned dialog: a centred, word-wrapped label above a row of skin
 * buttons, with OK alone or OK and Cancel for a question, sized from the skin picture and the
 * text. The static inform and confirm each build one, centre it over the parent and run it with
 * exec, unless a test hook is set. In that case the hook receives the text, and for confirm its
 * return value is the answer. paintEvent stretches the "MSG" skin picture over the whole dialog.
 */
#include "gui/message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "gui/skin.h"
#include "gui/skin_button.h"

namespace qmtr::gui {

namespace {
constexpr QSize kDialogSize(360, 200);
constexpr int kMaximumWidth = 620;
constexpr int kMargin = 28;
}  // namespace

MessageDialog::MessageDialog(const QString& text, const DialogCaptions& captions, bool question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(question ? QStringLiteral("ConfirmDialog") : QStringLiteral("MessageDialog"));
  // With a translucent background and no frame, only what paintEvent draws from the skin picture
  // forms the dialog's face.
  setAttribute(Qt::WA_TranslucentBackground);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, 36, kMargin, 24);
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("lbl_Message"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font(captions.fontName);
  font.setPointSize(11);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: rgb(226, 232, 240);"));
  layout->addWidget(label, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  // Every button shares the label's font and is fixed at its size hint, so the layout places the
  // buttons but never stretches them.
  const auto addButton = [&](const QString& name, const QString& caption) {
    auto* button = new SkinButton(QStringLiteral("BtnS"), this);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setCaptionStyle(font, QColor(226, 232, 240), font, QColor(56, 189, 248));
    button->setFixedSize(button->sizeHint());
    buttons->addWidget(button);
    return button;
  };
  // Stretches on both sides keep one or two buttons centred under the text.
  buttons->addStretch();
  SkinButton* ok = addButton(QStringLiteral("Btn_MessageOK"), captions.ok);
  connect(ok, &SkinButton::clicked, this, &QDialog::accept);
  SkinButton* cancel = nullptr;
  if (question) {
    cancel = addButton(QStringLiteral("Btn_MessageCancel"), captions.cancel);
    connect(cancel, &SkinButton::clicked, this, &QDialog::reject);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  // The skin's size at least; wider and taller when the text needs it (a
  // backup path, a file name), never off the text's end.
  const QSize base = Skin::picture(QStringLiteral("MSG"), kDialogSize).size();
  // Half the one-line width aims at about two wrapped lines, clamped between the skin's inner
  // width and the widest allowed. With a 360-wide picture, a 1000 px text gives 500, within
  // 304..564, so the dialog becomes 556 wide.
  const int textWidth = std::clamp(label->fontMetrics().horizontalAdvance(text) / 2, base.width() - 2 * kMargin,
                                   kMaximumWidth - 2 * kMargin);
  const int textHeight = label->heightForWidth(textWidth);
  // The height is the wrapped label at that width plus both layout margins and a further 60
  // pixels, but never less than the skin picture's height.
  setFixedSize(std::max(base.width(), textWidth + 2 * kMargin), std::max(base.height(), textHeight + 36 + 24 + 60));
  (cancel != nullptr ? cancel : ok)->setFocus();
}

std::function<void(const QString&)>& MessageDialog::testHook() {
  // A function-local static gives one hook per process. While it is empty, the real dialog is
  // shown.
  static std::function<void(const QString&)> hook;
  return hook;
}

std::function<bool(const QString&)>& MessageDialog::confirmHook() {
  static std::function<bool(const QString&)> hook;
  return hook;
}

void MessageDialog::centreOver(QWidget* parent) {
  // Without a parent, the dialog keeps the position Qt gives it.
  if (parent == nullptr) return;
  // The frame geometry includes the parent's window frame, so the dialog is centred on the whole
  // window and not only on its client area.
  const QRect area = parent->frameGeometry();
  move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void MessageDialog::inform(QWidget* parent, const QString& text, const QString& fontName, const QString& okCaption) {
  if (testHook()) {
    testHook()(text);
    return;
  }
  DialogCaptions captions;
  captions.fontName = fontName;
  captions.ok = okCaption;
  MessageDialog dialog(text, captions, false, parent);
  dialog.centreOver(parent);
  dialog.exec();
}

bool MessageDialog::confirm(QWidget* parent, const QString& text, const DialogCaptions& captions) {
  // With a hook set, no dialog appears and the hook's return value is the answer.
  if (confirmHook()) return confirmHook()(text);
  MessageDialog dialog(text, captions, true, parent);
  dialog.centreOver(parent);
  // Cancel, Esc or closing the dialog all end in a result other than Accepted, so they answer no.
  return dialog.exec() == QDialog::Accepted;
}

void MessageDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture is fetched at the current size on every paint, so it follows the fixed size chosen
  // in the constructor.
  painter.drawPixmap(rect(), Skin::picture(QStringLiteral("MSG"), size()));
}

}  // namespace qmtr::gui
