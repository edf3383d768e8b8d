/*
 * Lays out the insert panel from layout-section positions, which inPanel turns from page
 * coordinates into panel coordinates, and captions it from language keys. showOption is the
 * switch: it asks macros::insertPanelLayout which widgets an option needs, toggles their
 * visibility, picks the OK caption and background picture, and resets the delay mode.
 * chooseDelayMode keeps the radio group and the delay input's read-only state in step, and
 * delayMode reads both back. setRecording locks the inputs and raises a cover over everything
 * above the record button. Nothing is placed until applyLanguage runs, and it ends by reapplying
 * the current option.
 */
#include "gui/widgets/macro_insert_panel.h"

#include <QPainter>

#include "core/macros/macro_modes.h"
#include "gui/dialogs/macro_value_dialogs.h"
#include "gui/skin.h"
#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {

constexpr int kInputWidth = 64;
constexpr int kAxisInputWidth = 80;
constexpr int kAxisRowGap = 40;
constexpr int kAxisInputIndent = 96;
constexpr int kUnitGap = 6;
constexpr int kListRightMargin = 16;

// The insert delay modes in their rows, as the options show them.
constexpr macros::DelayModeKind kInsertModes[] = {macros::DelayModeKind::RealTime, macros::DelayModeKind::DelayTime,
                                                  macros::DelayModeKind::NoDelay};
// Language keys for the three mode captions, in the same order as kInsertModes and the three radio
// buttons.
constexpr std::string_view kInsertModeKeys[] = {"Str414", "Str415", "Str416"};

// Shared look of the three line edits; read-only edits get fixed grey text, so a locked delay
// looks different from an editable one.
QString inputStyle(const QColor& text, const QColor& back, const QColor& border) {
  return QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                        " padding: 1px 4px; } QLineEdit:read-only { color: #64748b; }")
      .arg(text.name(), back.name(), border.name());
}

}  // namespace

MacroInsertPanel::MacroInsertPanel(QWidget* page) : QWidget(page) {
  setObjectName(QStringLiteral("Gb_Insert"));
  options_ = new QComboBox(this);
  options_->setObjectName(QStringLiteral("CB_Insert"));
  // Six empty items reserve the option indices and their texts arrive in applyLanguage; option()
  // casts the current index straight to InsertOption, so the item order has to follow that enum.
  for (int i = 0; i < 6; ++i) options_->addItem(QString());
  delayLabel_ = new QLabel(this);
  delayLabel_->setObjectName(QStringLiteral("lbl_Delay"));
  delay_ = new QLineEdit(QStringLiteral("1"), this);
  delay_->setObjectName(QStringLiteral("Edt_InsertDelay"));
  keepDelayInRange(delay_);
  unit_ = new QLabel(this);
  unit_->setObjectName(QStringLiteral("lbl_s_A"));
  modes_ = new MacroRadioGroup({QStringLiteral("IB_InsertRecDelay"), QStringLiteral("IB_InsertDelayTime"),
                                QStringLiteral("IB_InsertNoDelay")},
                               this);
  // The clicked index maps through kInsertModes, so radio button i always means mode i.
  connect(modes_, &MacroRadioGroup::clicked, this, [this](int option) { chooseDelayMode(kInsertModes[option]); });
  record_ = new SkinButton(QStringLiteral("MacroInsertS"), this);
  record_->setObjectName(QStringLiteral("Btn_InsertStart"));
  xLabel_ = new QLabel(this);
  xLabel_->setObjectName(QStringLiteral("lbl_XAxisValue"));
  x_ = new QLineEdit(QStringLiteral("0"), this);
  x_->setObjectName(QStringLiteral("edt_XAxisValue"));
  keepAxisInRange(x_);
  yLabel_ = new QLabel(this);
  yLabel_->setObjectName(QStringLiteral("lbl_YAxisValue"));
  y_ = new QLineEdit(QStringLiteral("0"), this);
  y_->setObjectName(QStringLiteral("edt_YAxisValue"));
  keepAxisInRange(y_);
  ok_ = new SkinButton(QStringLiteral("MacroInsertS"), this);
  ok_->setObjectName(QStringLiteral("Btn_OK"));
  cancel_ = new SkinButton(QStringLiteral("MacroInsertS"), this);
  cancel_->setObjectName(QStringLiteral("Btn_Cancel"));
  // The cover starts hidden; only setRecording(true) shows it.
  optionsCover_ = new QWidget(this);
  optionsCover_->setObjectName(QStringLiteral("GB_Dis"));
  optionsCover_->hide();
  hide();
}

