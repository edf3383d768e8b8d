/*
 * Builds the engineer page's lighting view and keeps it in step with the session's lighting
 * settings. The constructor lays out four groups (mode, controller LEDs, breathing, colours), and
 * each control calls one handler. A handler first checks quiet(), then gives the new value to the
 * session's settings and passes the transfer result to written(). written() reloads the lighting
 * from the copy, redraws every control and reports a failure. redraw() raises filling_ while it
 * sets the controls, so any handler it reaches writes nothing. Window texts stay empty until
 * retranslate() applies tr() to the widgets translated() collected.
 */
#include "gui/pages/engineer_lighting_view.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/image/led_type.h"
#include "core/shell/builtin_captions.h"
#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {

constexpr int kLedModeCaption = 46;  // "LED Mode Select"
constexpr int kSpitLedNumbers = 7;    // LED number and CPI LED number 1..7
constexpr int kBreathSteps = 16;
// Index 7 of cpiLedNumber_: the blank item appended after items 0..6, which are captioned 1 to 7;
// retranslate names it.
constexpr int kNoCpiLedItem = kSpitLedNumbers;  // after the seven numbers

// Converts a one-based number to an array index, so at(1) is 0; at(0) wraps to the largest size_t,
// which std::array::at rejects with std::out_of_range.
std::size_t at(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

QComboBox* combo(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// The item index is n minus first, so with first 1 the item 0 reads "1" and with first 0 the index
// equals the value.
QComboBox* numberCombo(const char* name, int first, int last, QWidget* parent) {
  auto* box = combo(name, parent);
  for (int n = first; n <= last; ++n) box->addItem(QString::number(n));
  return box;
}

// The pattern accepts empty text, so the handlers treat an empty edit as no entry; the largest
// value that can be typed is 10^digits - 1, e.g. 999 for three digits.
QLineEdit* digitEdit(const QString& name, int digits, int width, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(digits);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
  edit->setFixedWidth(width);
  return edit;
}

// The combo item of the CPI LED number: its number's item, or the last for none; -1 for a byte of neither.
int cpiLedItem(int cpiLedNumber) {
  // Example: a byte of 2 selects item 2, captioned "3"; a byte of 9 that is not the none value
  // gives -1, and setCurrentIndex(-1) then leaves the combo with no current item.
  if (cpiLedNumber == settings::kSpitNoCpiLed) return kNoCpiLedItem;
  return cpiLedNumber >= 0 && cpiLedNumber < kSpitLedNumbers ? cpiLedNumber : -1;
}

int breathValue(const settings::BreathingValues& breathing, settings::BreathField field) {
  switch (field) {
    case settings::BreathField::Lower: return breathing.lower;
    case settings::BreathField::Upper: return breathing.upper;
    case settings::BreathField::LowerTime: return breathing.lowerTime;
    case settings::BreathField::UpperTime: return breathing.upperTime;
  }
  // Reached only for a value outside the four enumerators.
  return 0;
}

}  // namespace

// The casts are tried in turn; a widget of any other class keeps its text unchanged.
void setCaption(QWidget* widget, const QString& text) {
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  }
}

// Neither redraw nor retranslate runs here, so the controls stay empty and unselected until the
// owner calls setUnlocked, retranslate or redraw.
EngineerLightingView::EngineerLightingView(PageContext& context, std::shared_ptr<SharedSettings> shared,
                                           LinkReport report, QWidget* parent)
    : QWidget(parent), context_(context), shared_(std::move(shared)), report_(std::move(report)) {
  setObjectName(QStringLiteral("ts_OperatorLighting"));
  // The tab's dark style leaves a ticked box hard to tell from an empty one: a ticked box is filled.
  setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid #38bdf8; "
                               "background: #0b1017; } QCheckBox::indicator:checked { background: #38bdf8; }"));
  // Three columns: the mode, the chain over breathing, the colours; all fit the tab unscrolled.
  auto* layout = new QHBoxLayout(this);
  // Left to right: mode group, then the controller and breathing groups stacked with a stretch
  // under them, then the colours; the last stretch keeps the columns packed to the left.
  layout->addWidget(buildModeGroup(), 0, Qt::AlignTop);
  auto* middle = new QVBoxLayout;
  middle->addWidget(buildControllerGroup());
  middle->addWidget(buildBreathingGroup());
  middle->addStretch(1);
  layout->addLayout(middle);
  layout->addWidget(buildColourGroup(), 0, Qt::AlignTop);
  layout->addStretch(1);
}

