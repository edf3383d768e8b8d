/*
 * Edits macros in two places: a library on the PC, held by a PcMacroStore read from the configured
 * folder, and the macros stored on the mouse, held by MouseMacros over the session's connection.
 * Three lists show the library names, the mouse names and the events of whichever macro was last
 * clicked. Clicking a row in one name list clears the other's selection and fills the event list
 * through showMacro. Commands in the pop-up panels call one macros:: operation each, pass its
 * result to show() and refresh the list, often selecting the row the operation returns.
 * showingLibrary_ marks event lines that belong to a library macro; only those can be edited.
 */
#include "gui/pages/macro_page.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "core/macros/library_operations.h"
#include "gui/dialogs/macro_value_dialogs.h"
#include "gui/message_dialog.h"
#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {

PageWidget* makeMacroPage(PageContext& context, QWidget* parent) { return new MacroPage(context, parent); }
// Registers the factory under page number 4, the same number the constructor passes to PageWidget;
// as a namespace-scope object it is constructed during static initialisation.
const PageRegistration registration{4, makeMacroPage};

// Row height used when the layout's MacroNameHeight is zero or negative.
constexpr int kDefaultRowHeight = 24;
constexpr int kModeInputWidth = 60;
constexpr int kNoteGap = 8;
const QColor kAccent(56, 189, 248);
// File dialog filters; both import and export deal only in .bin files.
const QString kBinFilter = QStringLiteral("LoadFile(*.bin)");
const QString kSaveFilter = QStringLiteral("SaveFile(*.bin)");

// Order matches the three radio pictures made in buildModeGroup, so a radio option index and
// chosen() both index this array directly.
constexpr macros::DelayModeKind kDelayKinds[] = {macros::DelayModeKind::RealTime, macros::DelayModeKind::DelayTime,
                                                 macros::DelayModeKind::NoDelay};
// Same for the four release pictures; index i also picks the caption family and picture family at
// index i below.
constexpr macros::ReleaseKind kReleaseKinds[] = {macros::ReleaseKind::Continue, macros::ReleaseKind::Stop,
                                                 macros::ReleaseKind::StopAny, macros::ReleaseKind::Count};
// The captions of the modes and where the layout puts their pictures.
constexpr std::string_view kDelayCaptionFamilies[] = {"Marco_Record_Delay_Lable", "Marco_Delay_Setting_Lable",
                                                      "Marco_No_Delay_Lable"};
constexpr std::string_view kReleaseCaptionFamilies[] = {"Marco_Stop_Release_Lable", "Marco_Stop_Over_Lable",
                                                        "Marco_Stop_Enter_Lable", "Marco_Stop_Count_Lable"};
constexpr std::string_view kReleasePictureFamilies[] = {"ReleaseContinue", "ReleaseStop", "ReleaseStopEnter",
                                                        "ReleaseStopCount"};

// Linear search; a kind not in the array gives 0, so it selects the first option (RealTime or
// Continue) instead of failing.
template <typename Kind, std::size_t N>
int indexOf(const Kind (&kinds)[N], Kind kind) {
  for (std::size_t i = 0; i < N; ++i) {
    if (kinds[i] == kind) return static_cast<int>(i);
  }
  return 0;
}

// Read-only inputs are drawn in grey, so the input of a mode that is not chosen looks inactive.
QString modeInputStyle(const shell::LayoutSection& layout) {
  return QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                        " padding: 1px 4px; } QLineEdit:read-only { color: #64748b; }")
      .arg(qcolour(layout.colour("Color_F_Font")).name(), qcolour(layout.colour("Color_F_Back")).name(),
           qcolour(layout.colour("Color_F_LBorder")).name());
}

}  // namespace

