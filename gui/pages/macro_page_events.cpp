// The macro page's event editor: delete, edit and insert events of the
// selected library macro, and the recordings that fill or extend it.
#include <QScrollBar>
#include <QWindow>

#include "core/macros/library_operations.h"
#include "core/macros/macro_editor.h"
#include "gui/dialogs/macro_value_dialogs.h"
#include "gui/dialogs/one_key_dialog.h"
#include "gui/pages/macro_page.h"
#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

// Writes the shown lines back into the selected library record and reports the result, then
// redraws the events with selectEvent selected; with no library record selected, nothing is
// written or redrawn.
void MacroPage::commit(std::optional<std::size_t> selectEvent) {
  const auto record = selectedRecord();
  if (!record) return;
  show(macros::CommitMacroLines(*store_, *record, lines_, releaseMode()));
  showLines(selectEvent);
}

// Only a successful edit is committed, with the event the edit chose selected; a failed edit is
// reported and the library file is not written.
void MacroPage::editDone(const macros::EditResult& result) {
  show(result.result);
  if (result.result.ok()) commit(result.selected);
}

// Needs both a selected event and a selected record; deletion goes through editDone, so it is
// committed like any edit.
void MacroPage::deleteEvent() {
  const auto event = selectedEvent();
  if (!event || !selectedRecord()) return;
  editDone(macros::DeleteMacroEvent(lines_, *event));
}

void MacroPage::editEvent() {
  const auto event = selectedEvent();
  // Only one dialog at a time: an edit asked for while dialog_ is still set is ignored.
  if (!event || !selectedRecord() || dialog_ != nullptr) return;
  // The callbacks capture this index, so a confirmation edits the row selected when the dialog
  // opened.
  const std::size_t index = *event;
  switch (events_->eventType(static_cast<int>(index))) {
    // Each event type opens its own dialog; its confirmed callback builds the edit and hands it to
    // editDone, and coverWhile shows the dialog over the page.
    case macros::LineType::Delay: {
      auto* dialog = new DelayWindow(context_.layout, texts(), window());
      dialog->confirmed = [this, index](std::uint16_t ms) {
        editDone(macros::EditDelayEvent(lines_, index, ms, releaseMode()));
      };
      coverWhile(dialog);
      return;
    }
    case macros::LineType::Press:
    case macros::LineType::Release: {
      const auto type = events_->eventType(static_cast<int>(index)) == macros::LineType::Press
                            ? keys::MacroLineType::Press
                            : keys::MacroLineType::Release;
      auto* dialog = new OneKeyWindow(type, context_.layout, texts(), window());
      // The QPointer lets the callback find out whether the dialog is gone before it reads the
      // dialog's key state.
      QPointer<OneKeyWindow> asked(dialog);
      dialog->confirmed = [this, index, asked](const keys::OneKeyResult& result) {
        // An empty key text, or a dialog that no longer exists, leaves the macro unchanged.
        if (result.displayText.empty() || asked == nullptr) return;
        editDone(macros::EditKeyEvent(lines_, index, result.displayText, asked->state().usage(), releaseMode()));
      };
      coverWhile(dialog);
      return;
    }
    case macros::LineType::Move: {
      auto* dialog = new MoveWindow(context_.layout, texts(), window());
      dialog->confirmed = [this, index](std::int8_t x, std::int8_t y) {
        editDone(macros::EditMoveEvent(lines_, index, x, y, releaseMode()));
      };
      coverWhile(dialog);
      return;
    }
    // Lines of any other type have no editor.
    case macros::LineType::Other:
      return;
  }
}

// --- the insert panel ---

void MacroPage::openInsertPanel() {
  // An insert goes before or after the selected event, so both an event and a record must be
  // selected.
  if (!selectedEvent() || !selectedRecord()) return;
  hidePanels();
  // The scroll position and the selected row are saved so cancelInsert can bring the list back to
  // them.
  insertTop_ = events_->verticalScrollBar()->value();
  insertSelection_ = events_->selectedRow();
  // The other lists and buttons are disabled while the panel is open; the event list stays usable,
  // and closeInsertPanel enables the rest again.
  library_->setEnabled(false);
  stored_->setEnabled(false);
  new_->setEnabled(false);
  record_->setEnabled(false);
  add_->setEnabled(false);
  delayGroup_->hide();
  insert_->show();
  insert_->raise();
  // The panel opens on option 0 each time, whatever was chosen before.
  insertOptionChosen(0);
}

// The panel's int is cast straight to InsertOption, so the panel's option order must match the
// enum's.
void MacroPage::insertOptionChosen(int option) { insert_->showOption(static_cast<macros::InsertOption>(option)); }