QGroupBox* EngineerLightingView::buildModeGroup() {
  // The title comes from the built-in caption table in the column SharedSettings chose, and it is
  // empty when that code has no caption.
  auto* group = new QGroupBox(qs(shell::builtInCaption(kLedModeCaption, shared_->captionColumn()).value_or("")), this);
  group->setObjectName(QStringLiteral("gbLED"));
  auto* form = new QFormLayout(group);
  ledType_ = combo("cb_LEDMode", group);
  // Each item's data holds the enum value, so redraw finds the current type by data rather than by
  // position.
  for (const auto type : {image::LedType::RGB, image::LedType::Sync, image::LedType::MCULED, image::LedType::SPITLED}) {
    ledType_->addItem(qs(image::ledTypeName(type)), static_cast<int>(type));
  }
  ledMode_ = combo("cb_BreMode", group);
  ledMode_->setMinimumWidth(170);
  stepTime_ = digitEdit(QStringLiteral("edt_StepTime"), 3, 60, group);
  form->addRow(translated(new QLabel(group), "Lighting type:"), ledType_);
  form->addRow(translated(new QLabel(group), "LED mode:"), ledMode_);
  form->addRow(translated(new QLabel(group), "Step time:"), stepTime_);
  auto* ticks = new QVBoxLayout;
  ticks->setSpacing(2);
  // The ticks run over every possible mode; redraw hides the ones beyond the current type's mode
  // count.
  for (int mode = 1; mode <= settings::kMaximumModes; ++mode) {
    auto* tick = new QCheckBox(group);
    // Object names are zero-based while mode is one-based: cb_Mode0 is mode 1.
    tick->setObjectName(QStringLiteral("cb_Mode%1").arg(mode - 1));
    modeTicks_.at(at(mode)) = tick;
    ticks->addWidget(tick);
    // clicked fires only on a user click, not on setChecked, so redraw ticking a box does not call
    // modeTicked.
    connect(tick, &QCheckBox::clicked, this, [this, mode](bool offered) { modeTicked(mode, offered); });
  }
  ticksLabel_ = translated(new QLabel(group), "Offered modes:");
  form->addRow(ticksLabel_, ticks);
  // activated, unlike currentIndexChanged, fires only on user choice, so the setCurrentIndex calls
  // in redraw do not reach these handlers.
  connect(ledType_, &QComboBox::activated, this, &EngineerLightingView::ledTypeChosen);
  connect(ledMode_, &QComboBox::activated, this, &EngineerLightingView::ledModeChosen);
  connect(stepTime_, &QLineEdit::editingFinished, this, &EngineerLightingView::stepTimeEntered);
  return group;
}

QGroupBox* EngineerLightingView::buildControllerGroup() {
  controllerGroup_ = translated(new QGroupBox(this), "Controller LEDs");
  controllerGroup_->setObjectName(QStringLiteral("gbMCULED"));
  controllerForm_ = new QFormLayout(controllerGroup_);
  // Items run from 0, so the item index equals the controller step.
  controllerStep_ = numberCombo("cb_MCULEDStep", 0, settings::kControllerSteps - 1, controllerGroup_);
  brightness_ = combo("cb_MCULEDCtrl", controllerGroup_);
  // Two placeholder items, item 0 and item 1, whose texts retranslate takes from the language
  // table.
  brightness_->addItems({QString(), QString()});
  // Items start at kMinimumChainLeds, so the item index is the length minus that minimum; redraw
  // sets it from controller.chainItem.
  chainLength_ = numberCombo("cb_MCULEDNum", settings::kMinimumChainLeds, settings::kMaximumChainLeds, controllerGroup_);
  // The chain's length is the hardware's: shown, never written.
  chainLength_->setEnabled(false);
  ledNumber_ = numberCombo("cb_LEDNum", 1, kSpitLedNumbers, controllerGroup_);
  cpiLedNumber_ = numberCombo("cb_LEDCPINum", 1, kSpitLedNumbers, controllerGroup_);
  // The eighth item, index kNoCpiLedItem, stands for no CPI LED.
  cpiLedNumber_->addItem(QString());
  // Items 0 to 15, so the index equals the breathing step.
  breathStep_ = numberCombo("cb_LEDBreStep", 0, kBreathSteps - 1, controllerGroup_);
  const std::pair<const char*, QComboBox*> rows[] = {
      {"Step:", controllerStep_},     {"Brightness:", brightness_},         {"LED count:", chainLength_},
      {"LED number:", ledNumber_},    {"CPI LED number:", cpiLedNumber_},   {"Breathing step:", breathStep_}};
  for (const auto& [label, box] : rows) {
    box->setMinimumWidth(90);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the brightness names differ in length by language
    controllerForm_->addRow(translated(new QLabel(controllerGroup_), label), box);
    // The five writable combos share controllerChosen, which reads all of them at once, so a
    // choice in any one writes the whole controller record.
    if (box != chainLength_) connect(box, &QComboBox::activated, this, &EngineerLightingView::controllerChosen);
  }
  return controllerGroup_;
}