// The order matters: lists, buttons, mode group and panels exist before the signal connections and
// before loadLibrary, because refreshLibraryList reads recording_ and libraryPanel_.
MacroPage::MacroPage(PageContext& context, QWidget* parent) : PageWidget(4, parent), context_(context) {
  library_ = new MacroList(MacroList::Content::Names, this);
  library_->setObjectName(QStringLiteral("LB_PCMacroName"));
  events_ = new MacroList(MacroList::Content::Events, this);
  events_->setObjectName(QStringLiteral("LB_macro"));
  stored_ = new MacroList(MacroList::Content::Names, this);
  stored_->setObjectName(QStringLiteral("LB_MacroName"));
  libraryTitle_ = new QLabel(this);
  eventsTitle_ = new QLabel(this);
  storedTitle_ = new QLabel(this);

  new_ = new SkinButton(QStringLiteral("MacroBtnS"), this);
  new_->setObjectName(QStringLiteral("Btn_New"));
  record_ = new SkinButton(QStringLiteral("MacroBtnS"), this);
  record_->setObjectName(QStringLiteral("Btn_Start"));
  add_ = new SkinButton(QStringLiteral("MacroBtnS"), this);
  add_->setObjectName(QStringLiteral("Btn_AddMouse"));

  delayGroup_ = new QWidget(this);
  delayGroup_->setObjectName(QStringLiteral("Gb_Delay"));
  // A plain QWidget paints no stylesheet background without this attribute; applyLanguage gives
  // the group its background and border through a stylesheet.
  delayGroup_->setAttribute(Qt::WA_StyledBackground, true);
  // Needs delayGroup_ to exist, since the radio groups and inputs are its children.
  buildModeGroup();
  insert_ = new MacroInsertPanel(this);
  sourceNote_ = new QLabel(this);
  sourceNote_->setObjectName(QStringLiteral("lbl_RecordSource"));
  // One line under the page buttons leaves the page's edge clear; how to
  // record system-wide is in its tooltip.
  sourceNote_->setWordWrap(false);
  buildPanels();

  // A recording that reports itself full is stopped as if the user had stopped it.
  recording_ = new MacroRecording(this);
  connect(recording_, &MacroRecording::linesChanged, this, &MacroPage::recordedLinesChanged);
  connect(recording_, &MacroRecording::full, this, &MacroPage::stopRecording);

  connect(library_, &MacroList::rowClicked, this, &MacroPage::libraryRowClicked);
  connect(stored_, &MacroList::rowClicked, this, &MacroPage::mouseRowClicked);
  // A click in the event list only closes any open panel; events carry no selection state
  // elsewhere.
  connect(events_, &MacroList::rowClicked, this, [this] { hidePanels(); });
  // Panel requests arrive in global coordinates and are mapped into the page before the panel is
  // shown.
  connect(library_, &MacroList::panelRequested, this,
          [this](QPoint at) { libraryPanel_->showAt(mapFromGlobal(at)); });
  connect(stored_, &MacroList::panelRequested, this, [this](QPoint at) {
    // The mouse panel only offers a delete, so it opens only when a stored macro is selected.
    if (stored_->selectedRow() >= 0) mousePanel_->showAt(mapFromGlobal(at));
  });
  connect(events_, &MacroList::panelRequested, this, [this](QPoint at) {
    // Event commands open only for a library macro's lines, with a record selected, no insert
    // panel open and an event selected; lines of a macro stored on the mouse cannot be edited
    // here.
    if (showingLibrary_ && selectedRecord() && !insert_->isVisible() && events_->selectedRow() >= 0) {
      eventPanel_->showAt(mapFromGlobal(at));
    }
  });

  connect(new_, &SkinButton::clicked, this, &MacroPage::newMacro);
  connect(record_, &SkinButton::clicked, this, &MacroPage::recordClicked);
  connect(add_, &SkinButton::clicked, this, &MacroPage::addToMouse);
  // The click that starts or stops a recording is no part of the macro.
  for (SkinButton* button : {new_, record_, add_, insert_->recordButton()}) {
    // While the pointer is over any of these buttons, left clicks are kept out of the recording.
    connect(button, &SkinButton::hoverStarted, this, [this] { recording_->setLeftClicksPaused(true); });
    connect(button, &SkinButton::hoverEnded, this, [this] { recording_->setLeftClicksPaused(false); });
  }
  connect(insert_->options(), &QComboBox::activated, this, &MacroPage::insertOptionChosen);
  connect(insert_->recordButton(), &SkinButton::clicked, this, &MacroPage::insertRecordClicked);
  connect(insert_->okButton(), &SkinButton::clicked, this, &MacroPage::confirmInsert);
  connect(insert_->cancelButton(), &SkinButton::clicked, this, &MacroPage::cancelInsert);

  mouse_ = std::make_unique<macros::MouseMacros>(context_.session.connection());
  // The token is kept as a member; any change of the mouse's names rebuilds that list without
  // asking for a selection.
  namesToken_ = mouse_->namesChanged().subscribe([this] { refreshMouseList(std::nullopt); });
  // Every read of the mouse lists both again; a recording keeps its lines.
  refreshToken_ = context_.session.image().pagesRefresh().subscribe([this] {
    // A pages refresh during a recording would replace the lines being recorded, so it is skipped.
    if (recording_->active()) return;
    refreshLibraryList(selectedRecord());
  });
  // The library is loaded first; the mouse list follows with no selection requested.
  loadLibrary();
  refreshMouseList(std::nullopt);
}

