/*
 * Builds the engineer page with three tabs: Operator, whose keys, sensor and lighting views share
 * one stacked layout; Advanced, for sensor registers, the USB identity and data memory; and Gun
 * Confirm, for the fire macro table. refresh() fills the controls from the session's image with
 * filling_ raised, so handlers reached meanwhile return without writing. Handlers write through
 * the connection and pass the result to reportLink, which reports failures only; many then
 * refresh. Key buttons open the shared KeyMenu, and menuButton_ keeps which button opened it for
 * the choice that comes back.
 */
#include "gui/pages/engineer_page.h"

#include <algorithm>
#include <utility>

#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/engineer/data_memory.h"
#include "core/engineer/patch_code.h"
#include "core/engineer/sensor_registers.h"
#include "core/engineer/usb_identity.h"
#include "core/fire/fire_macro_table.h"
#include "core/fire/gun_presets.h"
#include "core/image/led_type.h"
#include "core/keys/combo_options.h"
#include "core/keys/key_context.h"
#include "core/keys/profile_tables.h"
#include "core/macros/mouse_macros.h"
#include "core/shell/builtin_captions.h"
#include "core/wholeimage/restore.h"
#include "gui/key_write_guard.h"
#include "gui/pages/engineer_lighting_view.h"

namespace qmtr::gui {

namespace {

// Factory the registration hands the page registry; the page is created with the given parent.
PageWidget* makeEngineerPage(PageContext& context, QWidget* parent) { return new EngineerPage(context, parent); }
// Registers the factory at static initialisation under 7, the same number the constructor passes
// to PageWidget.
const PageRegistration registration{7, makeEngineerPage};

// Takes the size explicitly, so the view needs no terminating null.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

shell::CaptionColumn captionColumn() { return systemCaptionColumn(); }

// The caption of a code of the built-in table, in the column the locale chose.
QString caption(int code) { return qs(shell::builtInCaption(code, captionColumn()).value_or("")); }

// The width grows with the digit count: 2 digits give 38 pixels, 4 give 60.
QLineEdit* hexEdit(const char* name, int digits, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMaxLength(digits);
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(digits)), edit));
  edit->setFixedWidth(16 + 11 * digits);
  return edit;
}

QComboBox* combo(const char* name, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  return box;
}

// Zero-padded and upper case, e.g. hex(0x1a, 2) is "1A"; digits is a minimum width, so hex(0x1234,
// 2) stays "1234".
QString hex(unsigned value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper(); }

// Codes of the built-in captions this page uses.
constexpr int kDefaultCaption = 10;
constexpr int kPatchCaption = 13;
constexpr int kUsbGroupCaption = 65;
constexpr int kVidCaption = 66;
constexpr int kPidCaption = 68;
constexpr int kUsbStringCaption = 70;
constexpr int kCurrentProfileCaption = 143;
constexpr int kCurrentColourCaption = 147;
constexpr int kProfileColourCaption = 125;  // "Office Mode Color:" ... "Profile 3 Color:"
constexpr int kFirstColourCaption = 128;   // "Color 1" ... "Color 10", then "Fixed Color"
constexpr int kProfileItemCaption = 144;   // "Office Mode", "Gaming Mode", "Profile 3"
constexpr int kVendorIdCaption = 141;
constexpr int kProductIdCaption = 142;
constexpr int kImportBaseMacroCaption = 11;
constexpr int kImportGunCaption = 12;
constexpr int kOffsetGroupCaption = 150;  // "Fire Key X/Y Offset"
constexpr int kFireSettingCaption = 151;  // then keep-left, start, number, "New Fire Key", "Delete Fire Key"
// The item index of the user colour in fireColour_, after items 0..9 for the ten LED colours.
constexpr int kUserColourItem = 10;
constexpr int kDpiGroupCaption = 47;  // "CPI", then "CPI Steps:", "Current CPI:", "CPI 1:" ... "CPI 8:"

// Items run from 0 through kFixedColourItem inclusive, one caption each from kFirstColourCaption
// on.
QStringList colourItems() {
  QStringList items;
  for (int i = 0; i <= keys::kFixedColourItem; ++i) items << caption(kFirstColourCaption + i);
  return items;
}

}  // namespace

// shared_ is the same SharedSettings the lighting view is given, so both read and write one
// settings session.
EngineerPage::EngineerPage(PageContext& context, QWidget* parent)
    : PageWidget(7, parent), context_(context), shared_(SharedSettings::of(context.session, context.languages)) {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("Pg_Parameter"));
  tabs_->addTab(buildOperatorTab(), QStringLiteral("  Operator  "));
  tabs_->addTab(buildAdvancedTab(), QStringLiteral("  Advanced    "));
  tabs_->addTab(buildGunTab(), QStringLiteral("  Gun Confirm  "));
  // Tab indexes 0, 1 and 2 are fixed here; applyAccess shows or hides 1 and 2 by these indexes.
  tabs_->widget(0)->setObjectName(QStringLiteral("ts_Operator"));
  tabs_->widget(1)->setObjectName(QStringLiteral("ts_Engineer"));
  tabs_->widget(2)->setObjectName(QStringLiteral("ts_Gun"));
  tabs_->setStyleSheet(QStringLiteral(
      "QTabWidget::pane { border: 1px solid #2b3645; background: #121821; }"
      "QTabBar::tab { background: #1a2230; color: #cbd5e1; padding: 6px 14px; border: 1px solid #2b3645; }"
      "QTabBar::tab:selected { background: #121821; color: #38bdf8; }"
      "QWidget { color: #e2e8f0; } QGroupBox { border: 1px solid #2b3645; margin-top: 14px; padding: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #38bdf8; }"
      "QLineEdit, QComboBox, QSpinBox, QListWidget { background: #0b1017; border: 1px solid #334155; padding: 2px 4px; }"
      "QListWidget::item:selected { background: #1e3a5f; color: #38bdf8; }"
      "QPushButton { background: #1e293b; border: 1px solid #38bdf8; padding: 4px 10px; }"
      "QPushButton:checked { background: #1e3a5f; color: #38bdf8; }"
      "QComboBox:disabled { color: #64748b; border-color: #1e293b; }"));
  // One menu serves every key button on the page; its four signals carry the choice back, and
  // menuButton_ says for which button.
  menu_ = new KeyMenu(this);
  connect(menu_, &KeyMenu::leafChosen, this, &EngineerPage::chooseLeaf);
  connect(menu_, &KeyMenu::scriptChosen, this, &EngineerPage::chooseScript);
  connect(menu_, &KeyMenu::macroChosen, this, &EngineerPage::chooseMacro);
  connect(menu_, &KeyMenu::keyCombinationChosen, this, &EngineerPage::openKeyCombination);
  // A tab switch closes any open key menu.
  connect(tabs_, &QTabWidget::currentChanged, menu_, &KeyMenu::close);
  // The view switch sits in the tab bar's corner and is shown only with the Operator tab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { operatorSwitch_->setVisible(index == 0); });
  // Runs after all tabs are built, since it touches widgets from each of them, including the
  // lighting view.
  applyAccess({});
  // The subscription token is kept as a member; refresh runs whenever the image signals a pages
  // refresh.
  refreshToken_ = context_.session.image().pagesRefresh().subscribe([this] { refresh(); });
}

QWidget* EngineerPage::buildOperatorTab() {
  // The tab is full with the keys; the sensor and lighting views take its
  // place at the switch beside the tab bar, so no view needs to scroll.
  auto* tab = new QWidget;
  // Stack index 0 is the keys view, 1 the sensor view, 2 the lighting view, matching the button
  // ids below.
  auto* stack = new QStackedLayout(tab);
  stack->addWidget(buildKeysView());
  stack->addWidget(buildSensorView());
  // The view's transfer reports go through this page's reportLink, so failures read the same as
  // the page's own.
  lightingView_ = new EngineerLightingView(context_, shared_, [this](const device::LinkResult& result, const QString& what) {
    reportLink(result, what);
  });
  // A type change also shows another package among the sensor options.
  connect(lightingView_, &EngineerLightingView::lightingWritten, this, &EngineerPage::redrawSensorView);
  stack->addWidget(lightingView_);
  operatorSwitch_ = new QWidget(this);
  auto* switchRow = new QHBoxLayout(operatorSwitch_);
  switchRow->setContentsMargins(0, 0, 4, 2);
  // Exclusive by default, so one view button stays checked; each button's id is its stack index.
  auto* views = new QButtonGroup(operatorSwitch_);
  const std::pair<const char*, const char*> buttons[] = {{"btn_OperatorKeys", "Keys and profiles"},
                                                         {"btn_OperatorSensor", "DPI and sensor"},
                                                         {"btn_OperatorLighting", "Lighting"}};
  for (int view = 0; view < 3; ++view) {
    auto* button = translated(new QPushButton(operatorSwitch_), buttons[view].second);
    button->setObjectName(QLatin1String(buttons[view].first));
    button->setCheckable(true);
    // The keys view is checked first because the stack starts on index 0.
    button->setChecked(view == 0);
    views->addButton(button, view);
    switchRow->addWidget(button);
  }
  // The menu is closed before the switch, since it was placed over a button of the view being
  // left.
  connect(views, &QButtonGroup::idClicked, this, [this, stack](int view) {
    menu_->close();
    stack->setCurrentIndex(view);
  });
  // setCornerWidget reparents the switch to the tab bar's corner.
  tabs_->setCornerWidget(operatorSwitch_, Qt::TopRightCorner);
  return tab;
}

