/*
 * Builds the key page: one skin button per profile button, one tick box per combination option,
 * the AIM slider with its value label and a ruler painted beneath it, and the cascading KeyMenu.
 * Every image refresh runs refreshFromImage, which takes the profile from the copy's mode byte and
 * then redraws captions, option ticks and the AIM value from decoded state. Menu choices, option
 * clicks and slider releases each run one core write through writeAndRedraw, which redraws the
 * whole page from the copy, and showAssignment or reportLink then reports the result. Hovering a
 * label rolls its caption on a timer, and stopRolling must run before any caption is replaced.
 */
#include "gui/pages/key_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/fire/game_mode.h"
#include "core/image/image_layout.h"
#include "core/keys/function_names.h"
#include "core/keys/key_context.h"
#include "core/macros/macro_button_links.h"
#include "core/macros/macro_directory.h"
#include "gui/widgets/slider_ruler.h"
#include "gui/key_write_guard.h"
#include "gui/language_translator.h"
#include "gui/widgets/shared_settings.h"

namespace qmtr::gui {

namespace {

// Registers this factory as page 1, so the page registry can build the key page by number.
PageWidget* makeKeyPage(PageContext& context, QWidget* parent) { return new KeyPage(context, parent); }
const PageRegistration registration{1, makeKeyPage};

// One ruler mark is painted for each AIM step; paintEvent draws marks 0 to kAimStops - 1.
constexpr int kAimStops = keys::kAimStepCount;
// Used when AIMDPI_Steps_D is missing or not positive.
constexpr int kDefaultStepSpacing = 20;
// Interval of the timer that advances a hovered label's rolling caption.
constexpr int kRollingMs = 200;
constexpr int kDefaultFontSize = 10;
const QColor kAccent(56, 189, 248);
const QColor kRulerTick(51, 65, 85);

// Only the low four bits of the mode-and-profile byte select the profile: 0 gives profile 1, 1
// gives profile 2, and any other value is the third mode.
constexpr std::uint8_t kProfileNibble = 0x0F;
// The slider sets the DPI of the buttons that are the AIM key; it carries their name.
constexpr std::string_view kAimKeyNameKey = "Str260";
// aimReleased compares the write's message with this key and, on a match, replaces the bare
// message with directions for assigning the AIM key.
constexpr std::string_view kAimKeyMissingKey = "Str105";
constexpr std::string_view kSpecialKeysKey = "Str202";  // the key menu's category holding the AIM key

// Uses the explicit size, so the view needs no terminating zero.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QColor qtColour(const shell::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }
// For example, keyOf("Key", 3) gives "Key3", the layout family of the third label.
std::string keyOf(const char* family, int number) { return family + std::to_string(number); }

// The buttons as they sit on the mouse, named by what each does as the mouse ships.
QString physicalButtonName(int button) {
  // Buttons 1 to 7 have fixed names; any higher number falls through to the generic text with its
  // number.
  switch (button) {
    case 1: return QObject::tr("Button 1: the left button");
    case 2: return QObject::tr("Button 2: the front side button");
    case 3: return QObject::tr("Button 3: the DPI - button");
    case 4: return QObject::tr("Button 4: the right button");
    case 5: return QObject::tr("Button 5: the rear side button");
    case 6: return QObject::tr("Button 6: the DPI + button");
    case 7: return QObject::tr("Button 7: the wheel button");
    default: return QObject::tr("Button %1: an extra button (a keyboard key as the mouse ships)").arg(button);
  }
}

}  // namespace

// --- the page ---

KeyPage::KeyPage(PageContext& context, QWidget* parent) : PageWidget(1, parent), context_(context) {
  // Labels are stored at index n - 1; keyLabel(n) reads them with at(), so a number outside
  // 1..kButtonsPerProfile throws.
  for (int n = 1; n <= keys::kButtonsPerProfile; ++n) {
    auto* label = new SkinButton(QStringLiteral("KeyS"), this);
    label->setObjectName(QStringLiteral("Key%1").arg(n));
    label->setFocusPolicy(Qt::NoFocus);  // the menu is chosen with the mouse
    // A click opens the key menu for this button, and openMenu records it in menuButton_.
    connect(label, &SkinButton::clicked, this, [this, n] { openMenu(n); });
    // Hover starts the rolling caption for this label, and leaving ends it and restores the
    // caption.
    connect(label, &SkinButton::hoverStarted, this, [this, label] { startRolling(label); });
    connect(label, &SkinButton::hoverEnded, this, [this] { stopRolling(); });
    labels_[static_cast<std::size_t>(n - 1)] = label;
  }
  for (int n = 1; n <= keys::kComboOptionCount; ++n) {
    auto* option = new TickBox(this);
    option->setObjectName(QStringLiteral("IB_ComboKey%1").arg(n));
    connect(option, &TickBox::clicked, this, [this, n] { comboOptionClicked(n); });
    options_[static_cast<std::size_t>(n - 1)] = option;
  }
  // A drag only updates the value label, through aimMoved; only the release writes, through
  // aimReleased.
  aimSlider_ = new AimSlider(kAimStops, this);
  aimSlider_->moved = [this](int value) { aimMoved(value); };
  aimSlider_->released = [this](int value) { aimReleased(value); };
  aimValue_ = new QLabel(this);
  aimValue_->setObjectName(QStringLiteral("lbl_AIMDPIValue"));
  aimTitle_ = new QLabel(this);
  aimTitle_->setObjectName(QStringLiteral("lbl_AIMDPI"));
  modeNote_ = new QLabel(this);
  modeNote_->setObjectName(QStringLiteral("lbl_ModeNote"));
  modeNote_->setWordWrap(true);
  // Stays hidden until opened() receives "Fixed".
  modeNote_->hide();

  menu_ = new KeyMenu(this);
  connect(menu_, &KeyMenu::leafChosen, this, &KeyPage::chooseLeaf);
  connect(menu_, &KeyMenu::macroChosen, this, &KeyPage::chooseMacro);
  connect(menu_, &KeyMenu::keyCombinationChosen, this, &KeyPage::openKeyCombination);
  // menuButton_ still holds the button whose menu was opened, so the gun page receives the right
  // button.
  connect(menu_, &KeyMenu::gunPageChosen, this, [this] {
    menu_->close();
    emit gunPageRequested(menuButton_);
  });

  labelRun_.setInterval(kRollingMs);
  connect(&labelRun_, &QTimer::timeout, this, [this] {
    // rolling_ is a QPointer, so it reads null once the label is destroyed; the timer then stops
    // itself instead of writing to a dead label.
    if (rolling_ == nullptr) return labelRun_.stop();
    rolling_->setCaption(qs(rollingCaption_.tick()));
  });

  auto& connection = context_.session.connection();
  // The subscription tokens are kept as members, so the handlers stay attached while the page
  // lives.
  refreshToken_ = context_.session.image().pagesRefresh().subscribe([this] { refreshFromImage(); });
  // The mouse's own profile button changed the profile shown.
  liveToken_ = connection.liveStatusChanged().subscribe([this] {
    // std::max turns the third mode's 0 into profile 1. The view changes only when the profile
    // really differs, so repeated live reports do not recaption the page.
    if (const int profile = std::max(1, currentProfileOfImage()); profile != view_.profile) showProfile(profile);
  });
  // Without a device, an open menu and a running caption animation are cut short.
  noDeviceToken_ = connection.noDevice().subscribe([this] {
    menu_->close();
    stopRolling();
  });
  // Fills the page from the copy before it is shown for the first time.
  refreshFromImage();
}

KeyPage::~KeyPage() {
  // The dialog's parent is the window, not the page, so it can outlive the page. Its callbacks
  // capture this and are cleared here; the QPointer is already null if the dialog has gone.
  if (combination_ != nullptr) {
    combination_->finished = nullptr;
    combination_->confirmed = nullptr;
  }
}

void KeyPage::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& languageTexts) {
  // Closes the menu and restores any rolling caption before fonts and captions are replaced.
  menu_->close();
  stopRolling();
  const QString fontName = qs(languageTexts.fontName());
  // A Size_C of zero or less falls back to 10 points.
  const int sizeC = layout.integer("Size_C") > 0 ? layout.integer("Size_C") : kDefaultFontSize;
  const QColor colourC = qtColour(layout.colour("Color_C"));
  QFont labelFont(fontName);
  labelFont.setPointSize(sizeC);

  for (int n = 1; n <= keys::kButtonsPerProfile; ++n) {
    SkinButton* label = keyLabel(n);
    const auto family = keyOf("Key", n);
    label->setVisible(layout.enabled(family));
    const auto at = layout.position(family);
    // Each label takes its own size hint at its layout position; families the layout disables are
    // hidden.
    label->setGeometry(at.x, at.y, label->sizeHint().width(), label->sizeHint().height());
    label->setCaptionStyle(labelFont, colourC, labelFont, kAccent);
  }

  QFont optionFont(fontName);
  // Option captions are one point smaller than the labels, and never below 1.
  optionFont.setPointSize(std::max(1, sizeC - 1));
  // The caption is padded with Space_Count + 1 blanks; a Space_Count of 2 gives three leading
  // spaces.
  const QString blanks(layout.integer("Space_Count") + 1, QLatin1Char(' '));
  const QPoint captionOffset(layout.integer("ComboxKey_X_Offset"), layout.integer("ComboxKey_Y_Offset"));
  for (int n = 1; n <= keys::kComboOptionCount; ++n) {
    TickBox* option = comboOption(n);
    const auto family = keyOf("ComboKey", n);
    option->setVisible(layout.enabled(family));
    option->setCaptionStyle(optionFont, colourC, QColor(255, 255, 255));
    // Option n takes its text from key "Str" + (699 + n), so option 1 reads "Str700".
    option->setCaption(blanks + qs(languageTexts.text("Str" + std::to_string(699 + n))));
    const auto at = layout.position(family);
    option->place(QPoint(at.x, at.y), captionOffset, layout.width("ComboKey"));
  }

  const int spacing = layout.integer("AIMDPI_Steps_D");
  // The spacing between slider stops also places the ruler marks, through stopX in paintEvent.
  aimSlider_->setSpacing(spacing > 0 ? spacing : kDefaultStepSpacing);
  const auto sliderAt = layout.position("AIMDPI");
  aimSlider_->move(sliderAt.x, sliderAt.y);
  const auto stepsAt = layout.position("AIMDPI_Steps");
  // Origin of the ruler that paintEvent draws.
  stepsAt_ = QPoint(stepsAt.x, stepsAt.y);
  QFont valueFont(fontName);
  // The AIM value is one point larger than the labels and bold.
  valueFont.setPointSize(sizeC + 1);
  valueFont.setBold(true);
  aimValue_->setFont(valueFont);
  aimValue_->setStyleSheet(QStringLiteral("color: %1;").arg(kAccent.name()));
  const auto valueAt = layout.position("AIMDPI_Value");
  aimValue_->move(valueAt.x, valueAt.y);
  aimTitle_->setFont(labelFont);
  aimTitle_->setStyleSheet(QStringLiteral("color: %1;").arg(colourC.name()));
  aimTitle_->setText(qs(languageTexts.text(kAimKeyNameKey)));
  aimTitle_->adjustSize();
  const auto titleAt = layout.position("AIMDPI_Title");
  aimTitle_->move(titleAt.x, titleAt.y);

  QFont noteFont(fontName);
  noteFont.setPointSize(std::max(1, sizeC - 1));
  noteFont.setItalic(true);
  modeNote_->setFont(noteFont);
  modeNote_->setStyleSheet(QStringLiteral("color: %1;").arg(kAccent.name()));
  modeNote_->setText(tr("Profile 3 has no buttons of its own: the labels here edit the Office Mode buttons."));
  // In the title band, beside the window's own title: it says what the whole page edits.
  modeNote_->setGeometry(232, 12, 340, 46);
  modeNote_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A label shows what a button does; the tooltip says which button it is.
  for (int n = 1; n <= keys::kButtonsPerProfile; ++n) keyLabel(n)->setToolTip(physicalButtonName(n));

  // Names in the new language come from the codes, so a caption never
  // depends on which language first wrote it.
  recaption();
  // Shows the stored AIM step again with its text in the new language.
  showAim(keys::aimDisplay(state_.aimStep, languageTexts));
  update();
}