QGroupBox* EngineerLightingView::buildBreathingGroup() {
  auto* group = translated(new QGroupBox(this), "Breathing");
  group->setObjectName(QStringLiteral("gbBreath"));
  auto* form = new QFormLayout(group);
  const struct {
    const char* name;
    const char* label;
    settings::BreathField field;
  } rows[] = {{"edt_Lower", "Lower level:", settings::BreathField::Lower},
              {"edt_Upper", "Upper level:", settings::BreathField::Upper},
              {"edt_LowerTime", "Lower time:", settings::BreathField::LowerTime},
              {"edt_UpperTime", "Upper time:", settings::BreathField::UpperTime}};
  for (const auto& row : rows) {
    // Five digits allow up to 99999; the range check is left to setBreathing.
    auto* edit = digitEdit(QLatin1String(row.name), 5, 70, group);
    form->addRow(translated(new QLabel(group), row.label), edit);
    breathEdits_.push_back({row.field, edit});
    // The lambda carries the field and the edit, so the one handler serves all four rows.
    connect(edit, &QLineEdit::editingFinished, this, [this, field = row.field, edit] { breathingEntered(field, edit); });
  }
  return group;
}

QGroupBox* EngineerLightingView::buildColourGroup() {
  colourGroup_ = translated(new QGroupBox(this), "Colours");
  colourGroup_->setObjectName(QStringLiteral("gbLEDColor"));
  auto* grid = new QGridLayout(colourGroup_);
  grid->setVerticalSpacing(3);
  const char* const headers[] = {"Red", "Green", "Blue"};
  // Headers sit in row 0, columns 2 to 4, above the three component edits of each colour row.
  for (int part = 0; part < 3; ++part) {
    grid->addWidget(translated(new QLabel(colourGroup_), headers[part]), 0, 2 + part, Qt::AlignCenter);
  }
  const char letters[] = {'R', 'G', 'B'};
  // Colour n takes grid row n: caption in column 0, swatch in column 1, then red, green and blue.
  for (int n = 1; n <= settings::kLightingColours; ++n) {
    Colour& colour = colours_.at(at(n));
    colour.caption = new ClickLabel(colourGroup_);
    colour.caption->setObjectName(QStringLiteral("lbl_Col%1").arg(n));
    colour.caption->setCursor(Qt::PointingHandCursor);
    colour.swatch = new ColourSwatch(colourGroup_);
    colour.swatch->setObjectName(QStringLiteral("cs_Col%1").arg(n));
    // The swatch is fixed at whatever size it has on construction, so the grid cannot stretch it.
    colour.swatch->setFixedSize(colour.swatch->size());
    grid->addWidget(colour.caption, n, 0);
    grid->addWidget(colour.swatch, n, 1);
    connect(colour.caption, &ClickLabel::clicked, this, [this, n] { colourClicked(n); });
    connect(colour.swatch, &ColourSwatch::clicked, this, [this, n] { colourClicked(n); });
    for (int part = 0; part < 3; ++part) {
      // Names run edt_Col1R, edt_Col1G, edt_Col1B, and so on for each colour.
      auto* edit = digitEdit(QStringLiteral("edt_Col%1%2").arg(n).arg(QLatin1Char(letters[part])), 3, 48, colourGroup_);
      colour.parts.at(static_cast<std::size_t>(part)) = edit;
      grid->addWidget(edit, n, 2 + part, Qt::AlignCenter);
      // Part 0, 1 and 2 are cast to the component enum in that order, matching the red, green,
      // blue headers.
      const auto component = static_cast<settings::ColourComponent>(part);
      connect(edit, &QLineEdit::editingFinished, this,
              [this, n, component, edit] { colourComponentEntered(n, component, edit); });
    }
  }
  return colourGroup_;
}

template <typename Widget>
Widget* EngineerLightingView::translated(Widget* widget, const char* english) {
  translated_.emplace_back(widget, english);
  return widget;
}