QWidget* EngineerPage::buildSensorView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("ts_OperatorSensor"));
  auto* layout = new QHBoxLayout(view);

  auto* dpiGroup = new QGroupBox(caption(kDpiGroupCaption), view);
  dpiGroup->setObjectName(QStringLiteral("gbCPI"));
  auto* dpiForm = new QFormLayout(dpiGroup);
  QStringList levels;
  for (int n = 1; n <= settings::kDpiLevels; ++n) levels << QString::number(n);
  // Item i is level i + 1 in both combos; the handlers add 1 when writing.
  levelCount_ = combo("cb_CPISteps", levels, dpiGroup);
  currentLevel_ = combo("cb_CurrentCPI", levels, dpiGroup);
  dpiForm->addRow(caption(kDpiGroupCaption + 1), levelCount_);
  dpiForm->addRow(caption(kDpiGroupCaption + 2), currentLevel_);
  // activated fires only on user choice, so setCurrentIndex in redrawSensorView does not write.
  connect(levelCount_, &QComboBox::activated, this, &EngineerPage::levelCountChosen);
  connect(currentLevel_, &QComboBox::activated, this, &EngineerPage::currentLevelChosen);
  for (int n = 1; n <= settings::kDpiLevels; ++n) {
    const QByteArray name = QStringLiteral("cb_CPI%1").arg(n).toLatin1();
    auto* box = combo(name.constData(), {}, dpiGroup);
    box->setMinimumWidth(110);
    // The value combos start empty; redrawSensorView fills them from the DPI value table.
    levelValues_[static_cast<std::size_t>(n - 1)] = box;
    dpiForm->addRow(caption(kDpiGroupCaption + 2 + n), box);
    connect(box, &QComboBox::activated, this, [this, n](int item) { levelValueChosen(n, item); });
  }
  reportRate_ = combo("cb_ReportRate", {}, dpiGroup);
  // Items follow kReportRates in order, so reportRateChosen indexes that array with the item.
  for (const int hz : settings::kReportRates) reportRate_->addItem(QStringLiteral("%1 Hz").arg(hz));
  // Takes the field's caption text as it stands; retranslate replaces it with its tr form.
  reportRateLabel_ = new QLabel(qs(settings::reportRateField().caption), dpiGroup);
  dpiForm->addRow(reportRateLabel_, reportRate_);
  connect(reportRate_, &QComboBox::activated, this, &EngineerPage::reportRateChosen);
  layout->addWidget(dpiGroup, 0, Qt::AlignTop);

  auto* optionGroup = translated(new QGroupBox(view), "Sensor options");
  optionGroup->setObjectName(QStringLiteral("gbOptions"));
  auto* optionGrid = new QGridLayout(optionGroup);
  // Two columns of equal height; every item shows whole.
  const int rowsPerColumn = static_cast<int>(settings::optionFields().size()) / 2;
  int row = 0;
  for (const auto& field : settings::optionFields()) {
    // The rate field is matched by address, so it must be the very object the table returns.
    if (&field == &settings::reportRateField()) continue;  // it reconnects: the rate row above
    QStringList items;
    for (const auto& item : field.items) items << qs(item.text);
    const QByteArray name = (QStringLiteral("cb_Option_") + qs(field.name)).toLatin1();
    // The button effect's items are written in the controller's own tongue; the window says off and on.
    auto* box = &field == &settings::buttonEffectField() ? onOffCombo(name.constData(), optionGroup)
                                                          : combo(name.constData(), items, optionGroup);
    box->setMinimumWidth(130);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Column pairs: the label goes in column 2c and the combo in 2c + 1, e.g. row 7 with 5 rows
    // per column lands in row 2, columns 2 and 3.
    const int column = row / rowsPerColumn * 2;
    auto* label = new QLabel(qs(field.caption), optionGroup);
    optionGrid->addWidget(label, row % rowsPerColumn, column);
    // The button effect row is shown only when the hidden tabs are open, see applyAccess.
    if (&field == &settings::buttonEffectField()) engineerOnly_.insert(engineerOnly_.end(), {label, box});
    optionGrid->addWidget(box, row % rowsPerColumn, column + 1);
    // Each row keeps the field's address, the combo and the label, for redraw and retranslate.
    optionBoxes_.push_back({&field, box, label});
    // The field is captured by reference, so the field table must outlive the page.
    connect(box, &QComboBox::activated, this, [this, &field](int item) { optionChosen(field, item); });
    ++row;
  }
  // The stretch below the last row keeps the rows packed at the top.
  optionGrid->setRowStretch(rowsPerColumn, 1);
  layout->addWidget(optionGroup, 0, Qt::AlignTop);
  layout->addStretch(1);
  return view;
}

