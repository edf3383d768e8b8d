#pragma once
// `TForm1`: the one frameless, skinned window. It owns the pages and the
// command buttons, drives the connection from its poll timers, and shows what
// the core decides: it holds no protocol or byte logic itself.

#include <QLabel>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <memory>

#include "core/app/mouse_session.h"
#include "core/device/status_reader.h"
#include "core/engineer/engineer_access.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "core/shell/mode_switch.h"
#include "core/shell/rolling_caption.h"
#include "gui/busy_window.h"
#include "gui/connection_indicator.h"
#include "gui/language_translator.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/window_chrome.h"

namespace qmtr::gui {

class UpdatePage;

inline constexpr auto kWindowTitle = "QMTR725x 005A Gaming Mouse v1.0";
inline constexpr int kPageCount = 7;

class MainWindow : public QWidget {
  Q_OBJECT
public:
  using LinkState = gui::LinkState;

  MainWindow(app::MouseSession& session, shell::Languages languages);
  ~MainWindow() override;

  // The first poll follows 100 ms after the window is up.
  void startDevicePolling();
  void pollDevice();  // one tick of `DevTimerFirst` / `DevTimer`

  void loadLanguage(int languageIndex);  // `LoadLanguage`
  int languageIndex() const { return languages_.languageIndex(); }
  int currentPage() const { return currentPage_; }
  QString pageFamily() const { return pageFamily_; }
  SkinButton* commandButton(const QString& family) const { return chrome_->button(family); }
  PageWidget* page(int number) const { return pages_.at(static_cast<std::size_t>(number - 1)); }
  UpdatePage* updatePage() const;
  BusyWindow* busyWindow() const { return busy_; }
  bool locked() const;
  QString languageText(std::string_view key) const;

  LinkState linkState() const;
  QLabel* connectionLabel() const { return indicator_->label(); }
  ConnectionVeil* veil() const { return indicator_->veil(); }

  // What the command buttons do (also what the tests press).
  void pageButtonClicked(const QString& family);
  void saveProfileTo(const QString& path);
  void saveProfileAs(const QString& chosen);  // the save dialog's name: ".bin" added, a replacement asked about
  void loadProfileFrom(const QString& path);
  void restoreDefaults(int n);
  // The same, behind the question that names what is replaced.
  void askRestoreDefaults(int n);
  void askLoadProfile(const QString& path);
  bool confirm(const QString& text);
  // A double-click on the logo or on the gun page's background: counts
  // towards the password, or locks the engineer extras again.
  void engineerDoubleClick(engineer::UnlockPlace place);
  const engineer::EngineerAccess& engineerAccess() const { return access_; }
  // The profiles folder of the data folder, where the profile dialogs open.
  QString profilesFolder() const;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void buildPages();
  void connectGunPage();
  void connectChrome();
  void applyLayout();
  void placeOverlays();  // the notice and the veil over the window's current size
  void showPage(int number, const QString& family);
  void refreshButtonPictures();
  void lockWindow(bool locked);
  void updateCover();
  void onLongOperation(bool started);
  void handleIdentification(const device::IdentifyResult& result);
  void onRefreshRequest(device::RefreshRequest request);
  void report(const Outcome& outcome);
  void showMessageKey(std::string_view key);
  void showNotice(const QString& text, bool error);
  void chooseSaveFile();
  void chooseLoadFile();
  void startHover(SkinButton* button);
  void endHover(SkinButton* button);
  void rollCaption();
  QString pageBackground(int page) const;
  void updateConnectionState();
  void showModePage();  // page 1 in the mode the mouse holds
  void fitToPage(int number);  // the engineer page's own size, the layout's for the others
  void applyAccess();

  app::MouseSession& session_;
  shell::Languages languages_;
  shell::LayoutSection layout_;
  std::array<PageWidget*, kPageCount> pages_{};
  fire::FireMacroTable fireMacros_;
  std::unique_ptr<PageContext> pageContext_;
  std::unique_ptr<WindowChrome> chrome_;
  BusyWindow* busy_ = nullptr;
  QWidget* cover_ = nullptr;
  QLabel* notice_ = nullptr;
  QTimer devTimerFirst_;
  QTimer devTimer_;
  QTimer noticeTimer_;
  QTimer labelRun_;
  QSystemTrayIcon* tray_ = nullptr;
  std::unique_ptr<device::StatusReader> statusReader_;
  std::shared_ptr<void> longOperationToken_;
  std::shared_ptr<void> repairNoticeToken_;
  int lockDepth_ = 0;      // short operations of this window
  bool longLock_ = false;  // a long operation, up to the re-read that follows a reconnect
  int currentPage_ = 1;
  QString pageFamily_ = QStringLiteral("Main");
  QPointer<SkinButton> hovered_;
  shell::RollingCaption rolling_;
  std::unique_ptr<LanguageTranslator> translator_;
  std::unique_ptr<shell::ProfileColour> profileColour_;
  std::unique_ptr<ConnectionIndicator> indicator_;
  bool reading_ = false;  // a whole-image read is running
  engineer::EngineerAccess access_;  // locked at every start
};

}  // namespace qmtr::gui