QPoint MacroInsertPanel::inPanel(const shell::LayoutSection& layout, std::string_view family) const {
  const auto at = layout.position(family);
  // Layout positions are in page coordinates, and subtracting the panel's own position gives child
  // coordinates, e.g. a family at (120, 80) with the panel at (100, 50) gives (20, 30).
  return QPoint(at.x, at.y) - pos();
}

void MacroInsertPanel::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts,
                                     const QString& fontName) {
  const auto at = layout.position("Insert");
  // The panel is moved first because every inPanel call below subtracts pos(); its size comes from
  // the DelayTime_Width and DelayTime_Height keys.
  setGeometry(at.x, at.y, layout.integer("DelayTime_Width"), layout.integer("DelayTime_Height"));
  const QFont font = layoutFont(fontName, layout.integer("Size_F"));
  textColour_ = qcolour(layout.colour("Color_F"));
  const QColor inputText = qcolour(layout.colour("Color_F_Font"));
  const QColor inputBack = qcolour(layout.colour("Color_F_Back"));
  const QColor border = qcolour(layout.colour("Color_F_LBorder"));
  const QColor highlight = qcolour(layout.colour("Color_MACRO"));

  constexpr std::string_view kOptionKeys[] = {"Str410", "Str411", "Str412", "Str413", "Str450", "Str451"};
  for (int i = 0; i < 6; ++i) options_->setItemText(i, qs(texts.text(kOptionKeys[i])));
  options_->setFont(font);
  options_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                                         " padding: 2px 8px; } QComboBox QAbstractItemView { color: %1; background: %2;"
                                         " selection-background-color: %4; border: 1px solid %3; }")
                              .arg(inputText.name(), inputBack.name(), border.name(), highlight.name()));
  const QPoint listAt = inPanel(layout, "InsertList");
  // The combo stretches from its x to kListRightMargin (16) short of the panel's right edge, e.g.
  // a panel 300 wide and x 20 give a width of 264.
  options_->setGeometry(listAt.x(), listAt.y(), width() - listAt.x() - kListRightMargin, options_->sizeHint().height());

  const QString edits = inputStyle(inputText, inputBack, border);
  for (QLineEdit* each : {delay_, x_, y_}) {
    each->setFont(font);
    each->setStyleSheet(edits);
    each->setAlignment(Qt::AlignCenter);
  }
  const auto caption = [&](QLabel* label, const QString& text) {
    label->setText(text);
    label->setFont(font);
    setLabelColour(label, textColour_);
    label->adjustSize();
  };
  const QPoint delayAt = inPanel(layout, "InsertDelayEdit");
  // One height, the delay edit's size hint, is used for all three edits so the captions centre the
  // same way on every row.
  const int inputHeight = delay_->sizeHint().height();
  delay_->setGeometry(delayAt.x(), delayAt.y(), kInputWidth, inputHeight);
  caption(unit_, qs(texts.text("Str418")));
  // The unit sits kUnitGap (6) right of the 64-wide delay edit and is centred on it, e.g. an edit
  // 24 high and a label 16 high give a downward offset of (24 - 16) / 2 = 4.
  unit_->move(delayAt.x() + kInputWidth + kUnitGap, delayAt.y() + (inputHeight - unit_->height()) / 2);
  caption(delayLabel_, qs(texts.text("Str417")));
  // The delay caption starts at the combo's left x and is centred on the delay edit the same way.
  delayLabel_->move(listAt.x(), delayAt.y() + (inputHeight - delayLabel_->height()) / 2);

  const QPoint modesAt = inPanel(layout, "InsertRecDelay");
  const int rowHeight = layout.integer("InsertRecDelay_H");
  // The three mode rows stack InsertRecDelay_H apart below the InsertRecDelay position, in
  // kInsertModes order.
  for (int i = 0; i < 3; ++i) {
    modes_->setCaption(i, qs(texts.text(kInsertModeKeys[i])), font, textColour_);
    modes_->place(i, modesAt + QPoint(0, i * rowHeight));
  }

  // The three buttons use a font one point larger than the panel's body font.
  const QFont buttonFont = layoutFont(fontName, layout.integer("Size_F") + 1);
  const QColor accent(56, 189, 248);
  for (SkinButton* button : {record_, ok_, cancel_}) {
    button->setCaptionStyle(buttonFont, textColour_, buttonFont, accent);
    button->resize(button->sizeHint());
  }
  record_->move(inPanel(layout, "InsertBtnStart"));
  record_->setCaption(qs(texts.text("Str400")));
  ok_->move(inPanel(layout, "InsertBtnOK"));
  cancel_->move(inPanel(layout, "InsertBtnCancel"));
  cancel_->setCaption(qs(texts.text("Str422")));
  // Both OK captions are kept, and showOption chooses between them for each option.
  okText_ = qs(texts.text("Str420"));
  okKeyText_ = qs(texts.text("Str421"));

  const QPoint axisAt = inPanel(layout, "InsertAxisEdit");
  caption(xLabel_, qs(texts.text("Str454")));
  caption(yLabel_, qs(texts.text("Str455")));
  for (int row = 0; row < 2; ++row) {
    QLabel* label = row == 0 ? xLabel_ : yLabel_;
    QLineEdit* input = row == 0 ? x_ : y_;
    // The Y row sits kAxisRowGap (40) below the X row, and each input starts kAxisInputIndent (96)
    // right of its caption's x.
    const int top = axisAt.y() + row * kAxisRowGap;
    input->setGeometry(axisAt.x() + kAxisInputIndent, top, kAxisInputWidth, inputHeight);
    label->move(axisAt.x(), top + (inputHeight - label->height()) / 2);
  }
  // The cover lies over everything but the record button while recording.
  optionsCover_->setGeometry(0, 0, width(), record_->y() - 4);
  // Reapplying the current option makes visibility, the OK caption and the background follow the
  // new language and layout.
  showOption(option());
}