// Any family other than "Switch" shows profile 1, so "Main" and "Fixed" both do; only "Fixed"
// shows the note.
void KeyPage::opened(const QString& family) {
  menu_->close();
  thirdMode_ = family == QLatin1String("Fixed");
  modeNote_->setVisible(thirdMode_);
  showProfile(family == QLatin1String("Switch") ? 2 : 1);
}

void KeyPage::showEvent(QShowEvent* event) {
  PageWidget::showEvent(event);
  // Other pages (macros, gun presets) change codes too.
  recaption();
}

keys::KeyNamingInputs KeyPage::naming() const {
  // Naming comes from the copy, the device interface type and the current texts; the fire-macro
  // codes are then replaced with those of the fire macros file.
  auto inputs = keys::imageNaming(context_.session.image(), context_.session.connection().deviceInterfaceType(), texts());
  inputs.fireMacroFile = context_.fireMacros.namingCodes();
  return inputs;
}

keys::ButtonNameTable KeyPage::buttonNames() const {
  return keys::ButtonNamesOfBothProfiles(context_.session.image(), naming());
}

keys::CodeParameters KeyPage::codeParameters() const {
  return keys::codeParametersFor(context_.session.image(), state_, naming(), view_.profile,
                                 context_.session.general().gunDisplay);
}

