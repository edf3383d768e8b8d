/*
 * Registers this page as page 5 and builds its picture, path caption, path label and two skinned
 * buttons: one loads an update file and one programs it. The Load button opens a file dialog, then
 * `loadFile` hands the path to `update_`. The label shows the path only when that load succeeds.
 * `program` checks, in order, that the connection is open, that a file is loaded, and that the
 * user confirms. Only then does it pass the connection and the session's backups to
 * `update_.program` and report the outcome. `opened` clears the label and calls
 * `update_.pageOpened`.
 */
#include "gui/pages/update_page.h"

#include <QFileDialog>
#include <QFileInfo>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {
PageWidget* makeUpdatePage(PageContext& context, QWidget* parent) {
  return new UpdatePage(context, parent);
}
// Uses the same page number, 5, that the constructor passes to `PageWidget`.
const PageRegistration registration{5, makeUpdatePage};

// Builds the string from the view's pointer and length, so a `string_view` with no terminating
// zero converts correctly.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

UpdatePage::UpdatePage(PageContext& context, QWidget* parent) : PageWidget(5, parent), context_(context) {
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Img_Update"));
  picture_->setPixmap(Skin::picture(QStringLiteral("Update"), QSize(360, 200)));
  picture_->setGeometry(435, 330, 360, 200);
  pathCaption_ = new QLabel(this);
  pathCaption_->setObjectName(QStringLiteral("lbl_BINPath"));
  path_ = new QLabel(this);
  path_->setObjectName(QStringLiteral("lbl_LoadBIN"));
  path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  load_ = new SkinButton(QStringLiteral("BtnS"), this);
  load_->setObjectName(QStringLiteral("Btn_LoadBIN"));
  program_ = new SkinButton(QStringLiteral("BtnS"), this);
  program_->setObjectName(QStringLiteral("Btn_Program"));
  program_->setFocusPolicy(Qt::NoFocus);  // it replaces part of the mouse: clicked, never typed
  connect(load_, &SkinButton::clicked, this, &UpdatePage::chooseFile);
  connect(program_, &SkinButton::clicked, this, &UpdatePage::program);
}

void UpdatePage::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  QFont font(qs(texts.fontName()));
  // A missing, zero or negative "Size_I" falls back to 10 points.
  font.setPointSize(layout.integer("Size_I") > 0 ? layout.integer("Size_I") : 10);
  const auto rgb = layout.colour("Color_I");
  const QString style = QStringLiteral("color: rgb(%1, %2, %3);").arg(rgb.red).arg(rgb.green).arg(rgb.blue);
  for (QLabel* label : {pathCaption_, path_}) {
    label->setFont(font);
    label->setStyleSheet(style);
  }
  pathCaption_->setText(qs(texts.text("Str442")));
  pathCaption_->adjustSize();
  const auto place = [&](QWidget* widget, const char* key) {
    const auto p = layout.position(key);
    widget->move(p.x, p.y);
  };
  place(pathCaption_, "lbl_BINPath");
  place(path_, "lbl_LoadBin");
  // Stretches the path label to 40 px short of the page's right edge, measured from wherever the
  // layout placed it. For example, on a page 800 wide with the label at x 200, the label is 560
  // wide.
  path_->resize(width() - path_->x() - 40, 24);
  place(load_, "Btn_LoadBin");
  place(program_, "Btn_Program");
  for (SkinButton* button : {load_, program_}) {
    button->setCaptionStyle(font, QColor(226, 232, 240), font, QColor(56, 189, 248));
    // The size hint is the size of the "BtnS_01" picture, so both buttons keep the skin picture's
    // size whatever the caption.
    button->resize(button->sizeHint());
  }
  load_->setCaption(qs(texts.text("Str440")));
  program_->setCaption(qs(texts.text("Str441")));
}

void UpdatePage::opened(const QString&) {
  // Cleared on every opening; `program` later takes the file name it asks about from this label.
  path_->clear();
  update_.pageOpened();
}

void UpdatePage::chooseFile() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), tr("Update file (*.bin)"));
  // An empty path means the dialog was cancelled, and nothing changes.
  if (!path.isEmpty()) loadFile(path);
}

void UpdatePage::loadFile(const QString& path) {
  const auto outcome = update_.loadFile(path.toStdString());
  // A failed load leaves the label empty rather than showing the rejected path.
  path_->setText(outcome.ok() ? path : QString());
  if (!outcome.ok()) context_.report(outcome);
}

void UpdatePage::program() {
  if (!context_.session.connection().isOpen()) return context_.showMessageKey("Str022");
  if (!update_.fileLoaded()) {
    context_.report(Outcome::failure(
        OutcomeKind::Usage,
        tr("Choose an update file with \"%1\" first.").arg(qs(context_.languages.languageText("Str440"))).toStdString()));
    return;
  }
  const QString question = tr("Program %1 into the mouse? Its patch header and controller-LED settings are replaced "
                              "and the mouse reconnects. A backup of the mouse's current settings is kept first.")
                               .arg(QFileInfo(path_->text()).fileName());
  if (!context_.confirm(question)) return;
  // The outcome is reported whether programming succeeded or failed.
  context_.report(update_.program(context_.session.connection(), context_.session.backups()));
}

}  // namespace qmtr::gui