MacroPage::~MacroPage() {
  // Stops any recording and closes an open name dialog before the page's children go.
  recording_->stop();
  if (dialog_ != nullptr) dialog_->close();
}

void MacroPage::buildModeGroup() {
  delayModes_ = new MacroRadioGroup({QStringLiteral("LED_RecDelay"), QStringLiteral("LED_DelayTime"),
                                     QStringLiteral("LED_NoDelay")},
                                    delayGroup_);
  // The option index goes through kDelayKinds, so the picture order must match that array.
  connect(delayModes_, &MacroRadioGroup::clicked, this, [this](int option) { chooseDelayMode(kDelayKinds[option]); });
  releaseModes_ = new MacroRadioGroup({QStringLiteral("Img_ReleaseContiue"), QStringLiteral("Img_ReleaseStop"),
                                       QStringLiteral("Img_ReleaseStopEnter"), QStringLiteral("Img_ReleaseStopCount")},
                                      delayGroup_);
  connect(releaseModes_, &MacroRadioGroup::clicked, this,
          [this](int option) { chooseReleaseMode(kReleaseKinds[option]); });
  // Both inputs start at 1; only the chosen mode makes one of them editable.
  delayInput_ = new QLineEdit(QStringLiteral("1"), delayGroup_);
  delayInput_->setObjectName(QStringLiteral("Edt_Delay"));
  keepDelayInRange(delayInput_);
  msLabel_ = new QLabel(delayGroup_);
  msLabel_->setObjectName(QStringLiteral("lbl_s"));
  stopCount_ = new QLineEdit(QStringLiteral("1"), delayGroup_);
  stopCount_->setObjectName(QStringLiteral("Edt_StopCount"));
  // Digits only; an empty field is allowed by the validator.
  stopCount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), stopCount_));
  connect(stopCount_, &QLineEdit::textChanged, this, [this] {
    // Each edit is clamped: an empty field parses as 0 and is replaced by what clampStopCountInput
    // makes of 0. The second textChanged from setText finds the text already clamped, so it does
    // not loop.
    const QString clamped = QString::number(macros::clampStopCountInput(stopCount_->text().toLongLong()));
    if (clamped != stopCount_->text()) stopCount_->setText(clamped);
  });
  // Sets the starting modes, which also leaves both inputs read-only.
  chooseDelayMode(macros::DelayModeKind::RealTime);
  chooseReleaseMode(macros::ReleaseKind::Continue);
}

void MacroPage::buildPanels() {
  libraryPanel_ = new MacroCommandPanel(QStringLiteral("Pnl_PCMacro"), this);
  // Each library command is bound to the page method of the same action; captions are set later in
  // applyLanguage.
  libraryPanel_->addCommand(QStringLiteral("Btn_NewMacro"), [this] { newMacro(); });
  libraryPanel_->addCommand(QStringLiteral("Btn_ImportOne"), [this] { chooseImportOne(); });
  libraryPanel_->addCommand(QStringLiteral("Btn_Export"), [this] { chooseExportAll(); });
  libraryPanel_->addCommand(QStringLiteral("Btn_Import"), [this] { chooseImportAll(); });
  libraryPanel_->addCommand(QStringLiteral("Btn_ExportOne"), [this] { chooseExportOne(); });
  libraryPanel_->addCommand(QStringLiteral("Btn_NewName"), [this] { renameMacro(); });
  libraryPanel_->addCommand(QStringLiteral("Btn_DelPCMacro"), [this] { deleteLibraryMacro(); });
  libraryPanel_->addCommand(QStringLiteral("Btn_AddMacro"), [this] { addToMouse(); });
  mousePanel_ = new MacroCommandPanel(QStringLiteral("Pnl_DevMacro"), this);
  mousePanel_->addCommand(QStringLiteral("Btn_DelMacro"), [this] { deleteStoredMacro(); });
  eventPanel_ = new MacroCommandPanel(QStringLiteral("Pnl_DevContent"), this);
  eventPanel_->addCommand(QStringLiteral("Btn_Del"), [this] { deleteEvent(); });
  eventPanel_->addCommand(QStringLiteral("Btn_Insert"), [this] { openInsertPanel(); });
  eventPanel_->addCommand(QStringLiteral("Btn_Edit"), [this] { editEvent(); });
}

