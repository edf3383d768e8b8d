#include "gui/message_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "gui/skin.h"
#include "gui/skin_button.h"

namespace qmtr::gui {

namespace {
constexpr QSize kDialogSize(360, 200);
}

MessageDialog::MessageDialog(const QString& text, const QString& fontName, const QString& okCaption,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("MessageDialog"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(Skin::picture(QStringLiteral("MSG"), kDialogSize).size());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 36, 28, 24);
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("lbl_Message"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont font(fontName);
  font.setPointSize(11);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: rgb(226, 232, 240);"));
  layout->addWidget(label, 1);
  auto* ok = new SkinButton(QStringLiteral("BtnS"), this);
  ok->setObjectName(QStringLiteral("Btn_MessageOK"));
  ok->setCaption(okCaption);
  ok->setCaptionStyle(font, QColor(226, 232, 240), font, QColor(56, 189, 248));
  ok->setFixedSize(ok->sizeHint());
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &SkinButton::clicked, this, &QDialog::accept);
  ok->setFocus();
}

std::function<void(const QString&)>& MessageDialog::testHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

void MessageDialog::inform(QWidget* parent, const QString& text, const QString& fontName,
                         const QString& okCaption) {
  if (testHook()) {
    testHook()(text);
    return;
  }
  MessageDialog dialog(text, fontName, okCaption, parent);
  if (parent != nullptr) {
    const QRect area = parent->frameGeometry();
    dialog.move(area.left() + (area.width() - dialog.width()) / 2,
                area.top() + (area.height() - dialog.height()) / 2);
  }
  dialog.exec();
}

void MessageDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), Skin::picture(QStringLiteral("MSG"), size()));
}

}  // namespace qmtr::gui