void MacroInsertPanel::showOption(macros::InsertOption chosen) {
  // Combo index and option share numbering; the combo is set only when it differs from `chosen`.
  if (options_->currentIndex() != static_cast<int>(chosen)) options_->setCurrentIndex(static_cast<int>(chosen));
  const auto shown = macros::insertPanelLayout(chosen);
  delayLabel_->setVisible(shown.delayLabel);
  // The unit label shows whenever either the delay caption or the mode buttons are shown.
  unit_->setVisible(shown.delayLabel || shown.delayModes);
  delay_->setVisible(shown.delayInput);
  modes_->setVisible(shown.delayModes);
  // The record button is shown and hidden together with the mode buttons.
  record_->setVisible(shown.delayModes);
  for (QWidget* each : std::initializer_list<QWidget*>{xLabel_, x_, yLabel_, y_}) each->setVisible(shown.moveInputs);
  ok_->setCaption(shown.okCaptionKey == "Str421" ? okKeyText_ : okText_);
  background_ = qs(shown.background);
  // With the modes shown, the delay's editability comes from the mode, and RealTime makes it
  // read-only; otherwise the option's layout decides it directly.
  if (shown.delayModes) {
    chooseDelayMode(macros::DelayModeKind::RealTime);
  } else {
    delay_->setReadOnly(!shown.delayInputEditable);
  }
  update();
}

void MacroInsertPanel::chooseDelayMode(macros::DelayModeKind kind) {
  for (int i = 0; i < 3; ++i) {
    // A kind that is not in kInsertModes selects no button, yet the delay still becomes read-only.
    if (kInsertModes[i] == kind) modes_->choose(i);
  }
  delay_->setReadOnly(kind != macros::DelayModeKind::DelayTime);
}

macros::DelayMode MacroInsertPanel::delayMode() const {
  macros::DelayMode mode;
  mode.kind = kInsertModes[modes_->chosen()];
  // Text that delayFromText cannot parse gives kMinimumEditDelay.
  mode.delay = macros::delayFromText(delay_->text().toStdString()).value_or(macros::kMinimumEditDelay);
  return mode;
}

void MacroInsertPanel::setRecording(bool recording) {
  // The record button and the axis inputs are left enabled; everything else that can change the
  // insert is switched off.
  options_->setEnabled(!recording);
  modes_->setEnabled(!recording);
  delay_->setEnabled(!recording);
  ok_->setEnabled(!recording);
  cancel_->setEnabled(!recording);
  optionsCover_->setVisible(recording);
  // Raising puts the cover above all of its siblings, whatever their stacking was before.
  if (recording) optionsCover_->raise();
}

void MacroInsertPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture named by showOption is drawn over the whole panel at the panel's current size.
  painter.drawPixmap(rect(), Skin::picture(background_, size()));
}

}  // namespace qmtr::gui