void MacroPage::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& languageTexts) {
  // Panels are closed first, since their look and captions are about to change.
  hidePanels();
  const QString fontName = qs(languageTexts.fontName());
  const QFont font = layoutFont(fontName, layout.integer("Size_F"));
  const QColor text = qcolour(layout.colour("Color_F"));

  MacroListStyle style;
  style.font = font;
  style.text = text;
  style.background = qcolour(layout.colour("Color_F_LBack"));
  style.border = qcolour(layout.colour("Color_F_LBorder"));
  style.selected = qcolour(layout.colour("Color_MACRO"));
  // Falls back to kDefaultRowHeight when the layout gives no positive height.
  style.rowHeight = layout.integer("MacroNameHeight") > 0 ? layout.integer("MacroNameHeight") : kDefaultRowHeight;
  const auto placeList = [&](MacroList* list, std::string_view family) {
    const auto at = layout.position(family);
    list->setGeometry(at.x, at.y, layout.width(family), layout.height(family));
    list->setListStyle(style);
  };
  placeList(library_, "PCMacroName");
  placeList(events_, "MacroContent");
  placeList(stored_, "MseMacroName");
  libraryTitle_->setText(qs(languageTexts.text("Str834")));
  placeCaption(libraryTitle_, layout, "Marco_List_Lable", fontName);
  eventsTitle_->setText(qs(languageTexts.text("Str836")));
  placeCaption(eventsTitle_, layout, "Marco_Content_Lable", fontName);
  storedTitle_->setText(qs(languageTexts.text("Str835")));
  placeCaption(storedTitle_, layout, "Marco_Mouse_List_Lable", fontName);

  const QFont buttonFont = layoutFont(fontName, layout.integer("Size_F") + 1);
  const auto placeButton = [&](SkinButton* button, std::string_view family, std::string_view caption) {
    const auto at = layout.position(family);
    button->setCaptionStyle(buttonFont, text, buttonFont, kAccent);
    button->setGeometry(at.x, at.y, button->sizeHint().width(), button->sizeHint().height());
    button->setCaption(qs(languageTexts.text(caption)));
  };
  placeButton(new_, "BtnNew", "Str432");
  // During a main recording (not an insert recording) the button keeps its second caption across a
  // language change.
  placeButton(record_, "BtnStart", recording_->active() && !insertRecording_ ? "Str401" : "Str400");
  placeButton(add_, "BtnAddMouse", "Str434");

  // The mode group: the layout places its parts on the page.
  const auto groupAt = layout.position("DelayTime");
  delayGroup_->setGeometry(groupAt.x, groupAt.y, layout.integer("DelayTime_Width"), layout.integer("DelayTime_Height"));
  delayGroup_->setStyleSheet(QStringLiteral("QWidget#Gb_Delay { background: %1; border: 1px solid %2; border-radius: 6px; }")
                                 .arg(qcolour(layout.colour("Color_F_LBack")).name(),
                                      qcolour(layout.colour("Color_F_LBorder")).name()));
  // The layout gives page coordinates, but the group's parts are its children, so each position is
  // made relative to the group. Example: group at (400,100), RecDelay at (410,130) gives (10,30).
  const QPoint origin = delayGroup_->pos();
  const auto inGroup = [&](std::string_view family) {
    const auto at = layout.position(family);
    return QPoint(at.x, at.y) - origin;
  };
  const auto placeGroupCaption = [&](QLabel* label, std::string_view family) {
    placeCaption(label, layout, family, fontName);
    label->move(label->pos() - origin);
  };
  // The three delay rows stack down from the RecDelay position, RecDelay_H pixels apart.
  const int rowHeight = layout.integer("RecDelay_H");
  for (int i = 0; i < 3; ++i) {
    delayModes_->place(i, inGroup("RecDelay") + QPoint(0, i * rowHeight));
    delayModes_->caption(i)->setText(qs(languageTexts.text(macros::labelKey(kDelayKinds[i]))));
    placeGroupCaption(delayModes_->caption(i), kDelayCaptionFamilies[i]);
  }
  // Unlike the delay rows, each release picture has its own layout family.
  for (int i = 0; i < 4; ++i) {
    releaseModes_->place(i, inGroup(kReleasePictureFamilies[i]));
    releaseModes_->caption(i)->setText(qs(languageTexts.text(macros::labelKey(kReleaseKinds[i]))));
    placeGroupCaption(releaseModes_->caption(i), kReleaseCaptionFamilies[i]);
  }
  msLabel_->setText(qs(languageTexts.text("Str840")));
  placeGroupCaption(msLabel_, "Marco_MS_Lable");
  const QString inputStyle = modeInputStyle(layout);
  for (QLineEdit* input : {delayInput_, stopCount_}) {
    input->setFont(font);
    input->setStyleSheet(inputStyle);
    input->setAlignment(Qt::AlignCenter);
  }
  // Inputs have a fixed width of 60 and take their height from the size hint for the current font.
  delayInput_->setGeometry(QRect(inGroup("DelayEdit"), QSize(kModeInputWidth, delayInput_->sizeHint().height())));
  stopCount_->setGeometry(QRect(inGroup("EditStopCount"), QSize(kModeInputWidth, stopCount_->sizeHint().height())));

  insert_->applyLanguage(layout, languageTexts, fontName);

  // Menu width falls back to 150 when the layout gives none; panel rows are 4 pixels taller than
  // list rows.
  const int menuWidth = layout.integer("Marco_Menu_Width") > 0 ? layout.integer("Marco_Menu_Width") : 150;
  for (MacroCommandPanel* panel : {libraryPanel_, mousePanel_, eventPanel_}) {
    panel->setLook(font, text, style.background, style.border, style.selected, menuWidth, style.rowHeight + 4);
  }
  // Maps command object names to text keys; both delete commands use Str433.
  constexpr std::pair<const char*, std::string_view> kCommandCaptions[] = {
      {"Btn_NewMacro", "Str432"}, {"Btn_ImportOne", "Str406"}, {"Btn_Export", "Str405"},  {"Btn_Import", "Str407"},
      {"Btn_ExportOne", "Str404"}, {"Btn_NewName", "Str402"}, {"Btn_DelPCMacro", "Str433"}, {"Btn_AddMacro", "Str434"},
      {"Btn_DelMacro", "Str433"},  {"Btn_Del", "Str408"},     {"Btn_Insert", "Str409"},    {"Btn_Edit", "Str435"}};
  for (const auto& [control, key] : kCommandCaptions) {
    for (MacroCommandPanel* panel : {libraryPanel_, mousePanel_, eventPanel_}) {
      // Every name is looked up in every panel; a panel without that command returns null and is
      // skipped.
      if (QPushButton* command = panel->command(QString::fromLatin1(control))) {
        command->setText(qs(languageTexts.text(key)));
      }
    }
  }

  // Under the page buttons: which input records.
  QFont noteFont = layoutFont(fontName, layout.integer("Size_F") - 1);
  noteFont.setItalic(true);
  sourceNote_->setFont(noteFont);
  setLabelColour(sourceNote_, kAccent);
  // The note sits 8 pixels under the New button and spans from the library list's left edge to the
  // mode group's right edge.
  const int noteTop = new_->geometry().bottom() + kNoteGap;
  const int noteWidth = delayGroup_->geometry().right() - library_->x();
  const QFontMetrics noteMetrics(noteFont);
  const QString note = recording_->sourceNote();
  const QString howTo = recording_->systemWideHowTo();
  // The note is cut to one line; the full note and the system-wide how-to are in the tooltip.
  sourceNote_->setText(noteMetrics.elidedText(note, Qt::ElideRight, noteWidth));
  sourceNote_->setToolTip(howTo.isEmpty() ? note : note + QLatin1Char('\n') + howTo);
  sourceNote_->setGeometry(library_->x(), noteTop, noteWidth, noteMetrics.height() + 2);
}