QWidget* EngineerPage::buildKeysView() {
  auto* tab = new QWidget;
  // Left the profile settings over the two profile key tables, right the fire
  // keys over the combination slots: each column fits the tab's height.
  auto* layout = new QHBoxLayout(tab);
  // Left grid: profile settings and combination bits in row 0, both profile key tables in row 1,
  // stretch in row 2.
  auto* left = new QGridLayout;
  auto* right = new QVBoxLayout;
  layout->addLayout(left);
  layout->addLayout(right);
  layout->addStretch(1);

  auto* profileGroup = new QGroupBox(caption(149), tab);  // "Profile"
  profileGroup->setObjectName(QStringLiteral("gbCPIColor"));
  auto* form = new QFormLayout(profileGroup);
  // Item i is profile i + 1; currentProfileChanged adds 1.
  profile_ = combo("cb_Profile", {caption(kProfileItemCaption), caption(kProfileItemCaption + 1),
                                  caption(kProfileItemCaption + 2)}, profileGroup);
  profileColour_ = combo("cb_ProfileColor", colourItems(), profileGroup);
  form->addRow(caption(kCurrentProfileCaption), profile_);
  form->addRow(caption(kCurrentColourCaption), profileColour_);
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = QStringLiteral("cb_Profile%1Color").arg(i + 1).toLatin1();
    switchColours_[static_cast<std::size_t>(i)] = combo(name.constData(), colourItems(), profileGroup);
    form->addRow(caption(kProfileColourCaption + i), switchColours_[static_cast<std::size_t>(i)]);
  }
  // The colour choices and their labels are shown only when the hidden tabs are open.
  for (QWidget* colour : {static_cast<QWidget*>(profileColour_), static_cast<QWidget*>(switchColours_[0]),
                          static_cast<QWidget*>(switchColours_[1]), static_cast<QWidget*>(switchColours_[2])}) {
    engineerOnly_.push_back(colour);
    engineerOnly_.push_back(form->labelForField(colour));
  }
  // Item 0 off, item 1 on; texts set in retranslate, read back as currentIndex() == 1.
  rtz_ = onOffCombo("cb_RTZ", profileGroup);
  axy_ = onOffCombo("cb_AXY", profileGroup);
  cc_ = onOffCombo("cb_CC", profileGroup);
  offset_ = hexEdit("edt_OffSet", 2, profileGroup);
  form->addRow(translated(new QLabel(profileGroup), "Return to zero:"), rtz_);
  form->addRow(translated(new QLabel(profileGroup), "Adjust XY:"), axy_);
  form->addRow(translated(new QLabel(profileGroup), "Change colour:"), cc_);
  form->addRow(translated(new QLabel(profileGroup), "Offset (Hex):"), offset_);
  // Narrow enough to leave the fire key group room for its longest captions.
  for (QComboBox* box : profileGroup->findChildren<QComboBox*>()) box->setMaximumWidth(170);
  left->addWidget(profileGroup, 0, 0);

  auto* comboGroup = translated(new QGroupBox(tab), "Combination bits");
  comboGroup->setObjectName(QStringLiteral("gbComboKey"));
  auto* comboForm = new QFormLayout(comboGroup);
  QStringList bits;
  // Items are the bit values in hex, e.g. "0x04"; the item index goes back to a bit through
  // combinationBitForItem.
  for (int item = 0; item < keys::kComboBitItemCount; ++item) {
    bits << QStringLiteral("0x") + hex(keys::combinationBitForItem(item), 2);
  }
  const std::pair<const char*, keys::ComboFunction> selectors[] = {
      {"cb_MidCom", keys::ComboFunction::Middle},    {"cb_BackCom", keys::ComboFunction::Backward},
      {"cb_ForwardCom", keys::ComboFunction::Forward}, {"cb_CPICom", keys::ComboFunction::DpiLoop},
      {"cb_CPIICom", keys::ComboFunction::DpiUp},    {"cb_CPIDCom", keys::ComboFunction::DpiDown},
      {"cb_GunCom", keys::ComboFunction::Gun}};
  // Parallel to selectors: both arrays must keep the same order and length, since names is indexed
  // by the same row count.
  const char* const names[] = {"Middle:", "Backward:", "Forward:", "CPI loop:", "CPI +:", "CPI -:", "Gun keys:"};
  int row = 0;
  for (const auto& [name, function] : selectors) {
    auto* box = combo(name, bits, comboGroup);
    comboForm->addRow(translated(new QLabel(comboGroup), names[row++]), box);
    // Pairs are kept for refresh, which picks each combo's item by its function.
    combinationBoxes_.emplace_back(function, box);
    connect(box, &QComboBox::activated, this, [this, function = function](int item) { combinationChanged(function, item); });
  }
  comboTime_ = combo("cb_ComboKeyTime", {QStringLiteral("2s"), QStringLiteral("3s")}, comboGroup);
  comboForm->addRow(translated(new QLabel(comboGroup), "Combo key time:"), comboTime_);
  aim_ = combo("cb_AIM", {}, comboGroup);
  // Blank items, one per AIM step; applyLanguage sets their texts from the DPI table.
  for (int step = 1; step <= keys::kAimStepCount; ++step) aim_->addItem(QString());
  comboForm->addRow(translated(new QLabel(comboGroup), "AIM DPI:"), aim_);
  // Item 0 and item 1, named in retranslate.
  ledModeSwitch_ = combo("cb_ChangeLEDModeFun", {QString(), QString()}, comboGroup);
  comboForm->addRow(translated(new QLabel(comboGroup), "LED switch:"), ledModeSwitch_);
  for (QComboBox* box : comboGroup->findChildren<QComboBox*>()) box->setMinimumWidth(132);
  left->addWidget(comboGroup, 0, 1);

  // The buttons of both profiles and the combination slots, each opening the key menu.
  auto* profile1 = keyTable("gbProfile1", 101, keys::kButtonsPerProfile, 2, tab);
  profile1->setTitle(caption(kProfileItemCaption));
  auto* profile2 = keyTable("gbProfile2", 201, keys::kButtonsPerProfile, 2, tab);
  profile2->setTitle(caption(kProfileItemCaption + 1));
  // Slot numbers start at 1, below 100, which keyTable and openKeyMenu use to tell slots from
  // profile buttons.
  auto* comboSlots = translated(keyTable("gbComboSlots", 1, keys::kCombinationSlotCount, 3, tab), "Combination slots");
  left->addWidget(profile1, 1, 0);
  left->addWidget(profile2, 1, 1);
  left->setRowStretch(2, 1);

  auto* fireGroup = new QGroupBox(caption(kOffsetGroupCaption), tab);
  fireGroup->setObjectName(QStringLiteral("gbFireKey"));
  // The ten offsets in two blocks of five, the fire keys under them: the
  // column stays narrow, so the profile groups beside it keep their captions.
  auto* fireColumn = new QVBoxLayout(fireGroup);
  auto* offsets = new QGridLayout;
  fireColumn->addLayout(offsets);
  // Rows per block; the header row 0 holds the X and Y captions.
  constexpr int kOffsetRows = fire::kOffsetCount / 2;
  constexpr int kBlockColumns = 4;  // the number, X, Y and a gap
  for (int block = 0; block < 2; ++block) {
    offsets->addWidget(new QLabel(QStringLiteral("X"), fireGroup), 0, block * kBlockColumns + 1, Qt::AlignCenter);
    offsets->addWidget(new QLabel(QStringLiteral("Y"), fireGroup), 0, block * kBlockColumns + 2, Qt::AlignCenter);
  }
  offsets->setColumnMinimumWidth(kBlockColumns - 1, 16);
  for (int k = 1; k <= fire::kOffsetCount; ++k) {
    const int line = (k - 1) % kOffsetRows + 1;
    const int first = (k - 1) / kOffsetRows * kBlockColumns;
    offsets->addWidget(new QLabel(QString::number(k), fireGroup), line, first, Qt::AlignRight);
    for (const auto axis : {fire::Axis::X, fire::Axis::Y}) {
      auto* box = new QSpinBox(fireGroup);
      const char* letter = axis == fire::Axis::X ? "X" : "Y";
      box->setObjectName(QStringLiteral("edt_Offset%1%2").arg(QLatin1String(letter)).arg(k));
      // The signed byte range of an offset.
      box->setRange(-128, 127);
      // Without keyboard tracking, valueChanged fires on Enter or focus loss, not per keystroke,
      // so typing -12 does not write -1 first.
      box->setKeyboardTracking(false);
      box->setFixedWidth(60);
      offsets->addWidget(box, line, first + (axis == fire::Axis::X ? 1 : 2));
      offsetBoxes_.push_back({axis, k, box});
      // setValue in refresh does emit valueChanged, which is why gunOffsetChanged checks filling_.
      connect(box, &QSpinBox::valueChanged, this, [this, axis, k](int value) { gunOffsetChanged(axis, k, value); });
    }
  }
  importGunButton_ = new QPushButton(caption(kImportGunCaption), fireGroup);
  importGunButton_->setObjectName(QStringLiteral("Btn_ImportGunMacro"));
  fireColumn->addWidget(importGunButton_, 0, Qt::AlignLeft);
  // The operator's view of the fire keys, as the advanced page binds them.
  auto* fireKeys = new QGridLayout;
  fireColumn->addSpacing(6);
  fireColumn->addLayout(fireKeys);
  fireColumn->addStretch(1);
  // The rows draw themselves from the session; refresh calls their redraw and applyLanguage passes
  // the language on.
  fireRows_ = new FireKeyRows(context_.session, context_.languages, context_.report, fireGroup);
  fireRows_->placeIn(fireKeys, 0, 0);
  connect(importGunButton_, &QPushButton::clicked, this, &EngineerPage::importGunPresets);
  right->addWidget(fireGroup);
  right->addWidget(comboSlots);
  right->addStretch(1);

  // The profile and its colour are written together, so both combos call the same handler.
  connect(profile_, &QComboBox::activated, this, &EngineerPage::currentProfileChanged);
  connect(profileColour_, &QComboBox::activated, this, &EngineerPage::currentProfileChanged);
  for (QComboBox* box : {switchColours_[0], switchColours_[1], switchColours_[2], rtz_, axy_, cc_}) {
    connect(box, &QComboBox::activated, this, &EngineerPage::profileSwitchChanged);
  }
  // textEdited fires per user keystroke but not on setText, so refresh does not start a write.
  connect(offset_, &QLineEdit::textEdited, this, &EngineerPage::profileSwitchChanged);
  connect(comboTime_, &QComboBox::activated, this, &EngineerPage::comboTimeChanged);
  connect(aim_, &QComboBox::activated, this, &EngineerPage::aimChanged);
  connect(ledModeSwitch_, &QComboBox::activated, this, &EngineerPage::ledModeSwitchChanged);
  return tab;
}