// The user section is indexed by the absolute offset minus the section's start offset.
int KeyPage::currentProfileOfImage() const {
  switch (context_.session.image().user[image::offset::kModeAndProfile - image::kUserSection.offset] & kProfileNibble) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;  // the third mode: no AIM key is shown
  }
}

// Only this refresh resets the shown profile. Redraws after a write keep the profile the user
// picked.
void KeyPage::refreshFromImage() {
  // The mode byte as the mouse last gave it or the mode buttons last set it;
  // the third mode has no table and shows profile 1.
  view_.profile = std::max(1, currentProfileOfImage());
  redrawFromImage();
}

void KeyPage::redrawFromImage() {
  menu_->close();
  auto& image = context_.session.image();
  const auto names = buttonNames();
  const keys::FunctionNames functions(texts());
  // Decoding uses the image's own profile, which may be 0 in the third mode, not the profile
  // shown.
  state_ = keys::decodeKeyOptions(image, names, functions, currentProfileOfImage());
  showAim(keys::aimDisplay(state_.aimStep, texts()));
  recaption();
  showOptionTicks();
}

void KeyPage::showProfile(int profile) {
  // Any value other than 2 shows profile 1.
  view_.profile = profile == 2 ? 2 : 1;
  recaption();
  const keys::FunctionNames functions(texts());
  // The AIM display is decoded again from the copy, because the AIM key depends on the buttons of
  // the profile.
  showAim(keys::decodeAimKey(context_.session.image(), state_, currentProfileOfImage(), buttonNames(), functions));
}