void MacroPage::loadLibrary() {
  const auto path = macros::LibraryPath(context_.session.general().macroFolder, context_.session.dataFolder());
  store_ = std::make_unique<macros::PcMacroStore>(path);
  // Read without holding the library: qmtrctl may change it while the
  // window is open; every write here takes the lock for itself.
  std::error_code error;
  // Counts as missing only when exists says no without an error; if the check itself fails,
  // missing stays false and nothing is written.
  const bool missing = !std::filesystem::exists(path, error) && !error;
  auto loaded = store_->loadLibrary(macros::LibraryUse::Read);
  // A missing library that loaded without error is saved at once, so the file exists from then on.
  if (loaded.ok() && missing) loaded = store_->saveLibrary();
  if (!loaded.ok()) {
    // Reported once the window is up; the file is left as it is.
    QTimer::singleShot(0, this, [this, loaded] { show(loaded); });
  }
  // No selection is asked for, so the list scrolls to its end.
  refreshLibraryList(std::nullopt);
}

// One message at most, in this order: a message key; the fixed content error text; any other
// failure unless quietInWindow; a success only when reportSuccess is set. A success with a message
// key still shows that message.
void MacroPage::show(const macros::MacroResult& result, bool reportSuccess) {
  if (!result.messageKey.empty()) {
    context_.showMessageKey(result.messageKey);
  } else if (!result.ok() && result.outcome.message == macros::kMacroContentErrorText) {
    // A plain box with no caption, the same words in every language.
    MessageDialog::inform(window(), qs(macros::kMacroContentErrorText), qs(texts().fontName()));
  } else if (!result.ok() && !result.quietInWindow) {
    context_.report(result.outcome);
  } else if (result.ok() && reportSuccess) {
    context_.report(result.outcome);
  }
}