QWidget* EngineerPage::buildAdvancedTab() {
  auto* tab = new QWidget;
  auto* layout = new QGridLayout(tab);

  auto* sensorGroup = translated(new QGroupBox(tab), "Sensor and LED registers (Hex)");
  sensorGroup->setObjectName(QStringLiteral("gbSensor"));
  auto* grid = new QGridLayout(sensorGroup);
  grid->setVerticalSpacing(4);
  grid->setHorizontalSpacing(8);
  // The whole width in four columns, so the long register names show whole.
  constexpr int kRegisterRows = 9;
  int index = 0;
  for (const auto& reg : engineer::sensorRegisters()) {
    auto* edit = hexEdit(std::string(reg.control).c_str(), 2, sensorGroup);
    auto* label = new QLabel(QStringLiteral("%1  %2").arg(reg.offset).arg(qs(reg.name)), sensorGroup);
    const int column = index / kRegisterRows * 3;
    grid->addWidget(label, index % kRegisterRows, column);
    grid->addWidget(edit, index % kRegisterRows, column + 1);
    grid->setColumnMinimumWidth(column + 2, 14);
    grid->setColumnStretch(column + 2, 1);  // spare width between the columns, each edit beside its name
    sensorEdits_.emplace_back(reg.offset, edit);
    // The register offset is captured, so one handler serves every edit.
    connect(edit, &QLineEdit::textEdited, this, [this, offset = reg.offset](const QString& text) { sensorEdited(offset, text); });
    ++index;
  }
  layout->addWidget(sensorGroup, 0, 0, 1, 2);

  auto* usbGroup = new QGroupBox(caption(kUsbGroupCaption), tab);
  usbGroup->setObjectName(QStringLiteral("gbUSB"));
  auto* usbForm = new QFormLayout(usbGroup);
  // Four hex digits each, matching a 16-bit id.
  vid_ = hexEdit("edt_VID", 4, usbGroup);
  pid_ = hexEdit("edt_PID", 4, usbGroup);
  usbString_ = new QLineEdit(usbGroup);
  usbString_->setObjectName(QStringLiteral("edt_USBDesc"));
  // The edit stops at the string's stored length.
  usbString_->setMaxLength(static_cast<int>(engineer::kUsbStringLength));
  usbString_->setFixedWidth(160);
  usbForm->addRow(caption(kVidCaption) + QStringLiteral(" ") + caption(kVidCaption + 1), vid_);
  usbForm->addRow(caption(kPidCaption) + QStringLiteral(" ") + caption(kPidCaption + 1), pid_);
  usbForm->addRow(caption(kUsbStringCaption), usbString_);
  // Both start at 255; reserveIdentityEntered clamps whatever is typed.
  reserveVendor_ = new QLineEdit(QStringLiteral("255"), usbGroup);
  reserveVendor_->setObjectName(QStringLiteral("edt_VendorID"));
  reserveProduct_ = new QLineEdit(QStringLiteral("255"), usbGroup);
  reserveProduct_->setObjectName(QStringLiteral("edt_ProductID"));
  for (QLineEdit* edit : {reserveVendor_, reserveProduct_}) {
    // Up to four decimal digits or empty; an empty edit becomes 0 through toLongLong before the
    // clamp.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
    edit->setFixedWidth(60);
  }
  usbForm->addRow(caption(kVendorIdCaption), reserveVendor_);
  usbForm->addRow(caption(kProductIdCaption), reserveProduct_);
  identityVendor_ = new QLineEdit(usbGroup);
  identityVendor_->setObjectName(QStringLiteral("edt_VendorID_Rd"));
  identityProduct_ = new QLineEdit(usbGroup);
  identityProduct_->setObjectName(QStringLiteral("edt_ProductID_Rd"));
  identityVendorLabel_ = translated(new QLabel(usbGroup), "Identity read, vendor:");
  identityVendorLabel_->setObjectName(QStringLiteral("lbl_VendorID_Rd"));
  identityProductLabel_ = translated(new QLabel(usbGroup), "Identity read, product:");
  identityProductLabel_->setObjectName(QStringLiteral("lbl_ProductID_Rd"));
  // Read only: these show the identity decoded from the image.
  for (QLineEdit* edit : {identityVendor_, identityProduct_}) {
    edit->setReadOnly(true);
    edit->setFixedWidth(60);
  }
  usbForm->addRow(identityVendorLabel_, identityVendor_);
  usbForm->addRow(identityProductLabel_, identityProduct_);
  layout->addWidget(usbGroup, 1, 0);

  auto* memoryGroup = translated(new QGroupBox(tab), "Data memory and patch");
  memoryGroup->setObjectName(QStringLiteral("gbXData"));
  auto* memory = new QGridLayout(memoryGroup);
  dataAddress_ = hexEdit("edt_XDataAddr", 4, memoryGroup);
  // The address edit starts at the default data address in four hex digits.
  dataAddress_->setText(hex(engineer::kDefaultDataAddress, 4));
  dataValue_ = hexEdit("edt_XDataValue", 2, memoryGroup);
  auto* read = translated(new QPushButton(memoryGroup), "Read");
  read->setObjectName(QStringLiteral("btn_XDataRead"));
  auto* write = translated(new QPushButton(memoryGroup), "Write");
  write->setObjectName(QStringLiteral("btn_XDataWrite"));
  auto* change = translated(new QPushButton(memoryGroup), "Changed XData");
  change->setObjectName(QStringLiteral("btn_ChangeXData"));
  auto* patch = new QPushButton(caption(kPatchCaption), memoryGroup);
  patch->setObjectName(QStringLiteral("Btn_PatchCode"));
  patchCheck_ = new QLineEdit(memoryGroup);
  patchCheck_->setObjectName(QStringLiteral("edt_PatCodeCk"));
  patchCheck_->setReadOnly(true);
  patchCheck_->setFixedWidth(60);
  defaultButton_ = new QPushButton(caption(kDefaultCaption), memoryGroup);
  defaultButton_->setObjectName(QStringLiteral("Btn_Default"));
  memory->addWidget(translated(new QLabel(memoryGroup), "Address (Hex):"), 0, 0);
  memory->addWidget(dataAddress_, 0, 1);
  memory->addWidget(translated(new QLabel(memoryGroup), "Value (Hex):"), 1, 0);
  memory->addWidget(dataValue_, 1, 1);
  memory->addWidget(read, 0, 2);
  memory->addWidget(write, 1, 2);
  memory->addWidget(change, 2, 2);
  memory->addWidget(patch, 3, 0);
  memory->addWidget(patchCheck_, 3, 1);
  memory->addWidget(defaultButton_, 3, 2);
  importBaseMacroButton_ = new QPushButton(caption(kImportBaseMacroCaption), memoryGroup);
  importBaseMacroButton_->setObjectName(QStringLiteral("Btn_ImportBaseMacro"));
  memory->addWidget(importBaseMacroButton_, 4, 2);
  layout->addWidget(memoryGroup, 1, 1);

  connect(vid_, &QLineEdit::editingFinished, this, &EngineerPage::usbIdEntered);
  connect(pid_, &QLineEdit::editingFinished, this, &EngineerPage::usbIdEntered);
  connect(usbString_, &QLineEdit::editingFinished, this, &EngineerPage::usbStringEntered);
  connect(reserveVendor_, &QLineEdit::editingFinished, this, &EngineerPage::reserveIdentityEntered);
  connect(reserveProduct_, &QLineEdit::editingFinished, this, &EngineerPage::reserveIdentityEntered);
  connect(read, &QPushButton::clicked, this, &EngineerPage::readDataMemory);
  connect(write, &QPushButton::clicked, this, &EngineerPage::writeDataMemory);
  connect(change, &QPushButton::clicked, this, &EngineerPage::changeDataMemory);
  connect(patch, &QPushButton::clicked, this, &EngineerPage::loadPatchCode);
  connect(defaultButton_, &QPushButton::clicked, this, &EngineerPage::restoreTemplates);
  connect(importBaseMacroButton_, &QPushButton::clicked, this, &EngineerPage::importMacroRegion);
  return tab;
}

