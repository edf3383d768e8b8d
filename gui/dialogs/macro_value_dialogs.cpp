/*
 * Three typed-value dialogs on KeyEntryWindow: a macro name (TForm3), a delay (TForm5) and an X/Y
 * move (TForm6). Each switches its input to typed text, limits what can be typed, and on confirm
 * parses the text with the core's macro functions, hides, hands the value to its confirmed
 * callback and closes. The delay and axis inputs admit only digits, axes also a leading minus, and
 * a textChanged handler rewrites the text to the parsed number whenever the two print differently.
 */
#include "gui/dialogs/macro_value_dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>
#include <QEvent>
#include <QRegularExpressionValidator>

#include "core/macros/macro_editor.h"
#include "core/macros/macro_name.h"

namespace qmtr::gui {

namespace {

// Name and delay share every layout family and differ only in the title text; the move dialog has
// its own families.
constexpr KeyEntryKeys kNameKeys{"MNT", "MNC", "MN_Cfm", "MN_Clear", "MN_Close", "Size_L",
                                 "Color_L", "Color_L_MN", "Str510", "Str511", "Str512"};
constexpr KeyEntryKeys kDelayKeys{"MNT", "MNC", "MN_Cfm", "MN_Clear", "MN_Close", "Size_L",
                                  "Color_L", "Color_L_MN", "Str521", "Str511", "Str512"};
constexpr KeyEntryKeys kMoveKeys{"MNT", "NewXVal", "NewXY_Cfm", "NewXY_Clear", "NewXY_Close", "Size_M",
                                 "Color_M", "Color_M_MN", "Str524", "Str511", "Str512"};

// toStdString converts to UTF-8, the form the core's parsers take.
std::string text(const QLineEdit* input) { return input->text().toStdString(); }

constexpr int kHintGap = 6;

// The range an input takes, in small grey letters under it.
void addRangeHint(QWidget* dialog, const QLineEdit* under, const QString& range, int left, int width) {
  auto* hint = new QLabel(range, dialog);
  hint->setObjectName(QStringLiteral("lbl_Range"));
  QFont font = under->font();
  // Four points smaller, but at least 1: an input font of 13 gives 9.
  font.setPointSize(std::max(1, font.pointSize() - 4));
  hint->setFont(font);
  hint->setStyleSheet(QStringLiteral("color: #94a3b8; background: transparent;"));
  hint->setAlignment(Qt::AlignCenter);
  // Placed 6 px below the input's bottom, one line of the small font high.
  hint->setGeometry(left, under->geometry().bottom() + kHintGap, width, QFontMetrics(font).height());
}

}  // namespace

void keepDelayInRange(QLineEdit* input) {
  // The pattern admits an empty text, so the field can be emptied while typing; the validator is
  // deleted with the input.
  input->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), input));
  QObject::connect(input, &QLineEdit::textChanged, input, [input] {
    const auto value = macros::delayFromText(text(input));
    // When parsing succeeds but the number prints differently, the text is replaced by it; the
    // textChanged this emits then finds them equal and stops. Failed parses leave the text alone.
    if (value && QString::number(*value) != input->text()) input->setText(QString::number(*value));
  });
}

void keepAxisInRange(QLineEdit* input) {
  input->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), input));
  QObject::connect(input, &QLineEdit::textChanged, input, [input] {
    // A lone minus stays, so a negative number can be typed digit by digit.
    if (input->text() == QLatin1String("-")) return;
    const auto value = macros::axisFromText(text(input));
    if (value && QString::number(*value) != input->text()) input->setText(QString::number(*value));
  });
}

MacroNameWindow::MacroNameWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts,
                                 QWidget* mainWindow)
    : KeyEntryWindow(QStringLiteral("TForm3"), kNameKeys, layout, texts, mainWindow) {
  // Typed mode goes first, before the input is configured.
  takeTypedText();
  input()->setObjectName(QStringLiteral("Edt_MacroName"));
  // The length limit counts QString units, taken from the core's limit.
  input()->setMaxLength(static_cast<int>(macros::kMacroNameUnits));
}