void MacroPage::hidePanels() {
  for (MacroCommandPanel* panel : {libraryPanel_, mousePanel_, eventPanel_}) {
    // Skips panels not yet made.
    if (panel != nullptr) panel->hide();
  }
}

// A press anywhere on the page background closes the panels.
void MacroPage::mousePressEvent(QMouseEvent* event) {
  hidePanels();
  PageWidget::mousePressEvent(event);
}

// --- lists ---

void MacroPage::refreshLibraryList(std::optional<std::size_t> select) {
  QStringList names;
  for (const auto& entry : store_->library().list()) names << qs(entry.name);
  library_->showNames(names);
  const bool full = store_->library().full();
  // The New button also waits out a recording; the panel's New command depends only on the library
  // being full.
  new_->setEnabled(!full && !recording_->active());
  libraryPanel_->command(QStringLiteral("Btn_NewMacro"))->setEnabled(!full);
  // A requested row past the end of the list is treated as no selection.
  if (select && static_cast<int>(*select) < library_->count()) {
    library_->selectRow(static_cast<int>(*select));
  } else {
    // Without a selection the event list would show a record that is no longer selected, so
    // library lines are cleared; lines of a mouse macro stay.
    library_->scrollToBottom();
    if (showingLibrary_) clearEvents();
  }
}

void MacroPage::refreshMouseList(std::optional<std::size_t> select) {
  QStringList names;
  for (const auto& name : mouse_->names()) names << qs(name);
  // The earlier selection is restored only when no row was asked for, it still exists and the
  // event list is not showing a library macro.
  const int previous = stored_->selectedRow();
  stored_->showNames(names);
  if (select) {
    stored_->selectRow(static_cast<int>(*select));
  } else if (previous >= 0 && previous < stored_->count() && !showingLibrary_) {
    stored_->selectRow(previous);
  }
  // Adding is blocked while the mouse's directory is full, during a recording or while the insert
  // panel is open.
  add_->setEnabled(!mouse_->directory().full() && !recording_->active() && !insert_->isVisible());
}

std::optional<std::size_t> MacroPage::selectedRecord() const {
  const int row = library_->selectedRow();
  // The list's -1 for no selection becomes nullopt.
  return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
}

std::optional<std::size_t> MacroPage::selectedEvent() const {
  const int row = events_->selectedRow();
  return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
}