QWidget* EngineerPage::buildGunTab() {
  auto* tab = new QWidget;
  auto* layout = new QHBoxLayout(tab);
  auto* group = new QGroupBox(caption(kFireSettingCaption), tab);
  group->setObjectName(QStringLiteral("gbFireMacro"));
  auto* columns = new QHBoxLayout(group);
  fireMacroForm_ = new QFormLayout;
  QStringList numbers;
  for (int n = 1; n <= fire::kFireMacroCount; ++n) numbers << QString::number(n);
  // Item 0 the gun keys form, item 1 the LED colour form; texts set in retranslateFireMacros.
  fireMacroType_ = combo("cb_SOSType", {QString(), QString()}, group);
  keepLeft_ = onOffCombo("cb_SOSLB", group);
  fireStart_ = combo("cb_SOSStartIndex", numbers, group);
  fireCount_ = combo("cb_SOSNumber", numbers, group);
  QStringList colours;
  // Eleven items: 0..9 the LED colours, 10 the user colour.
  for (int n = 0; n <= 10; ++n) colours << QString();
  fireColour_ = combo("cb_SOSColor", colours, group);
  for (QComboBox* box : {fireMacroType_, keepLeft_, fireStart_, fireCount_, fireColour_}) box->setMinimumWidth(170);
  fireMacroForm_->addRow(translated(new QLabel(group), "Fire macro form:"), fireMacroType_);
  fireMacroForm_->addRow(caption(kFireSettingCaption + 1), keepLeft_);
  fireMacroForm_->addRow(caption(kFireSettingCaption + 2), fireStart_);
  fireMacroForm_->addRow(caption(kFireSettingCaption + 3), fireCount_);
  fireMacroForm_->addRow(translated(new QLabel(group), "Colour:"), fireColour_);
  columns->addLayout(fireMacroForm_);

  auto* listColumn = new QVBoxLayout;
  fireMacroList_ = new QListWidget(group);
  fireMacroList_->setObjectName(QStringLiteral("LB_ScriptName"));
  fireMacroList_->setFixedSize(180, 250);
  addFireMacro_ = new QPushButton(caption(kFireSettingCaption + 4), group);
  addFireMacro_->setObjectName(QStringLiteral("btn_AddScript"));
  deleteFireMacro_ = new QPushButton(caption(kFireSettingCaption + 5), group);
  deleteFireMacro_->setObjectName(QStringLiteral("btn_DelScript"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(addFireMacro_);
  buttons->addWidget(deleteFireMacro_);
  listColumn->addWidget(fireMacroList_);
  listColumn->addLayout(buttons);
  // What the key menu's fire macro list does for a button, reachable from here too.
  assignTarget_ = new QComboBox(group);
  assignTarget_->setObjectName(QStringLiteral("cb_ScriptButton"));
  // Twelve targets per profile, 101..112 and 201..212; each item's data is the button number.
  for (const int first : {101, 201}) {
    for (int n = first; n < first + 12; ++n) assignTarget_->addItem(QString::number(n), n);
  }
  assignFireMacro_ = translated(new QPushButton(group), "Give to button");
  assignFireMacro_->setObjectName(QStringLiteral("btn_AssignScript"));
  auto* assignRow = new QHBoxLayout;
  assignRow->addWidget(assignTarget_);
  assignRow->addWidget(assignFireMacro_);
  listColumn->addLayout(assignRow);
  listColumn->addStretch(1);
  columns->addLayout(listColumn);
  layout->addWidget(group, 0, Qt::AlignTop);
  layout->addStretch(1);

  // currentIndexChanged also fires on setCurrentIndex, so fireMacroSelected switching the form
  // shows the right rows.
  connect(fireMacroType_, &QComboBox::currentIndexChanged, this, &EngineerPage::fireMacroFormShown);
  connect(fireMacroList_, &QListWidget::itemClicked, this, &EngineerPage::fireMacroSelected);
  connect(addFireMacro_, &QPushButton::clicked, this, &EngineerPage::addFireMacro);
  connect(deleteFireMacro_, &QPushButton::clicked, this, &EngineerPage::deleteFireMacro);
  connect(assignFireMacro_, &QPushButton::clicked, this, &EngineerPage::assignFireMacro);
  // Zero selects no row; the list shows the table as it is.
  fillFireMacroList(0);
  // Called directly because the combo already stood on item 0 before the connect.
  fireMacroFormShown(0);
  return tab;
}

template <typename Widget>
Widget* EngineerPage::translated(Widget* widget, const char* english) {
  translated_.emplace_back(widget, english);
  return widget;
}

// Recorded so retranslate names item 0 Disable and item 1 Enable on every such combo.
QComboBox* EngineerPage::onOffCombo(const char* name, QWidget* parent) {
  auto* box = combo(name, {QString(), QString()}, parent);
  onOffBoxes_.push_back(box);
  return box;
}

void EngineerPage::retranslate() {
  // Each recorded widget gets the tr form of the English it was recorded with.
  for (const auto& [widget, english] : translated_) setCaption(widget, tr(english));
  for (QComboBox* box : onOffBoxes_) {
    box->setItemText(0, tr("Disable"));
    box->setItemText(1, tr("Enable"));
  }
  retranslateFireMacros();
  // The option captions and items are the controller's own English terms; the tables carry them by that text.
  const auto windowText = [](std::string_view english) {
    // The English text is trimmed before lookup, so padding in the table does not change the key
    // tr looks up.
    return tr(QByteArray(english.data(), static_cast<qsizetype>(english.size())).trimmed().constData());
  };
  reportRateLabel_->setText(windowText(settings::reportRateField().caption));
  for (const auto& option : optionBoxes_) {
    option.label->setText(windowText(option.field->caption));
    if (option.field == &settings::buttonEffectField()) continue;  // off and on, above
    for (std::size_t i = 0; i < option.field->items.size(); ++i) {
      option.box->setItemText(static_cast<int>(i), windowText(option.field->items[i].text));
    }
  }
  ledModeSwitch_->setItemText(0, tr("None"));
  ledModeSwitch_->setItemText(1, tr("Right + Back"));
  lightingView_->retranslate();
}

void EngineerPage::retranslateFireMacros() {
  fireMacroType_->setItemText(0, tr("Gun keys"));
  fireMacroType_->setItemText(1, tr("LED colour"));
  // Items 0..9 read LED Color1 to LED Color10.
  for (int item = 0; item < kUserColourItem; ++item) fireColour_->setItemText(item, tr("LED Color%1").arg(item + 1));
  fireColour_->setItemText(kUserColourItem, tr("User Color"));
}

void EngineerPage::mousePressEvent(QMouseEvent* event) {
  menu_->close();  // a click on the page closes the whole menu
  PageWidget::mousePressEvent(event);
}

void EngineerPage::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  menu_->close();  // its rows were captioned in the language before
  retranslate();
  // The AIM items are the DPI value table's texts, which follow the language.
  for (int step = 1; step <= keys::kAimStepCount; ++step) {
    // The item index is the step minus 1, the same index refresh clamps to.
    aim_->setItemText(step - 1, qs(keys::aimDisplay(step, texts).label));
  }
  fireRows_->applyLanguage(layout, texts);
  // The tab widget is placed by absolute geometry inside the fixed page size.
  tabs_->setGeometry(200, 60, kPageSize.width() - 220, kPageSize.height() - 120);
}

void EngineerPage::applyAccess(const engineer::AccessView& view) {
  // Tabs 1 and 2, Advanced and Gun Confirm, follow view.hiddenTabs, as do the default button, the
  // import buttons, the lighting view's unlock and every engineer-only widget.
  tabs_->setTabVisible(1, view.hiddenTabs);
  tabs_->setTabVisible(2, view.hiddenTabs);
  defaultButton_->setVisible(view.hiddenTabs);
  lightingView_->setUnlocked(view.hiddenTabs);
  importGunButton_->setVisible(view.hiddenTabs);
  importBaseMacroButton_->setVisible(view.hiddenTabs);
  for (QWidget* widget : engineerOnly_) widget->setVisible(view.hiddenTabs);
  // The identity rows show only when the view allows the identity display.
  for (QWidget* widget : std::initializer_list<QWidget*>{identityVendor_, identityProduct_, identityVendorLabel_,
                                                         identityProductLabel_}) {
    widget->setVisible(view.identityDisplay);
  }
}

void EngineerPage::opened(const QString&) {
  menu_->close();
  // The page always opens on the Operator tab with fresh values.
  tabs_->setCurrentIndex(0);
  refresh();
}

void EngineerPage::refresh() {
  // Set plainly, not saved, so refresh must not run nested inside another fill.
  filling_ = true;
  const auto& image = context_.session.image();
  auto& connection = context_.session.connection();
  // Each register edit shows its byte from the image in two hex digits.
  for (const auto& [offset, edit] : sensorEdits_) edit->setText(hex(engineer::sensorRegisterValue(image, offset), 2));
  const auto pair = engineer::usbIdPair(image);
  vid_->setText(hex(pair.vendorId, 4));
  pid_->setText(hex(pair.productId, 4));
  usbString_->setText(QString::fromLatin1(engineer::usbString(image)));
  // The identity depends on the device's interface type as well as the image.
  const auto identity = engineer::reserveIdentity(image, connection.deviceInterfaceType());
  identityVendor_->setText(QString::number(identity[0]));
  identityProduct_->setText(QString::number(identity[1]));
  patchCheck_->setText(hex(engineer::patchCheckValue(image), 4));
  const auto view = optionsView();
  profile_->setCurrentIndex(view->profileItem);
  profileColour_->setCurrentIndex(view->profileColourItem);
  // The three profile colour items come from the decoded profile state, index i for the combo of
  // profile i + 1.
  for (std::size_t i = 0; i < 3; ++i) switchColours_[i]->setCurrentIndex(view->state.code.profileColourItems[i]);
  rtz_->setCurrentIndex(view->state.code.returnToZero ? 1 : 0);
  axy_->setCurrentIndex(view->state.code.adjustXY ? 1 : 0);
  cc_->setCurrentIndex(view->state.code.changeColour ? 1 : 0);
  offset_->setText(hex(view->state.code.offset, 2));
  for (const auto& [function, box] : combinationBoxes_) {
    // The gun row reads its own item; every other function's enum value indexes combinationItems.
    box->setCurrentIndex(function == keys::ComboFunction::Gun
                             ? view->state.gunComboItem
                             : view->state.code.combinationItems[static_cast<std::size_t>(function)]);
  }
  comboTime_->setCurrentIndex(keys::comboKeyTimeItem(image));
  // A stored AIM item outside the steps shows as the nearest end, e.g. -1 as item 0.
  aim_->setCurrentIndex(std::clamp(view->state.aimItem, 0, keys::kAimStepCount - 1));
  ledModeSwitch_->setCurrentIndex(view->state.ledModeSwitchItem);
  // setValue emits valueChanged here; filling_ keeps gunOffsetChanged from writing.
  for (const auto& offset : offsetBoxes_) offset.box->setValue(fire::gunOffset(image, offset.axis, offset.k));
  fireRows_->redraw();
  // Button texts are rebuilt from the image after the values, since the key names depend on it.
  recaptionKeys();
  // Both save and restore filling_, so it stays raised until the line below.
  redrawSensorView();
  lightingView_->redraw();
  filling_ = false;
}

void EngineerPage::redrawSensorView() {
  // The flag is saved and restored, so a call from refresh leaves it raised for the rest of the
  // fill.
  const bool filling = std::exchange(filling_, true);
  auto& settings = shared_->session();
  const auto& dpi = settings.dpi().state();
  const auto& values = settings.dpi().values();
  levelCount_->setCurrentIndex(dpi.levelCountIndex);
  for (int n = 1; n <= settings::kDpiLevels; ++n) {
    QComboBox* box = levelValues_[static_cast<std::size_t>(n - 1)];
    // Items are rebuilt only when the value table's size differs from the combo's, so equal sizes
    // keep the existing list.
    if (box->count() != values.count()) {
      box->clear();
      for (int i = 0; i < values.count(); ++i) box->addItem(qs(values.text(i)));
    }
    // A disabled level still shows its value but cannot be chosen.
    box->setCurrentIndex(dpi.valueComboIndex(n));
    box->setEnabled(dpi.level(n).enabled);
  }
  // Only the levels in use can be made current.
  for (int n = 1; n <= settings::kDpiLevels; ++n) {
    auto* model = qobject_cast<QStandardItemModel*>(currentLevel_->model());
    // Levels beyond currentLevelItems are greyed out, e.g. 3 in use leave items 0..2 selectable;
    // the cast checks the combo still uses a QStandardItemModel.
    if (model) model->item(n - 1)->setEnabled(n <= dpi.currentLevelItems);
  }
  currentLevel_->setCurrentIndex(dpi.currentLevelIndex);
  reportRate_->setCurrentIndex(settings.reportRate().comboIndex());
  for (const auto& option : optionBoxes_) option.box->setCurrentIndex(settings.options().shownItem(*option.field));
  filling_ = filling;
}

void EngineerPage::dpiWritten(const device::LinkResult& result, const QString& what) {
  // The levels are decoded from the copy again: the view shows what the mouse holds.
  auto& settings = shared_->session();
  // Loaded with the current LED type, which the DPI load takes as an argument.
  settings.dpi().load(settings.lighting().state().ledType);
  redrawSensorView();
  reportLink(result, what);
}

void EngineerPage::levelCountChosen(int item) {
  // A blocked choice only redraws, moving the combo back to the stored level count.
  if (filling_ || context_.session.connection().suppressEdits()) return redrawSensorView();
  // Item 0 is one level, so the count written is item + 1.
  dpiWritten(shared_->session().dpi().setLevelCount(item + 1), tr("The number of DPI levels"));
}

void EngineerPage::currentLevelChosen(int item) {
  if (filling_ || context_.session.connection().suppressEdits()) return redrawSensorView();
  dpiWritten(shared_->session().dpi().setCurrentLevel(item + 1), tr("The current DPI level"));
}

void EngineerPage::levelValueChosen(int n, int item) {
  if (filling_ || context_.session.connection().suppressEdits()) return redrawSensorView();
  dpiWritten(shared_->session().dpi().settleDpiValue(n, item), tr("The value of DPI level %1").arg(n));
}

void EngineerPage::reportRateChosen(int item) {
  if (filling_ || context_.session.connection().suppressEdits()) return redrawSensorView();
  auto& connection = context_.session.connection();
  auto& rate = shared_->session().reportRate();
  // The item is in range since the combo was filled from kReportRates in the same order.
  const int hz = settings::kReportRates.at(static_cast<std::size_t>(item));
  // A new rate makes the mouse re-enumerate; the window stays covered until it is read again.
  const bool reconnects = hz != rate.rememberedRate();
  // The long-operation notice brackets the write only when the rate differs from the remembered
  // one.
  if (reconnects) connection.longOperation().notify(true);
  const auto change = rate.setReportRate(hz);
  if (reconnects) connection.longOperation().notify(false);
  // A write the mouse did not take reloads the rate so the combo goes back to the stored one.
  if (!change.write) rate.load();
  redrawSensorView();
  reportLink(change.write, tr("The report rate"));
  // The reconnect result is reported separately and only when a reconnect was attempted.
  if (change.reconnected) reportLink(change.reconnect, tr("The reconnect request"));
}

void EngineerPage::optionChosen(const settings::OptionField& field, int item) {
  // A choice made while filling is ignored.
  if (filling_) return;
  auto& options = shared_->session().options();
  const auto change = options.change(field, item);
  // A byte the mouse did not take is not shown as chosen.
  if (!change.link) options.load();
  redrawSensorView();
  reportLink(change.link, qs(field.caption));
}

// A fresh view each call, decoded from the current image, the interface type, the active profile
// and the language.
std::unique_ptr<engineer::ProfileOptionsView> EngineerPage::optionsView() const {
  auto& connection = context_.session.connection();
  return std::make_unique<engineer::ProfileOptionsView>(context_.session.image(), connection.deviceInterfaceType(),
                                                        connection.activeProfile(), context_.languages.current());
}

void EngineerPage::reportLink(const device::LinkResult& result, const QString& what) {
  // A successful result reports nothing; only a failure builds the message with what and the
  // link's own text.
  if (result) return;
  context_.report(Outcome::failure(OutcomeKind::TransferFailed,
                                   tr("%1 was not written to the mouse: %2").arg(what, qs(result.message())).toStdString()));
}

void EngineerPage::sensorEdited(std::size_t offset, const QString& text) {
  if (filling_) return;
  // Text that does not parse as a hex byte, such as an empty edit, writes nothing.
  const auto value = engineer::parseHexByte(text.toStdString());
  if (!value) return;
  reportLink(engineer::writeSensorRegister(context_.session.connection(), offset, *value),
             tr("Register %1").arg(offset));
}

void EngineerPage::usbIdEntered() {
  if (filling_) return;
  // Each id must parse as a whole; one that does not leaves both unwritten.
  const auto vendor = engineer::parseUsbId(vid_->text().toStdString());
  const auto product = engineer::parseUsbId(pid_->text().toStdString());
  // Only a complete id is written; a half-typed one waits.
  if (!vendor || !product) return;
  const engineer::UsbIdPair pair{*vendor, *product};
  // The pair already in the image is not written again.
  if (pair == engineer::usbIdPair(context_.session.image())) return;
  const QString text = qs(engineer::usbIdPairText(pair));
  // The id pair decides how the program finds the mouse afterwards, so the user must confirm
  // first.
  if (!context_.confirm(tr("Give the mouse the USB id pair %1? Once it is plugged in again, this program finds it "
                           "only when started with --device %1. A backup of the mouse is kept first.").arg(text))) {
    // Declining restores the edits from the image.
    return refresh();
  }
  context_.report(engineer::setUsbIdentity(context_.session.connection(), context_.session.backups(), pair));
  refresh();
}

void EngineerPage::usbStringEntered() {
  if (filling_) return;
  const QString text = usbString_->text();
  // Unchanged text writes nothing.
  if (text == QString::fromLatin1(engineer::usbString(context_.session.image()))) return;
  const QByteArray bytes = text.toLatin1();
  // toLatin1 replaces any character outside Latin-1 with a question mark, so the round trip
  // differs, e.g. for a euro sign, while é passes.
  if (QString::fromLatin1(bytes) != text) {
    context_.report(Outcome::failure(OutcomeKind::Usage, tr("The USB product string takes Latin letters, digits "
                                                            "and signs only.").toStdString()));
    return refresh();
  }
  const auto outcome = engineer::setUsbString(context_.session.connection(), bytes.toStdString());
  // Only a failed outcome is reported.
  if (!outcome.ok()) context_.report(outcome);
}

void EngineerPage::reserveIdentityEntered() {
  if (filling_) return;
  // Both edits are clamped, and the clamped numbers are written back into the edits before any
  // write.
  const int vendor = engineer::clampReserveIdentity(reserveVendor_->text().toLongLong());
  const int product = engineer::clampReserveIdentity(reserveProduct_->text().toLongLong());
  reserveVendor_->setText(QString::number(vendor));
  reserveProduct_->setText(QString::number(product));
  auto& connection = context_.session.connection();
  const auto v = static_cast<std::uint8_t>(vendor);
  const auto p = static_cast<std::uint8_t>(product);
  // An identity equal to the stored one writes nothing.
  if (engineer::reserveIdentity(context_.session.image(), connection.deviceInterfaceType()) ==
      std::array<std::uint8_t, 2>{v, p}) {
    return;
  }
  // The confirmation is asked only for an identity that identityAccepted rejects; an accepted one
  // is written directly.
  if (!engineer::identityAccepted(connection, v, p) &&
      !context_.confirm(tr("This program refuses a mouse with the identity %1, %2 from its next read on. "
                           "Write it? A backup of the mouse is kept first.").arg(vendor).arg(product))) {
    return;
  }
  context_.report(engineer::setReserveIdentity(connection, context_.session.backups(), v, p));
  refresh();
}

void EngineerPage::readDataMemory() {
  // An address that does not parse does nothing; no filling check is needed since only a button
  // click reaches this.
  const auto address = engineer::parseDataAddress(dataAddress_->text().toStdString());
  if (!address) return;
  const auto answer = engineer::readDataMemory(context_.session.connection(), *address);
  // The value edit changes only on a successful read.
  if (answer.result) dataValue_->setText(hex(answer.value, 2));
  reportLink(answer.result, tr("The data memory read"));
}

void EngineerPage::writeDataMemory() {
  const auto address = engineer::parseDataAddress(dataAddress_->text().toStdString());
  const auto value = engineer::parseHexByte(dataValue_->text().toStdString());
  if (!address || !value) return;
  reportLink(engineer::writeDataMemory(context_.session.connection(), *address, *value), tr("The data memory byte"));
}

void EngineerPage::changeDataMemory() {
  reportLink(engineer::changeDataMemory(context_.session.connection()), tr("The data memory change"));
}

void EngineerPage::loadPatchCode() {
  // Without an open connection the page shows the message stored under that language key and
  // returns.
  if (!context_.session.connection().isOpen()) return context_.showMessageKey("Str022");
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), tr("Patch code (*.bin)"));
  if (path.isEmpty()) return;
  // The user must confirm before the file's bytes are written.
  if (!context_.confirm(tr("Write the first 16 bytes of %1 unchecked as the patch code? The mouse reconnects. "
                           "A backup of the mouse is kept first.").arg(path))) {
    return;
  }
  context_.report(engineer::loadPatchCode(context_.session.connection(), context_.session.backups(), path.toStdString()));
}

