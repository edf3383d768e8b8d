#pragma once
// Page 4, the macro page: the PC macro library, the events of the macro
// shown, the macros stored in the mouse, recording, the event editor with its
// insert panel and dialogs, and "Add to Mouse". Every change to a library
// macro is encoded and written to the library file at once; the mouse is
// written only by the command that changes it.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/macros/event_lines.h"
#include "core/macros/library_file.h"
#include "core/macros/macro_codec.h"
#include "core/macros/macro_modes.h"
#include "core/macros/macro_result.h"
#include "core/macros/mouse_macros.h"
#include "gui/dialogs/key_entry_window.h"
#include "gui/pages/macro_recording.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/skin_button.h"
#include "gui/widgets/macro_command_panel.h"
#include "gui/widgets/macro_insert_panel.h"
#include "gui/widgets/macro_list.h"
#include "gui/widgets/macro_radio_group.h"

namespace qmtr::gui {

class MacroPage : public PageWidget {
  Q_OBJECT
public:
  MacroPage(PageContext& context, QWidget* parent);
  ~MacroPage() override;

  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) override;

  MacroList* libraryList() const { return library_; }
  MacroList* eventList() const { return events_; }
  MacroList* mouseList() const { return stored_; }
  SkinButton* newButton() const { return new_; }
  SkinButton* recordButton() const { return record_; }
  SkinButton* addButton() const { return add_; }
  MacroCommandPanel* libraryPanel() const { return libraryPanel_; }
  MacroCommandPanel* mousePanel() const { return mousePanel_; }
  MacroCommandPanel* eventPanel() const { return eventPanel_; }
  MacroInsertPanel* insertPanel() const { return insert_; }
  MacroRadioGroup* delayModes() const { return delayModes_; }
  MacroRadioGroup* releaseModes() const { return releaseModes_; }
  QLineEdit* delayInput() const { return delayInput_; }
  QLineEdit* stopCountInput() const { return stopCount_; }
  QLabel* sourceNote() const { return sourceNote_; }
  MacroRecording& recording() { return *recording_; }
  const macros::EventLines& lines() const { return lines_; }
  const macros::PcMacroStore& store() const { return *store_; }
  // The dialog that covers the page now, if any.
  QWidget* openDialog() const { return dialog_; }

  // The file dialogs' commands with the file already chosen.
  void importOneFrom(const QString& path);
  void importAllFrom(const QString& path);
  void exportOneTo(const QString& path);
  void exportAllTo(const QString& path);

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  const shell::LanguageTable& texts() const { return context_.languages.current(); }
  void buildModeGroup();
  void buildPanels();
  void loadLibrary();
  void show(const macros::MacroResult& result, bool reportSuccess = false);
  void hidePanels();

  // Lists
  void refreshLibraryList(std::optional<std::size_t> select);
  void refreshMouseList(std::optional<std::size_t> select);
  void libraryRowClicked(int row);
  void mouseRowClicked(int row);
  void showMacro(const macros::MacroView& view);
  void showLines(std::optional<std::size_t> selectedEvent);
  void clearEvents();
  std::optional<std::size_t> selectedRecord() const;
  std::optional<std::size_t> selectedEvent() const;

  // Modes
  void chooseDelayMode(macros::DelayModeKind kind);
  void chooseReleaseMode(macros::ReleaseKind kind);
  macros::DelayMode delayMode() const;
  macros::ReleaseMode releaseMode() const;

  // Library commands
  void newMacro();
  void renameMacro();
  void nameConfirmed(bool rename, const std::string& name);
  void deleteLibraryMacro();
  void chooseImportOne();
  void chooseImportAll();
  void chooseExportOne();
  void chooseExportAll();
  void addToMouse();
  void deleteStoredMacro();

  // Events
  void commit(std::optional<std::size_t> selectEvent);
  void deleteEvent();
  void editEvent();
  void editDone(const macros::EditResult& result);
  void openInsertPanel();
  void insertOptionChosen(int option);
  void confirmInsert();
  void cancelInsert();
  void closeInsertPanel();

  // Recording
  void recordClicked();
  void insertRecordClicked();
  void stopRecording();
  void recordedLinesChanged();
  void lockForRecording(bool locked);

  // Dialogs
  // Covers the page while `dialog` is open, and shows it.
  void coverWhile(KeyEntryWindow* dialog);

  PageContext& context_;
  std::unique_ptr<macros::PcMacroStore> store_;
  std::unique_ptr<macros::MouseMacros> mouse_;
  MacroRecording* recording_;
  bool insertRecording_ = false;

  MacroList* library_;
  MacroList* events_;
  MacroList* stored_;
  QLabel* libraryTitle_;
  QLabel* eventsTitle_;
  QLabel* storedTitle_;
  SkinButton* new_;
  SkinButton* record_;
  SkinButton* add_;
  QWidget* delayGroup_;  // `Gb_Delay`
  MacroRadioGroup* delayModes_ = nullptr;
  MacroRadioGroup* releaseModes_ = nullptr;
  QLineEdit* delayInput_ = nullptr;
  QLineEdit* stopCount_ = nullptr;
  QLabel* msLabel_ = nullptr;
  MacroCommandPanel* libraryPanel_ = nullptr;
  MacroCommandPanel* mousePanel_ = nullptr;
  MacroCommandPanel* eventPanel_ = nullptr;
  MacroInsertPanel* insert_;
  QLabel* sourceNote_;
  QPointer<QWidget> dialog_;

  macros::EventLines lines_;  // the macro shown, header first
  bool showingLibrary_ = false;  // the events are those of the selected library macro
  int insertTop_ = 0;
  int insertSelection_ = -1;

  std::shared_ptr<void> namesToken_;
  std::shared_ptr<void> refreshToken_;
};

}  // namespace qmtr::gui