void MacroPage::libraryRowClicked(int row) {
  hidePanels();
  stored_->selectRow(-1);
  clearEvents();
  if (row < 0) return;
  // Set after clearEvents, which resets it.
  showingLibrary_ = true;
  const auto selection = macros::SelectPcMacro(store_->library(), static_cast<std::size_t>(row));
  showMacro(selection.view);
}

void MacroPage::mouseRowClicked(int row) {
  hidePanels();
  library_->selectRow(-1);
  clearEvents();
  if (row < 0) return;
  // showingLibrary_ stays false from clearEvents, so these lines cannot open the event panel.
  if (const auto view = mouse_->ShowStoredMacro(static_cast<std::size_t>(row))) showMacro(*view);
}

void MacroPage::showMacro(const macros::MacroView& view) {
  // The lines are copied; events_ is redrawn from this copy.
  lines_ = view.lines;
  if (view.delayMode) {
    chooseDelayMode(view.delayMode->kind);
    // The delay field is overwritten only for DelayTime; in other modes it keeps its earlier text.
    if (view.delayMode->kind == macros::DelayModeKind::DelayTime) {
      delayInput_->setText(QString::number(view.delayMode->delay));
    }
  }
  if (view.releaseMode) {
    chooseReleaseMode(view.releaseMode->kind);
    // Likewise the stop count is set only for the Count mode.
    if (view.releaseMode->kind == macros::ReleaseKind::Count) {
      stopCount_->setText(QString::number(view.releaseMode->count));
    }
  }
  showLines(std::nullopt);
}

void MacroPage::showLines(std::optional<std::size_t> selectedEvent) {
  events_->showEvents(lines_);
  if (selectedEvent) events_->selectRow(static_cast<int>(*selectedEvent));
}

void MacroPage::clearEvents() {
  showingLibrary_ = false;
  lines_.clear();
  events_->clear();
}

// --- modes ---

void MacroPage::chooseDelayMode(macros::DelayModeKind kind) {
  delayModes_->choose(indexOf(kDelayKinds, kind));
  // The delay input is editable only in DelayTime mode.
  delayInput_->setReadOnly(kind != macros::DelayModeKind::DelayTime);
}

void MacroPage::chooseReleaseMode(macros::ReleaseKind kind) {
  releaseModes_->choose(indexOf(kReleaseKinds, kind));
  stopCount_->setReadOnly(kind != macros::ReleaseKind::Count);
}

macros::DelayMode MacroPage::delayMode() const {
  // Text that delayFromText cannot read gives kMinimumEditDelay.
  return {kDelayKinds[delayModes_->chosen()],
          macros::delayFromText(delayInput_->text().toStdString()).value_or(macros::kMinimumEditDelay)};
}

macros::ReleaseMode MacroPage::releaseMode() const {
  // The stop count is clamped again here, so a read never returns a value outside the clamp's
  // range.
  return {kReleaseKinds[releaseModes_->chosen()], macros::clampStopCountInput(stopCount_->text().toLongLong())};
}

// --- library commands ---

void MacroPage::coverWhile(KeyEntryWindow* dialog) {
  // dialog_ stays set until the dialog's finished callback runs; newMacro and renameMacro check
  // it, so only one name dialog is open at a time. The window lock and disabled lists last just as
  // long.
  hidePanels();
  dialog_ = dialog;
  context_.lockWindow(true);
  for (MacroList* list : {library_, events_, stored_}) list->setEnabled(false);
  dialog->finished = [this] {
    dialog_ = nullptr;
    context_.lockWindow(false);
    for (MacroList* list : {library_, events_, stored_}) list->setEnabled(true);
  };
  dialog->showOver(window());
}

void MacroPage::newMacro() {
  hidePanels();
  // Refused when the library is full, a dialog is open or a recording runs.
  if (store_->library().full() || dialog_ != nullptr || recording_->active()) return;
  auto* dialog = new MacroNameWindow(context_.layout, texts(), window());
  dialog->confirmed = [this](const std::string& name) { nameConfirmed(false, name); };
  clearEvents();
  coverWhile(dialog);
}

void MacroPage::renameMacro() {
  if (!selectedRecord() || dialog_ != nullptr) return;
  auto* dialog = new MacroNameWindow(context_.layout, texts(), window());
  dialog->confirmed = [this](const std::string& name) { nameConfirmed(true, name); };
  coverWhile(dialog);
}