void EngineerLightingView::retranslate() {
  // Mode names and tick texts come from modeName in the current language, so the redraw at the end
  // refills them after the captions change.
  for (const auto& [widget, english] : translated_) setCaption(widget, tr(english));
  for (int n = 1; n <= settings::kLightingColours; ++n) colours_.at(at(n)).caption->setText(tr("Colour %1").arg(n));
  const auto& texts = context_.languages.current();
  // The two brightness item texts come from the language table by key, not from tr.
  brightness_->setItemText(0, qs(texts.text("Str831")));
  brightness_->setItemText(1, qs(texts.text("Str830")));
  cpiLedNumber_->setItemText(kNoCpiLedItem, tr("No Num"));
  redraw();
}

void EngineerLightingView::setUnlocked(bool unlocked) {
  // The type combo is enabled only when unlocked; redraw then shows or hides the mode ticks and
  // the colour group to match.
  unlocked_ = unlocked;
  ledType_->setEnabled(unlocked);
  redraw();
}

settings::Lighting& EngineerLightingView::lighting() { return shared_->session().lighting(); }

// When it returns true, each handler redraws instead of writing, so the control shows the stored
// value again.
bool EngineerLightingView::quiet() const { return filling_ || context_.session.connection().suppressEdits(); }

QString EngineerLightingView::modeName(const settings::ModeCaption& caption) const {
  // A language key, when present, wins over the built-in code; with neither found the name is
  // empty.
  if (!caption.languageKey.empty()) return qs(context_.languages.current().text(caption.languageKey));
  return qs(shell::builtInCaption(caption.builtInCode, shared_->captionColumn()).value_or(""));
}

void EngineerLightingView::redraw() {
  // The previous flag is saved and restored, not cleared, so a redraw nested in another fill
  // leaves the outer filling_ raised.
  const bool filling = std::exchange(filling_, true);
  auto& lighting = this->lighting();
  const auto& state = lighting.state();
  const auto view = lighting.view();
  const auto type = state.ledType;
  // findData gives -1 for a type with no item, which leaves the combo without a current item.
  ledType_->setCurrentIndex(ledType_->findData(static_cast<int>(type)));
  ledMode_->clear();
  // Each entry of modeItems is either a caption or empty; an empty one keeps its slot so item i
  // stays mode i + 1.
  for (const auto& mode : lighting.modeItems()) {
    // A mode not offered stays in its place, struck out; choosing it does nothing.
    ledMode_->addItem(mode ? modeName(*mode) : QStringLiteral("------"));
  }
  // selectedMode is one-based; mode 1 is item 0.
  ledMode_->setCurrentIndex(state.selectedMode - 1);
  stepTime_->setText(QString::number(state.stepTime));
  const int modes = settings::modeCount(type);
  ticksLabel_->setVisible(unlocked_);
  for (int mode = 1; mode <= settings::kMaximumModes; ++mode) {
    QCheckBox* tick = modeTicks_.at(at(mode));
    // A tick is shown only when unlocked and only for modes 1 through the type's count, e.g. for a
    // count of 5 the boxes 6 and up stay hidden.
    tick->setVisible(unlocked_ && mode <= modes);
    tick->setText(modeName(settings::modeCaption(type, mode)));
    // Hidden ticks are also unchecked, whatever modeTicks stores for them.
    tick->setChecked(mode <= modes && state.modeTicks.at(at(mode)));
  }

  controllerGroup_->setVisible(view.controllerLedShown);
  const bool mcuLed = type == image::LedType::MCULED;
  // setRowVisible hides the label with the field; MCULED shows brightness and chain length and
  // hides the LED number, CPI LED number and breathing step rows, the other types the reverse; the
  // step row always shows.
  for (QWidget* box : {brightness_, chainLength_}) controllerForm_->setRowVisible(box, mcuLed);
  for (QWidget* box : {ledNumber_, cpiLedNumber_, breathStep_}) controllerForm_->setRowVisible(box, !mcuLed);
  const auto& controller = state.controller;
  // The combos' item indexes equal the stored values, as built in buildControllerGroup.
  controllerStep_->setCurrentIndex(controller.step);
  brightness_->setCurrentIndex(controller.brightness);
  chainLength_->setCurrentIndex(controller.chainItem);
  ledNumber_->setCurrentIndex(controller.ledNumber);
  cpiLedNumber_->setCurrentIndex(cpiLedItem(controller.cpiLedNumber));
  breathStep_->setCurrentIndex(controller.breathStep);

  for (const auto& [field, edit] : breathEdits_) edit->setText(QString::number(breathValue(state.breathing, field)));

  // Colours are shown only when unlocked and the lighting view allows them.
  colourGroup_->setVisible(unlocked_ && view.coloursShown);
  for (int n = 1; n <= settings::kLightingColours; ++n) {
    const auto& rgb = state.colours.at(at(n));
    Colour& colour = colours_.at(at(n));
    colour.swatch->setColour(qcolour(rgb));
    const int parts[] = {rgb.red, rgb.green, rgb.blue};
    for (std::size_t part = 0; part < 3; ++part) colour.parts.at(part)->setText(QString::number(parts[part]));
  }
  filling_ = filling;
}