void EngineerPage::restoreTemplates() {
  // Returns silently when no connection is open.
  if (!context_.session.connection().isOpen()) return;
  if (!context_.confirm(tr("Rebuild the mouse's settings from the templates? Macros and gun presets are cleared. "
                           "A backup of the mouse is kept first."))) {
    return;
  }
  context_.report(wholeimage::restoreTemplateImage(context_.session.connection(), context_.session.backups()));
}

void EngineerPage::profileSwitchChanged() {
  if (filling_) return;
  // The change starts from its defaults, and each field below is filled from the controls.
  engineer::ProfileSwitchChange change;
  auto view = optionsView();
  for (int i = 0; i < 3; ++i) {
    // The view's colour items are overwritten with the three combos, so the write takes the shown
    // colours, not the decoded ones.
    view->state.code.profileColourItems[static_cast<std::size_t>(i)] = switchColours_[static_cast<std::size_t>(i)]->currentIndex();
  }
  change.returnToZero = rtz_->currentIndex() == 1;
  change.adjustXY = axy_->currentIndex() == 1;
  change.changeColour = cc_->currentIndex() == 1;
  // An offset edit that does not parse leaves the change's default offset.
  if (const auto offset = engineer::parseHexByte(offset_->text().toStdString())) change.offset = *offset;
  const auto outcome = engineer::changeProfileSwitches(context_.session.connection(), *view, change);
  reportLink(outcome.link, tr("The profile-switch keys"));
}