void KeyPage::recaption() {
  // Restores the hovered label's original caption and stops the timer first. Otherwise the next
  // tick would write the old rolling text over the new caption.
  stopRolling();
  view_.captions = keys::ButtonNames(context_.session.image(), view_.profile, naming());
  for (int n = 1; n <= keys::kButtonsPerProfile; ++n) {
    keyLabel(n)->setCaption(qs(view_.captions[static_cast<std::size_t>(n - 1)]));
  }
}

void KeyPage::showOptionTicks() {
  for (int n = 1; n <= keys::kComboOptionCount; ++n) {
    comboOption(n)->setTicked(state_.comboTicks[static_cast<std::size_t>(n - 1)]);
  }
}

void KeyPage::showAim(const keys::AimDisplay& display) {
  // Steps are one-based and the slider value is (step - 1) * kSliderUnit, so step 3 gives 2 *
  // kSliderUnit; aimMoved and aimReleased invert this with value / kSliderUnit + 1.
  aimSlider_->setValue((display.step - 1) * kSliderUnit);
  aimValue_->setText(qs(display.label));
  aimValue_->adjustSize();
  update();  // the ruler marks the step
}

// Every edit handler checks this first and does nothing while the connection suppresses edits.
bool KeyPage::editsAllowed() const { return !context_.session.connection().suppressEdits(); }