void MacroNameWindow::confirmClicked() {
  // Text is read before hiding and closing, since the close deletes the window.
  const auto name = text(input());
  hide();
  if (confirmed) confirmed(name);
  close();
}

DelayWindow::DelayWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts, QWidget* mainWindow)
    : KeyEntryWindow(QStringLiteral("TForm5"), kDelayKeys, layout, texts, mainWindow) {
  takeTypedText();
  input()->setObjectName(QStringLiteral("Edt_EditTime"));
  keepDelayInRange(input());
  addRangeHint(this, input(), qtText(texts.text("Str522")), input()->x(), input()->width());
  // Starts at 1.
  input()->setText(QStringLiteral("1"));
}

void DelayWindow::confirmClicked() {
  const auto value = macros::delayFromText(text(input()));
  // A text that does not parse, such as an empty one, keeps the dialog open.
  if (!value) return;
  hide();
  if (confirmed) confirmed(*value);
  close();
}

MoveWindow::MoveWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts, QWidget* mainWindow)
    : KeyEntryWindow(QStringLiteral("TForm6"), kMoveKeys, layout, texts, mainWindow) {
  takeTypedText();
  input()->setObjectName(QStringLiteral("Edt_EditX"));
  yInput_ = new QLineEdit(this);
  yInput_->setObjectName(QStringLiteral("Edt_EditY"));
  yInput_->setAlignment(Qt::AlignCenter);
  yInput_->setFont(input()->font());
  yInput_->setStyleSheet(input()->styleSheet());
  const auto yAt = layout.position("NewYVal");
  // The Y input takes the X input's height, so both lines match.
  yInput_->setGeometry(yAt.x, yAt.y, layout.width("NewYVal"), input()->height());
  // Filtered too, so Return in the Y input confirms as in the X input.
  yInput_->installEventFilter(this);

  const QString xTitle = qtText(texts.text("Str524"));
  const QString yTitle = qtText(texts.text("Str525"));
  const QString labelStyle = QStringLiteral("color: %1; background: transparent;").arg(textColour().name());
  const auto makeLabel = [&](const QString& caption, std::string_view place) {
    auto* label = new QLabel(caption, this);
    label->setFont(input()->font());
    label->setStyleSheet(labelStyle);
    label->adjustSize();
    const auto at = layout.position(place);
    label->move(at.x, at.y);
    return label;
  };
  xLabel_ = makeLabel(QStringLiteral("X"), "NewX");
  yLabel_ = makeLabel(QStringLiteral("Y"), "NewY");
  xLabel_->setObjectName(QStringLiteral("lbl_EditX"));
  yLabel_->setObjectName(QStringLiteral("lbl_EditY"));
  // The hint runs under the X input's bottom from the X label's left to the Y input's right edge.
  addRangeHint(this, input(), qtText(texts.text("Str523")), xLabel_->x(), yInput_->geometry().right() - xLabel_->x());

  for (QLineEdit* each : {input(), yInput_}) {
    keepAxisInRange(each);
    each->setText(QStringLiteral("0"));
  }
  // The title names the value being typed.
  connect(qApp, &QApplication::focusChanged, this, [this, xTitle, yTitle](QWidget*, QWidget* now) {
    if (now == input()) setTitleText(xTitle);
    if (now == yInput_) setTitleText(yTitle);
  });
}

void MoveWindow::confirmClicked() {
  const auto x = macros::axisFromText(text(input()));
  const auto y = macros::axisFromText(text(yInput_));
  // Both axes must parse, or the dialog stays open.
  if (!x || !y) return;
  hide();
  if (confirmed) confirmed(*x, *y);
  close();
}

// Both inputs are left empty; the base's clear handler then focuses the X input, which retitles
// the dialog.
void MoveWindow::clearClicked() {
  input()->clear();
  yInput_->clear();
}

}  // namespace qmtr::gui