void EngineerPage::combinationChanged(keys::ComboFunction function, int item) {
  if (filling_) return;
  auto view = optionsView();
  // The item index is turned back into the bit the combo showed.
  const auto outcome =
      engineer::setCombinationBit(context_.session.connection(), *view, function, keys::combinationBitForItem(item));
  reportLink(outcome.link, tr("The combination bits"));
}

void EngineerPage::gunOffsetChanged(fire::Axis axis, int k, int value) {
  // The spin boxes emit valueChanged on setValue, so the fill in refresh must not write.
  if (filling_) return;
  reportLink(fire::setGunOffset(context_.session.connection(), axis, k, value), tr("Fire key offset %1").arg(k));
}

void EngineerPage::importMacroRegion() {
  menu_->close();
  auto& connection = context_.session.connection();
  if (!connection.isOpen()) return context_.showMessageKey("Str022");
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), tr("Macro region (*.bin)"));
  if (!path.isEmpty()) importMacroRegionFrom(path);
}

void EngineerPage::importMacroRegionFrom(const QString& path) {
  auto& connection = context_.session.connection();
  if (!context_.confirm(tr("Replace the macros the mouse stores and its LED block with those of %1? "
                           "A backup of the mouse is kept first.").arg(path))) {
    return;
  }
  // The import goes through a MouseMacros built on the open connection, with the backups passed
  // for the import.
  macros::MouseMacros stored(connection);
  const auto result = stored.ImportMacroRegion(path.toStdString(), context_.session.backups());
  // The region also carries the controller-LED block: every page reads again what the mouse now holds.
  if (result.ok()) connection.rereadAtNextPoll();
  // The import may report its outcome itself; quietInWindow keeps a second report away.
  if (!result.quietInWindow) context_.report(result.outcome);
  // Refreshed whether or not the import succeeded.
  refresh();
}

void EngineerPage::importGunPresets() {
  if (!context_.session.connection().isOpen()) return context_.showMessageKey("Str022");
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), tr("Gun presets (*.bin)"));
  if (path.isEmpty()) return;
  // The outcome is reported whether it succeeded or not, and the page refreshes after.
  context_.report(fire::importGunPresets(context_.session.connection(), path.toStdString()));
  refresh();
}

void EngineerPage::comboTimeChanged(int item) {
  if (filling_) return;
  reportLink(keys::setComboKeyTime(context_.session.connection(), item).link, tr("The combo key time"));
}

void EngineerPage::aimChanged(int item) {
  // The lambda runs inside writeOption with a view decoded just before the write.
  writeOption(tr("The AIM DPI"), [&](engineer::ProfileOptionsView& view) {
    return keys::setAimIndex(context_.session.connection(), view.state, item, view.names, view.functions);
  });
}

void EngineerPage::ledModeSwitchChanged(int item) {
  writeOption(tr("The LED mode switch"), [&](engineer::ProfileOptionsView& view) {
    return keys::setLedModeSwitch(context_.session.connection(), view.state, item, view.names, view.functions);
  });
}

void EngineerPage::writeOption(const QString& what,
                               const std::function<keys::OptionOutcome(engineer::ProfileOptionsView&)>& write) {
  if (filling_) return;
  auto view = optionsView();
  // writeKeepingCopy wraps the write with the session.
  const auto outcome = writeKeepingCopy(context_.session, [&] { return write(*view); });
  // A non-empty message means the change was refused before writing; it is reported as refused,
  // and a link result is reported only when something was written.
  if (!outcome.message.empty()) {
    context_.report(Outcome::failure(OutcomeKind::Refused, outcome.message));
  } else if (outcome.wrote) {
    reportLink(outcome.link, what);
  }
  // Redrawn from the copy: a refused or failed choice shows what the mouse holds.
  refresh();
}

void EngineerPage::currentProfileChanged() {
  if (filling_) return;
  auto view = optionsView();
  // The combo's item index plus 1 is the profile number; the colour combo's index is passed as it
  // stands.
  const auto outcome = engineer::setCurrentProfile(context_.session.connection(), *view, context_.session.general(),
                                                   profile_->currentIndex() + 1, profileColour_->currentIndex());
  reportLink(outcome.link, tr("The current profile"));
}

void EngineerPage::fillFireMacroList(int select) {
  const auto& table = context_.fireMacros;
  fireMacroList_->clear();
  // The list holds one row per used entry, row k - 1 for entry k.
  for (int k = 1; k <= table.used(); ++k) fireMacroList_->addItem(qs(keys::fireMacroName(k)));
  // select is one-based; 0 or a number beyond the used count selects nothing, e.g. with 3 used,
  // select 3 picks row 2.
  if (select >= 1 && select <= table.used()) {
    fireMacroList_->setCurrentRow(select - 1);
    fireMacroList_->scrollToItem(fireMacroList_->currentItem());
    fireMacroSelected();
  }
  // Adding is disabled once every entry is used.
  addFireMacro_->setEnabled(table.used() < fire::kFireMacroCount);
}

void EngineerPage::fireMacroSelected() {
  // With no current row, currentRow is -1 and the entry asked for is 0.
  const auto code = context_.fireMacros.entry(fireMacroList_->currentRow() + 1);
  if (!code) return;
  // The shown fields are passed along with the code.
  const auto fields = fire::describeFireMacro(*code, shownFireMacro());
  fireMacroType_->setCurrentIndex(fields.form == fire::FireMacroFields::Form::Colour ? 1 : 0);
  keepLeft_->setCurrentIndex(fields.keepLeft ? 1 : 0);
  fireStart_->setCurrentIndex(fields.start);
  fireCount_->setCurrentIndex(fields.count - 1);
  // The user colour is item 10, and any other colour value is its own item index.
  fireColour_->setCurrentIndex(fields.colour == fire::kUserColour ? kUserColourItem : fields.colour);
}

void EngineerPage::fireMacroFormShown(int formItem) {
  const bool gunKeys = formItem == 0;
  // The gun keys form shows keep-left, start and count; the colour form shows only the colour.
  for (QWidget* field : {keepLeft_, fireStart_, fireCount_}) fireMacroForm_->setRowVisible(field, gunKeys);
  fireMacroForm_->setRowVisible(fireColour_, !gunKeys);
}

fire::FireMacroFields EngineerPage::shownFireMacro() const {
  fire::FireMacroFields fields;
  fields.form = fireMacroType_->currentIndex() == 1 ? fire::FireMacroFields::Form::Colour
                                                   : fire::FireMacroFields::Form::GunKeys;
  fields.keepLeft = keepLeft_->currentIndex() == 1;
  fields.start = fireStart_->currentIndex();
  // The count combo's item 0 means one; the start is the item index as it stands.
  fields.count = fireCount_->currentIndex() + 1;
  // The inverse of the mapping in fireMacroSelected: item 10 gives kUserColour.
  fields.colour = fireColour_->currentIndex() == kUserColourItem ? fire::kUserColour : fireColour_->currentIndex();
  return fields;
}

void EngineerPage::addFireMacro() {
  auto& table = context_.fireMacros;
  // The code is built from what the form shows, not from the selected list row.
  const auto outcome = table.add(fire::fireMacroCode(shownFireMacro()));
  if (!outcome.ok()) context_.report(outcome);
  // Selects the last used entry, normally the one just added.
  fillFireMacroList(table.used());
}