void MacroPage::confirmInsert() {
  const auto event = selectedEvent();
  // Confirming while an insert recording runs is ignored; the recording has to be stopped first.
  if (!event || recording_->active()) return;
  const auto option = insert_->option();
  // place is the front or back position that the option's layout gives.
  const auto place = macros::insertPanelLayout(option).place;
  // Starts as a success that keeps the selected event; the key options commit it unchanged.
  macros::EditResult result{macros::MacroResult::done(), event};
  switch (option) {
    case macros::InsertOption::DelayFront:
    case macros::InsertOption::DelayBack:
      result = macros::InsertDelayEvent(lines_, *event, place, insert_->delayMode().delay, releaseMode());
      break;
    case macros::InsertOption::MoveFront:
    case macros::InsertOption::MoveBack: {
      const auto x = macros::axisFromText(insert_->xInput()->text().toStdString());
      const auto y = macros::axisFromText(insert_->yInput()->text().toStdString());
      // When either axis text does not parse, nothing happens and the panel stays open.
      if (!x || !y) return;
      result = macros::InsertMoveEvent(lines_, *event, place, *x, *y, releaseMode());
      break;
    }
    case macros::InsertOption::KeyFront:
    case macros::InsertOption::KeyBack:
      break;  // the recorded lines are in place already
  }
  if (!result.result.ok()) {
    show(result.result);  // the panel stays open
    return;
  }
  // The panel closes before the commit, so the lists and buttons are enabled again when the result
  // is shown.
  closeInsertPanel();
  commit(result.selected);
}

void MacroPage::cancelInsert() {
  if (recording_->active()) return;
  closeInsertPanel();
  // Recorded lines not confirmed go: the macro as the library holds it.
  if (const auto record = selectedRecord()) {
    // The lines are reloaded from the library record, which drops any recorded lines that were
    // never confirmed.
    const auto selection = macros::SelectPcMacro(store_->library(), *record);
    lines_ = selection.view.lines;
    showLines(std::nullopt);
    events_->verticalScrollBar()->setValue(insertTop_);
    // The saved row is selected again only if it still exists; for example, a saved row 5 in a
    // list of 4 rows selects nothing (-1).
    events_->selectRow(insertSelection_ < events_->count() ? insertSelection_ : -1);
  }
}

void MacroPage::closeInsertPanel() {
  insert_->hide();
  delayGroup_->show();
  library_->setEnabled(true);
  stored_->setEnabled(true);
  record_->setEnabled(true);
  // New and Add stay disabled while the library or the mouse directory is full.
  new_->setEnabled(!store_->library().full());
  add_->setEnabled(!mouse_->directory().full());
}

// --- recording ---

void MacroPage::lockForRecording(bool locked) {
  // The record button is left enabled so that it can stop the recording.
  for (MacroList* list : {library_, events_, stored_}) list->setEnabled(!locked);
  new_->setEnabled(!locked && !store_->library().full());
  add_->setEnabled(!locked && !mouse_->directory().full());
  delayModes_->setEnabled(!locked);
  delayInput_->setEnabled(!locked);
}

// Toggles recording: while a recording runs, this button stops only a whole-macro recording,
// because an insert recording is stopped from the insert panel's own record button.
void MacroPage::recordClicked() {
  hidePanels();
  if (recording_->active()) {
    if (!insertRecording_) stopRecording();
    return;
  }
  // Needs a selected record and a closed insert panel.
  if (!selectedRecord() || insert_->isVisible()) return;
  insertRecording_ = false;
  // A whole-macro recording replaces the events, so the shown lines and the list are emptied
  // before it starts.
  lines_.clear();
  events_->clear();
  showingLibrary_ = true;
  lockForRecording(true);
  record_->setCaption(qs(texts().text("Str401")));
  // The window is handed over before each start, so window-only recording filters the window the
  // page is in now.
  recording_->setWindow(window()->windowHandle());
  recording_->start(macros::MacroRecorder::replacing(delayMode()));
}

void MacroPage::insertRecordClicked() {
  if (recording_->active()) {
    if (insertRecording_) stopRecording();
    return;
  }
  const auto event = selectedEvent();
  const auto record = selectedRecord();
  if (!event || !record) return;
  // A record whose length is unknown counts as kMacroBodySize; the recorder is given one less than
  // that length.
  const auto length = store_->library().records[*record].length().value_or(macros::kMacroBodySize);
  const auto place = macros::insertPanelLayout(insert_->option()).place;
  auto recorder = macros::MacroRecorder::inserting(lines_, length - 1, *event, place, insert_->delayMode());
  // The recorder can refuse to insert here, and then nothing starts.
  if (!recorder) return;
  insertRecording_ = true;
  // Only the event list is locked, so the insert panel's OK and Cancel still work once recording
  // stops.
  events_->setEnabled(false);
  insert_->setRecording(true);
  insert_->recordButton()->setCaption(qs(texts().text("Str401")));
  recording_->setWindow(window()->windowHandle());
  recording_->start(std::move(*recorder));
}

void MacroPage::recordedLinesChanged() {
  // Each change copies all the recorder's lines and redraws them, selecting the recorder's current
  // event.
  lines_ = recording_->recorder().lines();
  showLines(recording_->recorder().selectedEvent());
}

// Also where a recording that used up its budget ends, exactly as after "Stop".
void MacroPage::stopRecording() {
  // This guard makes a second call harmless, for example a "Stop" arriving after a full signal.
  if (!recording_->active()) return;
  recording_->stop();
  // The lines are read after stop, so the last recorded events are kept.
  lines_ = recording_->recorder().lines();
  if (insertRecording_) {
    // The insert panel's OK commits the lines, its Cancel drops them.
    insertRecording_ = false;
    insert_->setRecording(false);
    insert_->recordButton()->setCaption(qs(texts().text("Str400")));
    events_->setEnabled(true);
    showLines(recording_->recorder().selectedEvent());
    return;
  }
  record_->setCaption(qs(texts().text("Str400")));
  lockForRecording(false);
  // A whole-macro recording is committed at once and written to the library file.
  commit(recording_->recorder().selectedEvent());
}

}  // namespace qmtr::gui