template <typename Write>
auto KeyPage::writeAndRedraw(Write write) {
  // Redraws after every write, whether or not it succeeded.
  const auto outcome = writeKeepingCopy(context_.session, write);
  // One change can clear another in the mouse (a game-mode switch frees the
  // LED mode's slot), so everything shown comes from the copy again.
  redrawFromImage();
  return outcome;
}

void KeyPage::reportLink(const device::LinkResult& link, const QString& what) {
  // Only a failed link is reported; success stays silent.
  if (!link) context_.report(linkOutcome(link, what));
}

// --- the menu ---

void KeyPage::openMenu(int button) {
  stopRolling();
  // Out-of-range buttons open no menu and leave menuButton_ unchanged.
  if (button < 1 || button > keys::kButtonsPerProfile) return;
  menuButton_ = button;
  auto& connection = context_.session.connection();
  const auto& general = context_.session.general();
  // LB_Name: the macros the mouse holds, when it can play them.
  std::vector<std::string> macroNames;
  // macroEntries_ maps the menu's visible macro rows to directory entries and skips unused
  // entries. If entries 0 and 2 are in use, rows 0 and 1 map to 0 and 2.
  macroEntries_.clear();
  // Macros are listed only when the connection is open and its interface type has an image;
  // otherwise the list stays empty.
  if (connection.isOpen() && image::hasImage(connection.deviceInterfaceType())) {
    const auto directory = macros::BuildMacroDirectory(context_.session.image().macroBuffer);
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
      if (!directory.entries[i].inUse()) continue;
      macroNames.push_back(directory.entries[i].displayName());
      macroEntries_.push_back(i);
    }
  }
  const keys::KeyMenuOptions options{view_.profile, general.gunDisplay, general.buttonEffect, false};
  menu_->open(options, macroNames, keyLabel(button)->geometry(), context_.layout, texts());
}

void KeyPage::mousePressEvent(QMouseEvent* event) {
  menu_->close();  // a click on the page closes the whole menu
  PageWidget::mousePressEvent(event);
}

void KeyPage::chooseLeaf(int tag) {
  menu_->close();
  if (!editsAllowed()) return;
  // The button is copied before the write, so the assignment and its report use the same button.
  const int button = menuButton_;
  const auto outcome = writeAndRedraw([&] {
    return keys::assignButton(context_.session.connection(), view_, button, tag, codeParameters(), texts());
  });
  showAssignment(outcome, button);
}

void KeyPage::chooseMacro(int row) {
  menu_->close();
  if (!editsAllowed()) return;
  // A negative row, or a row past the listed macros, writes nothing.
  if (row < 0 || static_cast<std::size_t>(row) >= macroEntries_.size()) return;
  const int button = menuButton_;
  const auto outcome = writeAndRedraw([&] {
    return keys::assignStoredMacro(context_.session.connection(), view_, button,
                                   macroEntries_[static_cast<std::size_t>(row)], naming().macros, texts());
  });
  showAssignment(outcome, button);
}

void KeyPage::openKeyCombination() {
  menu_->close();
  const int button = menuButton_;
  // Refused while edits are suppressed, while a combination dialog is already open, or when the
  // core says this button cannot take a combination.
  if (!editsAllowed() || combination_ != nullptr || !keys::keyCombinationAllowed(view_, button, texts())) return;
  // The lock is released only by the dialog's finished callback below, so every path that closes
  // the dialog must call it.
  context_.lockWindow(true);  // Disable_All_1 until the dialog goes
  auto* dialog = new KeyCombinationWindow(context_.layout, texts(), window());
  dialog->confirmed = [this, button](const keys::KeyCombinationResult& result) {
    // Edits are checked again on confirm, because suppression can begin while the dialog is open.
    if (!editsAllowed()) return;
    const auto outcome = writeAndRedraw([&] {
      return keys::assignKeyCombination(context_.session.connection(), view_, button, result, texts());
    });
    showAssignment(outcome, button);
  };
  dialog->finished = [this] { context_.lockWindow(false); };
  combination_ = dialog;
  dialog->showOver(window());
}