void EngineerPage::deleteFireMacro() {
  const int k = fireMacroList_->currentRow() + 1;
  // No current row gives k 0, and nothing is removed.
  if (k < 1) return;
  int selected = 0;
  // The table sets selected to the entry to select afterwards.
  const auto outcome = context_.fireMacros.remove(k, selected);
  if (!outcome.ok()) context_.report(outcome);
  fillFireMacroList(selected);
}

void EngineerPage::assignFireMacro() {
  const int k = fireMacroList_->currentRow() + 1;
  if (k < 1) return;
  // The item's data holds the button number, 101..112 or 201..212.
  const int button = assignTarget_->currentData().toInt();
  const auto outcome = fire::assignFireMacro(context_.session.connection(), button, context_.fireMacros, k);
  reportLink(outcome.link, tr("Button %1").arg(button));
  // The button captions are rebuilt so the target shows its new function.
  recaptionKeys();
}

QGroupBox* EngineerPage::keyTable(const char* name, int firstNumber, int count, int columns, QWidget* parent) {
  auto* group = new QGroupBox(parent);
  group->setObjectName(QLatin1String(name));
  auto* grid = new QGridLayout(group);
  grid->setSpacing(4);
  // Rows round up: 12 buttons in 2 columns give 6 rows, 10 in 3 give 4.
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    const int number = firstNumber + i;
    auto* button = new QPushButton(group);
    // Slot numbers are zero-padded to three digits, e.g. btn_ComboKey001; profile buttons keep
    // their number, e.g. btn_Key101.
    button->setObjectName(firstNumber < 100 ? QStringLiteral("btn_ComboKey%1").arg(number, 3, 10, QLatin1Char('0'))
                                            : QStringLiteral("btn_Key%1").arg(number));
    // The profile tables have two columns and room for longer names than the slots' three.
    button->setFixedSize(firstNumber < 100 ? 110 : 126, 26);
    // Filled column by column: with 6 rows, button i = 7 lands in row 1, column 1.
    grid->addWidget(button, i % rows, i / rows);
    keyButtons_.emplace_back(number, button);
    connect(button, &QPushButton::clicked, this, [this, number] { openKeyMenu(number); });
  }
  return group;
}

QPushButton* EngineerPage::keyButton(int number) const {
  // A linear search over every key button; a number with no button gives nullptr.
  for (const auto& [each, button] : keyButtons_) {
    if (each == number) return button;
  }
  return nullptr;
}

keys::KeyNamingInputs EngineerPage::naming() const {
  auto inputs = keys::imageNaming(context_.session.image(), context_.session.connection().deviceInterfaceType(),
                                  context_.languages.current());
  // The fire macro file's codes are added so buttons holding a fire macro are named from the
  // current table.
  inputs.fireMacroFile = context_.fireMacros.namingCodes();
  return inputs;
}

void EngineerPage::recaptionKeys() {
  const auto inputs = naming();
  const auto& image = context_.session.image();
  for (const auto& [number, button] : keyButtons_) {
    // The number decides whether the code comes from a combination slot or a profile's button
    // table.
    const auto target = keys::engineerButton(number);
    // Profile1 reads from profile 1, any other profile target from profile 2.
    const auto code = target.target == keys::EngineerTarget::CombinationSlot
                          ? keys::combinationSlotCode(image, target.index)
                          : keys::buttonCode(image, target.target == keys::EngineerTarget::Profile1 ? 1 : 2, target.index);
    const QString text = qs(keys::KeyFunctionName(code, inputs).text);
    // The style's padding takes 20 of the button's width.
    button->setText(QFontMetrics(button->font()).elidedText(text, Qt::ElideRight, button->width() - 26));
    // The tooltip keeps the full name with the number and the raw code text, since the caption may
    // be elided.
    button->setToolTip(QStringLiteral("%1: %2 (%3)").arg(number).arg(text, qs(code.text())));
  }
}

void EngineerPage::openKeyMenu(int number) {
  // Kept for the handlers that receive the menu's choice.
  menuButton_ = number;
  const QPushButton* button = keyButton(number);
  const auto& general = context_.session.general();
  // Buttons above 200 belong to profile 2.
  const keys::KeyMenuOptions options{number > 200 ? 2 : 1, general.gunDisplay, general.buttonEffect, true};
  // The fire macros and the macros the mouse stores go to profile buttons
  // only; a combination slot has no list to choose from.
  std::vector<std::string> scripts;
  std::vector<std::string> macroNames;
  // Cleared on every open so a combination slot never sees another button's macro list.
  menuMacros_.clear();
  if (number > 100) {
    for (int k = 1; k <= context_.fireMacros.used(); ++k) scripts.push_back(keys::fireMacroName(k));
    if (image::hasImage(context_.session.connection().deviceInterfaceType())) {
      menuMacros_ = naming().macros;
      for (const auto& macro : menuMacros_) {
        // Macros of length 0 are left out of the menu, while menuMacros_ keeps every entry, so a
        // menu row is not an index into it.
        if (macro.length != 0) macroNames.push_back(macro.name);
      }
    }
  }
  // The button is found by number and positioned in page coordinates; the number always comes from
  // keyButtons_.
  menu_->open(options, macroNames, QRect(button->mapTo(this, QPoint(0, 0)), button->size()), context_.layout,
              context_.languages.current(), scripts);
}

void EngineerPage::chooseMacro(int row) {
  menu_->close();
  auto& connection = context_.session.connection();
  // A blocked edit still closes the menu first.
  if (connection.suppressEdits()) return;
  // The menu lists the entries in use only: its row counts those.
  std::size_t entry = 0;
  // Counts used entries up to the chosen row: lengths 5, 0, 3 with row 1 skip entry 1 and stop at
  // entry 2; with no match entry ends at the list's size.
  for (int inUse = -1; entry < menuMacros_.size(); ++entry) {
    if (menuMacros_[entry].length != 0 && ++inUse == row) break;
  }
  // Copied before the write, since the lambda runs later inside writeKeepingCopy.
  const int button = menuButton_;
  showKeyAssignment(writeKeepingCopy(context_.session, [&] {
    return keys::assignEngineerStoredMacro(connection, button, entry, menuMacros_);
  }));
}

void EngineerPage::showKeyAssignment(const keys::AssignmentOutcome& outcome) {
  if (!outcome.messageKey.empty()) context_.showMessageKey(outcome.messageKey);
  // A NoCode status is reported as refused; otherwise a link result is reported only when
  // something was written.
  if (outcome.status == keys::AssignmentStatus::NoCode) {
    context_.report(Outcome::failure(OutcomeKind::Refused, tr("This mouse has no code for that function.").toStdString()));
  } else if (outcome.wrote) {
    reportLink(outcome.link, tr("Button %1").arg(menuButton_));
  }
  // Always refreshed, so a refused or failed assignment shows what the copy holds.
  refresh();
}

void EngineerPage::chooseLeaf(int tag) {
  menu_->close();
  auto& connection = context_.session.connection();
  if (connection.suppressEdits()) return;
  const auto view = optionsView();
  // The code parameters take the profile from menuButton_ and the gun display setting.
  const auto parameters = keys::codeParametersFor(context_.session.image(), view->state, naming(),
                                                  menuButton_ > 200 ? 2 : 1, context_.session.general().gunDisplay);
  // Copied before the write so the lambda uses the button the menu opened for.
  const int button = menuButton_;
  showKeyAssignment(writeKeepingCopy(context_.session, [&] {
    return keys::assignEngineerButton(connection, button, tag, parameters, context_.languages.current());
  }));
}

void EngineerPage::chooseScript(int index) {
  menu_->close();
  auto& connection = context_.session.connection();
  if (connection.suppressEdits()) return;
  const int button = menuButton_;
  showKeyAssignment(writeKeepingCopy(context_.session, [&] {
    // Menu indexes are zero-based, fire macro entries one-based.
    return fire::assignFireMacro(connection, button, context_.fireMacros, index + 1);
  }));
}

void EngineerPage::openKeyCombination() {
  menu_->close();
  // A second combination window is not opened while combination_ is set.
  if (context_.session.connection().suppressEdits() || combination_ != nullptr) return;
  // The main window stays locked while the dialog is open; finished unlocks it.
  context_.lockWindow(true);
  auto* dialog = new KeyCombinationWindow(context_.layout, context_.languages.current(), window());
  const int button = menuButton_;
  // The button is captured now, since the menu may open for another button before the dialog is
  // confirmed.
  dialog->confirmed = [this, button](const keys::KeyCombinationResult& result) {
    if (context_.session.connection().suppressEdits()) return;
    // Restored so showKeyAssignment reports under this dialog's button.
    menuButton_ = button;
    showKeyAssignment(writeKeepingCopy(context_.session, [&] {
      return keys::assignEngineerKeyCombination(context_.session.connection(), button, result,
                                                context_.languages.current());
    }));
  };
  dialog->finished = [this] { context_.lockWindow(false); };
  // The pointer is kept so a second open is refused.
  combination_ = dialog;
  dialog->showOver(window());
}

}  // namespace qmtr::gui