void EngineerLightingView::written(const device::LinkResult& result, const QString& what) {
  // The lighting is decoded from the copy again before the redraw, and lightingWritten lets other
  // views redraw before report_ runs.
  lighting().load();
  redraw();
  emit lightingWritten();
  report_(result, what);
}

void EngineerLightingView::ledTypeChosen(int item) {
  // redraw puts the combo back on the stored type.
  if (quiet()) return redraw();
  const auto type = static_cast<image::LedType>(ledType_->itemData(item).toInt());
  // Choosing the type already stored writes nothing.
  if (type == lighting().state().ledType) return;
  written(shared_->session().changeLedType(type).link, tr("The LED type"));
}

void EngineerLightingView::ledModeChosen(int item) {
  if (quiet()) return redraw();
  // Item 0 is mode 1.
  const int mode = item + 1;
  // A struck-out mode is not written; the redraw moves the combo back to the current mode.
  if (!lighting().modeOffered(mode)) return redraw();
  written(lighting().setEngineerMode(mode), tr("The LED mode"));
}

void EngineerLightingView::stepTimeEntered() {
  if (quiet()) return redraw();
  const QString text = stepTime_->text();
  // Empty text or the stored value writes nothing and the redraw restores the shown number.
  if (text.isEmpty() || text.toInt() == lighting().state().stepTime) return redraw();
  written(lighting().setStepTime(text.toLongLong()), tr("The step time"));
}

void EngineerLightingView::modeTicked(int mode, bool offered) {
  if (quiet()) return redraw();
  written(lighting().setModeOffered(mode, offered), tr("The choice of offered LED modes"));
}

void EngineerLightingView::controllerChosen() {
  // Starts from the stored record, so fields without a combo here, and the chain item, keep their
  // stored values.
  if (quiet()) return redraw();
  // The combos of the other type are hidden: they carry what the mouse holds.
  auto choice = lighting().state().controller;
  choice.step = controllerStep_->currentIndex();
  choice.brightness = brightness_->currentIndex();
  choice.ledNumber = ledNumber_->currentIndex();
  const int cpiItem = cpiLedNumber_->currentIndex();
  // With no current item (-1) the stored CPI LED byte is kept; item 7 becomes kSpitNoCpiLed, items
  // 0..6 their own index.
  if (cpiItem >= 0) choice.cpiLedNumber = cpiItem == kNoCpiLedItem ? settings::kSpitNoCpiLed : cpiItem;
  choice.breathStep = breathStep_->currentIndex();
  written(lighting().setControllerLed(choice), tr("The controller LED setting"));
}

void EngineerLightingView::breathingEntered(settings::BreathField field, QLineEdit* edit) {
  if (quiet()) return redraw();
  const QString text = edit->text();
  // An empty edit or an unchanged value only redraws, which also restores text left empty.
  if (text.isEmpty() || text.toLongLong() == breathValue(lighting().state().breathing, field)) return redraw();
  written(lighting().setBreathing(field, text.toLongLong()), tr("The breathing value"));
}

void EngineerLightingView::colourComponentEntered(int n, settings::ColourComponent component, QLineEdit* edit) {
  if (quiet()) return redraw();
  const QString text = edit->text();
  const auto& rgb = lighting().state().colours.at(at(n));
  const int parts[] = {rgb.red, rgb.green, rgb.blue};
  // The component index picks red, green or blue from parts, e.g. component 2 compares against
  // rgb.blue.
  if (text.isEmpty() || text.toLongLong() == parts[static_cast<std::size_t>(component)]) return redraw();
  written(lighting().setColourComponent(n, component, text.toLongLong()), tr("Lighting colour %1").arg(n));
}

void EngineerLightingView::colourClicked(int n) {
  // No redraw here: nothing has changed in the controls.
  if (quiet()) return;
  const auto chosen = ColourSwatch::chooseColour(this, qcolour(lighting().state().colours.at(at(n))),
                                                 tr("Colour %1").arg(n));
  // An empty result means the dialog was cancelled; nothing is written.
  if (!chosen) return;
  written(lighting().setColour(n, rgbOf(*chosen)), tr("Lighting colour %1").arg(n));
}

}  // namespace qmtr::gui