void MacroPage::nameConfirmed(bool rename, const std::string& name) {
  // A rename keeps the current selection; a new macro selects the row NewPcMacro returns and
  // clicks it so its events show.
  if (rename) {
    const auto record = selectedRecord();
    if (!record) return;
    show(macros::RenamePcMacro(*store_, *record, name));
    refreshLibraryList(record);
    return;
  }
  const auto made = macros::NewPcMacro(*store_, name);
  show(made.result);
  refreshLibraryList(made.selected);
  if (made.selected) libraryRowClicked(static_cast<int>(*made.selected));
}

void MacroPage::deleteLibraryMacro() {
  const auto record = selectedRecord();
  if (!record) return;
  // Events are cleared first, so lines of the deleted record are not left on screen.
  clearEvents();
  const auto deleted = macros::DeletePcMacro(*store_, *record);
  show(deleted.result);
  refreshLibraryList(deleted.selected);
  if (deleted.selected) libraryRowClicked(static_cast<int>(*deleted.selected));
}

void MacroPage::chooseImportOne() {
  // No file dialog opens once the library holds kImportOneLimit or more macros.
  if (store_->library().countInUse() >= macros::kImportOneLimit) return;
  const QString path = QFileDialog::getOpenFileName(window(), QString(), QString(), kBinFilter);
  if (!path.isEmpty()) importOneFrom(path);
}

void MacroPage::chooseImportAll() {
  const QString path = QFileDialog::getOpenFileName(window(), QString(), QString(), kBinFilter);
  if (!path.isEmpty()) importAllFrom(path);
}

void MacroPage::chooseExportOne() {
  if (!selectedRecord()) return;
  const QString path = QFileDialog::getSaveFileName(window(), QString(), QString(), kSaveFilter);
  if (!path.isEmpty()) exportOneTo(path);
}

void MacroPage::chooseExportAll() {
  const QString path = QFileDialog::getSaveFileName(window(), QString(), QString(), kSaveFilter);
  if (!path.isEmpty()) exportAllTo(path);
}

void MacroPage::importOneFrom(const QString& path) {
  hidePanels();
  clearEvents();
  const auto imported = macros::ImportOneMacro(*store_, path.toStdString());
  // Imports and exports pass reportSuccess, so success is reported too.
  show(imported.result, true);
  refreshLibraryList(imported.selected);
  if (imported.selected) libraryRowClicked(static_cast<int>(*imported.selected));
}

void MacroPage::importAllFrom(const QString& path) {
  hidePanels();
  clearEvents();
  show(macros::ImportAllMacros(*store_, path.toStdString()), true);
  // No row is requested, so the list scrolls to its end and any library lines are cleared.
  refreshLibraryList(std::nullopt);
}

void MacroPage::exportOneTo(const QString& path) {
  const auto record = selectedRecord();
  if (!record) return;
  show(macros::ExportOneMacro(store_->library(), *record, path.toStdString()).result, true);
}

void MacroPage::exportAllTo(const QString& path) {
  show(macros::ExportAllMacros(store_->library(), path.toStdString()).result, true);
}

void MacroPage::addToMouse() {
  hidePanels();
  const auto record = selectedRecord();
  // Blocked without a selected record, during a recording or while the insert panel is open.
  if (!record || recording_->active() || insert_->isVisible()) return;
  clearEvents();
  const auto added = mouse_->AddToMouse(store_->library().records[*record]);
  show(added, true);
  // The record stays highlighted after clearEvents; the mouse list then shows the new macro at its
  // end.
  library_->selectRow(static_cast<int>(*record));
  refreshMouseList(std::nullopt);
  stored_->scrollToBottom();
}

void MacroPage::deleteStoredMacro() {
  const int row = stored_->selectedRow();
  if (row < 0) return;
  clearEvents();
  const auto deleted = mouse_->DeleteStoredMacro(static_cast<std::size_t>(row));
  show(deleted.result, true);
  // The row DeleteStoredMacro returns is selected and clicked to show its events; with none, the
  // list keeps its earlier selection if that row still exists.
  refreshMouseList(deleted.selected);
  if (deleted.selected) mouseRowClicked(static_cast<int>(*deleted.selected));
}

}  // namespace qmtr::gui