void KeyPage::showAssignment(const keys::AssignmentOutcome& outcome, int button) {
  // The message is shown first. A missing code then ends the report as a refusal, and a link is
  // reported only when something was written.
  if (!outcome.messageKey.empty()) context_.showMessageKey(outcome.messageKey);
  if (outcome.status == keys::AssignmentStatus::NoCode) {
    context_.report(Outcome::failure(OutcomeKind::Refused, tr("This mouse has no code for that function.").toStdString()));
    return;
  }
  if (outcome.wrote) reportLink(outcome.link, tr("Button %1").arg(button));
}

// --- options and the AIM slider ---

void KeyPage::comboOptionClicked(int option) {
  menu_->close();
  if (!editsAllowed()) return;
  const keys::FunctionNames functions(texts());
  const auto outcome = writeAndRedraw([&] {
    return keys::toggleComboOption(context_.session.connection(), state_, option, view_.profile, buttonNames(),
                                   functions);
  });
  if (outcome.wrote) reportLink(outcome.link, tr("The option"));
}

// While dragging, only the value text and the ruler change; nothing is written.
void KeyPage::aimMoved(int value) {
  menu_->close();
  aimValue_->setText(qs(keys::aimDisplay(value / kSliderUnit + 1, texts()).label));
  aimValue_->adjustSize();
  update();
}

void KeyPage::aimReleased(int value) {
  // With edits suppressed, the slider and value snap back to the stored step.
  if (!editsAllowed()) {
    showAim(keys::aimDisplay(state_.aimStep, texts()));
    return;
  }
  const keys::FunctionNames functions(texts());
  const auto outcome = writeAndRedraw(
      [&] {
        return keys::setAimKeyStep(context_.session.connection(), state_, value / kSliderUnit + 1,
                                   buttonNames(), functions);
      });
  if (outcome.message == kAimKeyMissingKey) {
    // Say where the AIM key is given, not only that one is missing.
    context_.report(Outcome::failure(
        OutcomeKind::Refused,
        (qs(texts().text(kAimKeyMissingKey)) + QLatin1String(".\n") +
         tr("Click a button label on this page and choose \"%1\" under \"%2\"; the slider then sets its DPI.")
             .arg(qs(texts().text(kAimKeyNameKey)), qs(texts().text(kSpecialKeysKey))))
            .toStdString()));
  } else if (!outcome.message.empty()) {
    // Any other non-empty message is a language key and is shown as is.
    context_.showMessageKey(outcome.message);
  }
  if (outcome.wrote) reportLink(outcome.link, tr("The AIM DPI"));
}

void KeyPage::paintEvent(QPaintEvent* event) {
  PageWidget::paintEvent(event);
  // The AIM ruler: a mark under every stop, the chosen one lit.
  QPainter painter(this);
  // The lit mark follows the slider's current value, so it moves during a drag. It is 6 px tall in
  // the accent colour, while the others are 4 px in kRulerTick.
  const int chosen = aimSlider_->value() / kSliderUnit;
  for (int stop = 0; stop < kAimStops; ++stop) {
    const int x = stepsAt_.x() + aimSlider_->stopX(stop);
    const bool major = stop == chosen;
    painter.fillRect(QRect(x, stepsAt_.y(), 1, major ? 6 : 4), major ? kAccent : kRulerTick);
  }
}

// --- the rolling caption ---

void KeyPage::startRolling(SkinButton* label) {
  // Stops any earlier label first, so its caption is restored before this one starts.
  stopRolling();
  rolling_ = label;
  // The caption is recorded even when rolling is off, so stopRolling can always put the original
  // back.
  rollingCaption_.start(label->caption().toStdString());
  // The timer runs only when text rolling is on in the general settings and the label is enabled
  // with a non-empty caption.
  if (context_.session.general().textRolling && label->isEnabled() && !label->caption().isEmpty()) labelRun_.start();
}

void KeyPage::stopRolling() {
  labelRun_.stop();
  // The caption is restored only if the label still exists and an original caption was recorded.
  if (rolling_ != nullptr && !rollingCaption_.original().empty()) rolling_->setCaption(qs(rollingCaption_.original()));
  rolling_ = nullptr;
}

}  // namespace qmtr::gui
