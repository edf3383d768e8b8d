/*
 * Builds and drives the frameless main window. MainWindow owns the page widgets, the top bar's
 * command buttons, the connection indicator, a notice strip, a covering panel and the busy window,
 * and it resizes all of them to the page shown. Two timers call pollDevice, which reacts to the
 * mouse leaving or being identified; updateConnectionState then veils and disables the pages
 * whenever the link is not Connected. Page buttons pass a page guard and, for the three mode
 * pages, a mode write before the page is shown; file and defaults buttons confirm first and then
 * report a whole-image outcome. lockWindow calls nest: each true must be paired with a false, and
 * the cover stays up while any is outstanding or a long operation runs.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "core/image/profile_file.h"
#include "core/wholeimage/profile_transfer.h"
#include "core/wholeimage/restore.h"
#include "gui/message_dialog.h"
#include "gui/pages/engineer_page.h"
#include "gui/password_dialog.h"
#include "gui/recovery_offer.h"
#include "gui/pages/gun_page.h"
#include "gui/pages/key_page.h"
#include "gui/pages/update_page.h"
#include "gui/widgets/shared_settings.h"
#include "gui/skin.h"
#include "gui/tab_order.h"
#include "gui/window_placement.h"

namespace qmtr::gui {

namespace {

// The size asked of the main background picture, and the size fitToPage gives every page except
// the engineer page.
constexpr QSize kWindowSize(1030, 662);
// The 100 ms timer polls until a mouse is accepted or a long operation starts; the 1500 ms timer
// polls from then on.
constexpr int kFirstPollMs = 100;
constexpr int kPollMs = 1500;
// A notice stays 7 s unless a newer one restarts the timer.
constexpr int kNoticeMs = 7000;
constexpr int kRollingMs = 200;
constexpr int kCommandColumnRight = 200;  // the page and command buttons stand left of it

// Converts by explicit length, so a view that is not zero-terminated is read correctly.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The page each page button shows, and the picture it gives that page.
struct PageTarget {
  int page;
  int background;  // "L<n>_Back<k>"; 0 keeps the main background
};

// Example: "Adv" gives page 2 with background 2. "Main", "Switch", "Fixed" and any family not
// listed fall to page 1.
PageTarget targetOf(const QString& family) {
  if (family == QLatin1String("Adv")) return {2, 2};
  if (family == QLatin1String("Breath")) return {3, 3};
  if (family == QLatin1String("Macro")) return {4, 4};
  if (family == QLatin1String("Update")) return {5, 5};
  if (family == QLatin1String("Engineer")) return {7, 7};
  return {1, 1};  // Main, Switch, Fixed: the key page in office, game or third mode
}

// Office gives "Main", so each mode maps to the family of its page button.
QString familyOfMode(shell::MouseMode mode) {
  switch (mode) {
    case shell::MouseMode::Game: return QStringLiteral("Switch");
    case shell::MouseMode::Third: return QStringLiteral("Fixed");
    case shell::MouseMode::Office: break;
  }
  return QStringLiteral("Main");
}

// Whole-image writes: never reachable by a focus the user cannot see.
bool overwritesTheMouse(const QString& family) {
  return family.startsWith(QLatin1String("Confirm")) || family == QLatin1String("Load");
}

// Example: 0x46d gives "046D", padded to four digits and upper-cased.
QString hex4(std::uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

bool isModeFamily(const QString& family) {
  return family == QLatin1String("Main") || family == QLatin1String("Switch") ||
         family == QLatin1String("Fixed");
}

}  // namespace

MainWindow::MainWindow(app::MouseSession& session, shell::Languages languages)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window),
      session_(session),
      languages_(std::move(languages)) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setAttribute(Qt::WA_TranslucentBackground);
  // Clicks on the background take the keyboard away from every command.
  setFocusPolicy(Qt::ClickFocus);
  // Installed before any page is built, so tr() calls made while the pages are constructed already
  // pass through it.
  translator_ = std::make_unique<LanguageTranslator>(languages_);
  QCoreApplication::installTranslator(translator_.get());
  profileColour_ = std::make_unique<shell::ProfileColour>(session_.connection());
  // Language 1's layout is the starting point. When it cannot be loaded, a default-constructed
  // section is used.
  layout_ = shell::LayoutSection::loadForLanguage(1).value_or(shell::LayoutSection{});
  const QPixmap background = Skin::picture(QStringLiteral("L1_BackGround"), kWindowSize);
  // The window takes the picture's actual size, which may differ from kWindowSize.
  setFixedSize(background.size());

  // Pages are created before the chrome, indicator, notice and cover. Qt stacks later children
  // above earlier ones, so all of these start out above the pages.
  buildPages();
  chrome_ = std::make_unique<WindowChrome>(this);
  connectChrome();

  indicator_ = std::make_unique<ConnectionIndicator>(this);

  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("lbl_Notice"));
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
  notice_->hide();
  noticeTimer_.setSingleShot(true);
  connect(&noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);

  // The covering panel: while it is up no click or key reaches the pages.
  cover_ = new QWidget(this);
  cover_->setObjectName(QStringLiteral("Disable_All_1"));
  // The cover takes the full window rect here; updateCover repeats this whenever the window is
  // resized.
  cover_->setGeometry(rect());
  cover_->setAttribute(Qt::WA_NoSystemBackground);
  cover_->hide();

  busy_ = new BusyWindow(this);
  // The transport shows this busy window during transfers. The destructor detaches it again.
  session_.transport().setBusyIndicator(busy_);
  // onLongOperation runs with true at the start and false at the end of each long operation.
  longOperationToken_ = session_.connection().longOperation().subscribe(
      [this](bool started) { onLongOperation(started); });
  // Each repair the connection sends is shown as an error-styled notice.
  repairNoticeToken_ = session_.connection().repairSent().subscribe(
      [this](const device::RepairNotice& notice) { showNotice(qs(device::describe(notice)), true); });

  devTimerFirst_.setObjectName(QStringLiteral("DevTimerFirst"));
  devTimerFirst_.setInterval(kFirstPollMs);
  devTimer_.setObjectName(QStringLiteral("DevTimer"));
  devTimer_.setInterval(kPollMs);
  // Both timers drive the same pollDevice; only their intervals differ.
  connect(&devTimerFirst_, &QTimer::timeout, this, &MainWindow::pollDevice);
  connect(&devTimer_, &QTimer::timeout, this, &MainWindow::pollDevice);
  labelRun_.setObjectName(QStringLiteral("LabelRun"));
  labelRun_.setInterval(kRollingMs);
  connect(&labelRun_, &QTimer::timeout, this, &MainWindow::rollCaption);

  // tray_ stays null when no system tray exists, which closeEvent checks before hiding it.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(QIcon(Skin::picture(QStringLiteral("AppIcon"), QSize(64, 64))), this);
    tray_->setToolTip(windowTitle());
    tray_->show();
  }
  setWindowIcon(QIcon(Skin::picture(QStringLiteral("AppIcon"), QSize(64, 64))));

  // The language and layout are applied before the first showPage, so page 1 opens fully laid out.
  loadLanguage(1);
  session_.connection().showOfflineImage();
  showPage(1, QStringLiteral("Main"));
  updateConnectionState();
  // The window is placed within the primary screen's available area. Without a primary screen, it
  // keeps Qt's default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(placeOnScreen(size(), screen->availableGeometry()));
  }

  // The status reader posts to this thread; only this thread talks to the mouse.
  statusReader_ = std::make_unique<device::StatusReader>(
      session_.transport(), [this](device::RefreshRequest request) {
        // The request is copied into a queued call with this window as context, so
        // onRefreshRequest runs later from this window's event loop.
        QMetaObject::invokeMethod(this, [this, request] { onRefreshRequest(request); },
                                  Qt::QueuedConnection);
      });
  // Started last, after every member its callback can reach has been built.
  statusReader_->start();
}

MainWindow::~MainWindow() {
  // The reader is stopped first, so it is gone before the translator and busy window are detached
  // and before the members are destroyed.
  statusReader_.reset();
  QCoreApplication::removeTranslator(translator_.get());
  session_.transport().setBusyIndicator(nullptr);
}

void MainWindow::buildPages() {
  // A file the table refuses is left alone; the window says why its fire macros are missing.
  if (auto outcome = fireMacros_.load(session_.dataFolder() / fire::kFireMacroFileName); !outcome.ok()) {
    // Queued so the message box appears once the event loop runs, not in the middle of
    // construction.
    QMetaObject::invokeMethod(this, [this, outcome] { report(outcome); }, Qt::QueuedConnection);
  }
  // Every page reports, shows message keys, locks the window and asks questions through these
  // callbacks into this window.
  pageContext_ = std::unique_ptr<PageContext>(new PageContext{
      session_, languages_, layout_, [this](const Outcome& o) { report(o); },
      [this](std::string_view key) { showMessageKey(key); }, [this](bool on) { lockWindow(on); },
      [this](const QString& question) { return confirm(question); }, fireMacros_});
  for (int number = 1; number <= kPageCount; ++number) {
    const PageMaker maker = pageMaker(number);
    // A number with no maker gets a plain PageWidget, so every slot of pages_ is filled.
    PageWidget* page = maker != nullptr ? maker(*pageContext_, this) : new PageWidget(number, this);
    page->setGeometry(rect());
    // Only page 1 is visible at first.
    page->setVisible(number == 1);
    pages_[static_cast<std::size_t>(number - 1)] = page;
    connect(page, &PageWidget::logoDoubleClicked, this, [this] { engineerDoubleClick(engineer::UnlockPlace::Logo); });
    // Only page 6's background double-click counts, as the gun-page unlock place; every page's
    // logo counts as the logo place.
    if (number == 6) {
      connect(page, &PageWidget::backgroundDoubleClicked, this,
              [this] { engineerDoubleClick(engineer::UnlockPlace::GunPage); });
    }
  }
  connectGunPage();
}

void MainWindow::connectGunPage() {
  // When either page is not of the expected type, no connection is made.
  auto* keys = qobject_cast<KeyPage*>(page(1));
  auto* guns = qobject_cast<GunPage*>(page(6));
  if (keys == nullptr || guns == nullptr) return;
  // The key menu's gun-preset row opens the gun page for its button; Confirm
  // and Cancel come back to the key page as it was.
  connect(keys, &KeyPage::gunPageRequested, this, [this, keys, guns](int button) {
    // Paired with the unlock below. A failed read is reported, but the gun page still opens with
    // what the image holds.
    lockWindow(true);
    const auto read = session_.connection().readUserSection();
    if (!read) report(linkOutcome(read, tr("The profile settings")));
    // The profile comes through a callback, so the gun page asks the key page each time it needs
    // the profile instead of keeping one value.
    guns->openFor(button, [keys] { return keys->shownProfile(); });
    guns->selectGun(1);
    showPage(6, pageFamily_);
    lockWindow(false);
  });
  // Page 6 was shown with pageFamily_ unchanged, so this returns to the key page in the mode it
  // showed before.
  connect(guns, &GunPage::finished, this, [this] { showPage(1, pageFamily_); });
}

void MainWindow::connectChrome() {
  // The family is the chrome's key for each button and decides what its click does.
  for (auto it = chrome_->buttons().cbegin(); it != chrome_->buttons().cend(); ++it) {
    const QString family = it.key();
    SkinButton* button = it.value();
    if (overwritesTheMouse(family)) button->setFocusPolicy(Qt::NoFocus);
    connect(button, &SkinButton::hoverStarted, this, [this, button] { startHover(button); });
    connect(button, &SkinButton::hoverEnded, this, [this, button] { endHover(button); });
    connect(button, &SkinButton::clicked, this, [this, family] {
      // Any click stops the rolling caption first.
      labelRun_.stop();
      if (family == QLatin1String("Exit")) {
        close();
      } else if (family == QLatin1String("Mini")) {
        showMinimized();
      } else if (family.startsWith(QLatin1String("Lang"))) {
        // Example: "Lang3" ends in 3, so it loads language 3.
        loadLanguage(family.back().digitValue());
      } else if (family == QLatin1String("Save")) {
        chooseSaveFile();
      } else if (family == QLatin1String("Load")) {
        chooseLoadFile();
      } else if (family.startsWith(QLatin1String("Confirm"))) {
        // Example: "Confirm2" asks about restoring default set 2.
        askRestoreDefaults(family.back().digitValue());
      } else {
        // Every other family is a page button.
        pageButtonClicked(family);
      }
    });
  }
}

UpdatePage* MainWindow::updatePage() const { return qobject_cast<UpdatePage*>(page(5)); }

QString MainWindow::languageText(std::string_view key) const { return qs(languages_.languageText(key)); }

void MainWindow::loadLanguage(int languageIndex) {
  const auto* table = languages_.loadLanguage(languageIndex);
  // An index with no table changes nothing, and the window is never locked for it.
  if (table == nullptr) return;
  lockWindow(true);
  // The current layout is kept when the new language has none of its own.
  if (auto layout = shell::LayoutSection::loadForLanguage(languageIndex)) layout_ = std::move(*layout);
  translator_->follow(languageIndex);
  applyLayout();
  QGuiApplication::setApplicationDisplayName(qs(table->title()));
  // The current page is shown again, so its background picks up the new language's "L<n>_" prefix.
  showPage(currentPage_, pageFamily_);
  updateConnectionState();
  lockWindow(false);
}

void MainWindow::applyLayout() {
  const auto& texts = languages_.current();
  chrome_->apply(layout_, texts);
  for (PageWidget* each : pages_) each->applyLanguage(layout_, texts);
  QFont noticeFont(qs(texts.fontName()));
  noticeFont.setPointSize(10);
  notice_->setFont(noticeFont);
  placeOverlays();
  // Tab order is rebuilt after the layout has moved the widgets.
  orderTabsByReading(this, kCommandColumnRight);
  refreshButtonPictures();
}

void MainWindow::placeOverlays() {
  // Default notice strip; showNotice resizes it to fit its text.
  notice_->setGeometry(200, height() - 58, width() - 240, 36);
  indicator_->placeVeil(rect(), QRect(kCommandColumnRight, 70, width() - kCommandColumnRight - 20, height() - 140));
}

QString MainWindow::pageBackground(int page) const {
  // Example: language 2, page 3 gives "L2_Back3". Page 7 with no "L2_Back7" picture gives
  // "L2_BackGround".
  const QString prefix = QStringLiteral("L%1_").arg(languageIndex());
  // Pages 1-5 have their own pictures (the key page's carries the mouse
  // drawing, offline too); a later page without one uses the plain frame.
  const QString own = prefix + QStringLiteral("Back%1").arg(page);
  if (page > 5 && !Skin::has(own)) return prefix + QStringLiteral("BackGround");
  return own;
}

void MainWindow::showPage(int number, const QString& family) {
  currentPage_ = number;
  pageFamily_ = family;
  // The highlighted mode is always the one whose buttons the page shows.
  if (number == 1 && isModeFamily(family)) page(1)->opened(family);
  // The window is resized before pages are switched, so the shown page already has the new
  // geometry.
  fitToPage(number);
  for (int i = 1; i <= kPageCount; ++i) page(i)->setVisible(i == number);
  page(number)->setBackground(pageBackground(number));
  // Lowered so the chrome, indicator, notice and cover stay above it.
  page(number)->lower();
  refreshButtonPictures();
}

void MainWindow::fitToPage(int number) {
  // Page 7 takes the engineer page's own size, and every other page takes kWindowSize. An
  // unchanged size returns at once.
  const QSize wanted = number == 7 ? EngineerPage::kPageSize : kWindowSize;
  if (size() == wanted) return;
  setFixedSize(wanted);
  for (PageWidget* each : pages_) each->setGeometry(rect());
  // The top bar's buttons keep to the right edge; the notice, veil and cover span the new size.
  chrome_->apply(layout_, languages_.current());
  placeOverlays();
  // The cover and indicator are laid out again for the new size.
  updateCover();
  updateConnectionState();
}

void MainWindow::engineerDoubleClick(engineer::UnlockPlace place) {
  // doubleClick decides whether and when the password dialog is shown; the dialog is only reached
  // through this callback.
  access_.doubleClick(place, [this]() -> std::optional<std::string> {
    DialogCaptions captions;
    captions.fontName = qs(languages_.current().fontName());
    captions.ok = languageText("Str420");
    captions.cancel = languageText("Str422");
    return PasswordDialog::ask(this, captions);
  });
  // Access is applied after every double-click, whatever its result.
  applyAccess();
}

void MainWindow::applyAccess() {
  if (auto* engineerPage = qobject_cast<EngineerPage*>(page(7))) engineerPage->applyAccess(access_.view());
  chrome_->showEngineerButton(access_.unlocked());
  // Locked again on the engineer page: back to the page the mouse's mode shows.
  if (!access_.unlocked() && currentPage_ == 7) showPage(1, familyOfMode(shell::modeOf(session_.image())));
}

void MainWindow::refreshButtonPictures() {
  // Example: in language 2, the "Lang2" button is drawn as chosen, along with the current page
  // family.
  chrome_->refreshButtonPictures(pageFamily_, QStringLiteral("Lang%1").arg(languageIndex()));
}

void MainWindow::pageButtonClicked(const QString& family) {
  auto& connection = session_.connection();
  const bool modePage = isModeFamily(family);
  // NoDevice tells the user there is no mouse, Ignore drops the click silently, and only Switch
  // goes on.
  switch (shell::pageGuard(connection.isOpen(), connection.offlineView(), connection.suppressEdits(), modePage)) {
    case shell::PageGuard::NoDevice:
      showMessageKey("Str022");
      return;
    case shell::PageGuard::Ignore:
      return;
    case shell::PageGuard::Switch:
      break;
  }
  // Paired with the unlocks at both exits below, on the failure path and after the page is shown.
  lockWindow(true);
  if (modePage) {
    // Main, Switch and Fixed stand for office, game and third mode.
    const auto mode = family == QLatin1String("Main")     ? shell::MouseMode::Office
                      : family == QLatin1String("Switch") ? shell::MouseMode::Game
                                                          : shell::MouseMode::Third;
    const auto inputs = shell::currentModeSwitchInputs(session_.image(), mode, profileColour_->entry(),
                                                       session_.general().buttonEffect,
                                                       session_.general().gunDisplay);
    const auto result = shell::switchMode(connection, inputs);
    if (!result) {
      showNotice(tr("The mode was not written to the mouse: %1").arg(programText(result.message())), true);
      lockWindow(false);
      // What the mouse holds decides what is shown.
      if (result.error() == device::LinkError::NotOpen || result.error() == device::LinkError::SendFailed) {
        // Only a link that is not open or a failed send polls at once; other errors wait for the
        // timer.
        pollDevice();
      }
      // Runs after the unlock, so the page is reshown from the mouse's current mode.
      showModePage();
      return;
    }
  }
  const auto target = targetOf(family);
  // Page 1 is opened inside showPage, so only other pages are opened here.
  if (target.page != 1) page(target.page)->opened(family);
  showPage(target.page, family);
  lockWindow(false);
}

// Only the fast timer starts here. The slow one takes over after acceptance or a long operation.
void MainWindow::startDevicePolling() { devTimerFirst_.start(); }

// The window is locked while any lock is open or a long operation holds it.
bool MainWindow::locked() const { return lockDepth_ > 0 || longLock_; }

void MainWindow::lockWindow(bool locked) {
  // Clamped at 0: an unmatched false at depth 0 stays 0 instead of going negative.
  lockDepth_ = std::max(0, lockDepth_ + (locked ? 1 : -1));
  updateCover();
}

void MainWindow::updateCover() {
  cover_->setGeometry(rect());
  cover_->setVisible(locked());
  // Raised so the cover sits above the pages, chrome and overlays.
  if (locked()) cover_->raise();
}

void MainWindow::onLongOperation(bool started) {
  // reading_ makes linkState report Reading for as long as the operation runs.
  reading_ = started;
  updateConnectionState();
  if (started) {
    // Fast polling stops; pollDevice also returns early while the busy window is active.
    devTimerFirst_.stop();
    longLock_ = true;
    updateCover();
    busy_->hold(true);
    return;
  }
  busy_->hold(false);
  // After a reconnect the window stays covered until the mouse is read again.
  longLock_ = session_.connection().awaitingReread();
  updateCover();
  // Polling resumes at the slow rate unless the fast timer has been started again meanwhile.
  if (!devTimerFirst_.isActive()) devTimer_.start();
  updateConnectionState();
}

void MainWindow::pollDevice() {
  // A poll never starts inside a transfer (the busy window pumps events); an
  // open dialog does not stop it: a mouse unplugged meanwhile is noticed.
  if (busy_->active()) return;
  auto& connection = session_.connection();
  // Remembered before polling, so the disconnect notice appears only when a mouse was open until
  // now.
  const bool wasOpen = connection.isOpen();
  const auto result = connection.poll();
  if (result.event == device::PollEvent::MouseRemoved) {
    labelRun_.stop();
    // The long lock is dropped on removal, so the window is not left covered waiting for a reread
    // that cannot come.
    longLock_ = false;
    updateCover();
    if (wasOpen) showNotice(tr("The mouse was disconnected."), true);
    showModePage();
    updateConnectionState();
    return;
  }
  if (result.identification) handleIdentification(*result.identification);
  updateConnectionState();
}

MainWindow::LinkState MainWindow::linkState() const {
  const auto& connection = session_.connection();
  // Checked in this order: not open gives NoMouse, reading or awaiting a reread gives Reading, and
  // a read online image gives Connected. Anything else, such as the offline view, gives NoMouse.
  if (!connection.isOpen()) return LinkState::NoMouse;
  if (reading_ || connection.awaitingReread()) return LinkState::Reading;
  return connection.imageRead() && !connection.offlineView() ? LinkState::Connected : LinkState::NoMouse;
}

void MainWindow::updateConnectionState() {
  const auto state = linkState();
  // The first id pair is shown as "VVVV:PPPP". For example, vendor 0x1234 and product 0xabcd give
  // "1234:ABCD".
  const auto pair = session_.connection().config().deviceIdTable[0];
  const SkinButton* firstTop = chrome_->button(QStringLiteral("Lang1"));
  // The indicator ends at the Lang1 button, or 240 px from the right edge when that button is
  // hidden.
  const int rightEdge = firstTop != nullptr && firstTop->isVisible() ? firstTop->x() : width() - 240;
  const auto& holder = session_.connection().openError().holder;
  indicator_->show(state, hex4(pair.vendorId) + QLatin1Char(':') + hex4(pair.productId), notice_->font(), rightEdge,
                   holder ? QString::fromStdString(*holder) : QString());
  indicator_->label()->raise();
  const bool veiled = state != LinkState::Connected;
  for (PageWidget* each : pages_) each->setEnabled(!veiled);
  // Raise order sets stacking, last on top: veil, command buttons, indicator label, notice, then
  // the cover when locked.
  if (veiled) {
    veil()->raise();
    for (SkinButton* button : chrome_->buttons()) button->raise();
    indicator_->label()->raise();
    notice_->raise();
    if (locked()) cover_->raise();
  }
}

void MainWindow::showModePage() {
  const auto family = familyOfMode(shell::modeOf(session_.image()));
  // The mouse's mode page is shown only when page 1 is already up or nothing has been read yet;
  // any other page keeps its place.
  if (currentPage_ == 1 || !session_.connection().imageRead()) {
    showPage(1, family);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // No command holds the keyboard at the start.
  setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::handleIdentification(const device::IdentifyResult& result) {
  auto& connection = session_.connection();
  using device::Identification;
  switch (result.outcome) {
    case Identification::Accepted:
      // Accepted but unread: a notice, and the fast timer keeps trying.
      if (result.read && !result.read->link) {
        showNotice(tr("The mouse could not be read (%1); trying again.").arg(programText(result.read->link.message())),
                   true);
        return;
      }
      // The mouse is read, so polling slows to the 1500 ms rate.
      devTimerFirst_.stop();
      devTimer_.start();
      showPage(1, familyOfMode(shell::modeOf(connection.image())));
      return;
    case Identification::WrongType:
      showMessageKey("Str102");
      showModePage();
      return;
    case Identification::IdentityRefused: {
      // Both timers stop while the recovery offer and its dialogs are up. The slow one restarts
      // when they close, so identification is not repeated meanwhile.
      devTimerFirst_.stop();
      devTimer_.stop();
      const RecoveryTexts texts{
          languageText("Str107"),
          tr("A write that stopped part-way can leave the mouse like this. Write back the backup %1 (kept in %2)? "
             "What the mouse holds now is kept as another backup first.")};
      // An outcome means a write-back was attempted and is reported. Otherwise the refusal text is
      // shown, through the test hook when one is set.
      if (const auto recovered =
              offerRecovery(session_, texts, [this](const QString& question) { return confirm(question); })) {
        showNotice(programText(recovered->message), !recovered->ok());
      } else if (MessageDialog::testHook()) {
        MessageDialog::testHook()(languageText("Str107"));
      } else {
        QMessageBox::information(this, QString(), languageText("Str107"));
      }
      devTimer_.start();
      return;
    }
    case Identification::TransferFailed:
      showNotice(tr("The mouse did not answer its identification; trying again."), true);
      return;
    // These cases keep polling without a word.
    case Identification::NoAnswer:
    case Identification::NoSignature:
    case Identification::UnknownInterface:
      return;
  }
}

void MainWindow::onRefreshRequest(device::RefreshRequest request) {
  auto& connection = session_.connection();
  // Requests are dropped during transfers and before any image is read.
  if (busy_->active() || !connection.imageRead()) return;
  if (request == device::RefreshRequest::DpiLevel) {
    const auto result = connection.readCurrentDpiLevel();
    if (!result) showNotice(tr("The DPI level could not be read: %1").arg(programText(result.message())), true);
    return;
  }
  const auto result = connection.readActiveProfile();
  if (!result) {
    showNotice(tr("The profile could not be read: %1").arg(programText(result.message())), true);
    return;
  }
  // Page 1 is reshown, so a profile the mouse switched to itself becomes visible.
  if (currentPage_ == 1) showPage(1, familyOfMode(shell::modeOf(connection.image())));
}

void MainWindow::report(const Outcome& outcome) {
  // Success shows its message, if it has one, as a neutral notice; an empty message shows nothing.
  if (outcome.ok()) {
    if (!outcome.message.empty()) showNotice(programText(outcome.message), false);
    return;
  }
  // A missing mouse gets the no-device message, and any other failure gets a modal dialog.
  if (outcome.kind == OutcomeKind::NoMouse) {
    showMessageKey("Str022");
    return;
  }
  MessageDialog::inform(this, programText(outcome.message), qs(languages_.current().fontName()),
                        languageText("Str420"));
  // A transfer that failed may mean the mouse is gone: find out now, not at
  // the next poll, so the window never looks connected without a mouse.
  if (outcome.kind == OutcomeKind::TransferFailed) QTimer::singleShot(0, this, &MainWindow::pollDevice);
}

bool MainWindow::confirm(const QString& text) {
  DialogCaptions captions;
  captions.fontName = qs(languages_.current().fontName());
  captions.ok = languageText("Str420");
  captions.cancel = languageText("Str422");
  // The buttons are captioned in the chosen language.
  return MessageDialog::confirm(this, text, captions);
}

void MainWindow::showMessageKey(std::string_view key) {
  MessageDialog::inform(this, languageText(key), qs(languages_.current().fontName()), languageText("Str420"));
}

void MainWindow::showNotice(const QString& text, bool error) {
  notice_->setText(text);
  notice_->setStyleSheet(
      error ? QStringLiteral("background: rgba(127, 29, 29, 230); color: #fee2e2; border: 1px solid #f87171; "
                             "border-radius: 6px; padding: 4px 10px;")
            : QStringLiteral("background: rgba(15, 23, 42, 235); color: #e2e8f0; border: 1px solid #38bdf8; "
                             "border-radius: 6px; padding: 4px 10px;"));
  // As tall as its text: a backup path must never be cut off.
  const int noticeWidth = width() - 240;
  // Example: text needing 60 px gives 72; text needing 20 px gives 32, raised to the 36 px
  // minimum.
  const int noticeHeight = std::max(36, notice_->heightForWidth(noticeWidth) + 12);  // the padding and border of its style
  // The bottom edge stays 22 px above the window's bottom, so a taller notice grows upward.
  notice_->setGeometry(200, height() - 22 - noticeHeight, noticeWidth, noticeHeight);
  notice_->show();
  notice_->raise();
  // Restarting the timer gives each new notice its full 7 s.
  noticeTimer_.start(kNoticeMs);
}

QString MainWindow::profilesFolder() const {
  const QString folder = QString::fromStdString((session_.dataFolder() / "profiles").string());
  // Created on every call, so the dialog opens in an existing folder.
  QDir().mkpath(folder);
  return folder;
}

void MainWindow::chooseSaveFile() {
  // Nothing is saved without an open mouse.
  if (!session_.connection().isOpen()) return showMessageKey("Str022");
  QFileDialog dialog(this, QString(), profilesFolder(), tr("Profile (*.bin)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // We ask about replacing ourselves, after ".bin" is added.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // A cancelled dialog or empty selection saves nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  saveProfileAs(dialog.selectedFiles().constFirst());
}

void MainWindow::saveProfileAs(const QString& chosen) {
  // The name the file gets (".bin" added unless it ends so, in any case) is
  // the one whose replacement is asked about.
  QString path = chosen;
  // Example: "mine" becomes "mine.bin", while "MINE.BIN" is kept as is.
  if (!path.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) path += QLatin1String(".bin");
  if (QFileInfo::exists(path) && !confirm(tr("%1 already exists. Replace it?").arg(QDir::toNativeSeparators(path)))) {
    return;
  }
  saveProfileTo(path);
}

void MainWindow::saveProfileTo(const QString& path) {
  // The current page is reshown after the save, so it shows the image as the save left it.
  report(wholeimage::SaveProfile(session_.connection(), path.toStdString()));
  showPage(currentPage_, pageFamily_);
}

void MainWindow::chooseLoadFile() {
  if (!session_.connection().isOpen()) return showMessageKey("Str022");
  QFileDialog dialog(this, QString(), profilesFolder(), tr("Profile (*.bin)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The backups kept before whole-image writes are one click away.
  auto urls = dialog.sidebarUrls();
  // The backup folder is added to the dialog's sidebar.
  urls << QUrl::fromLocalFile(QString::fromStdString(session_.backups().folder().string()));
  dialog.setSidebarUrls(urls);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    askLoadProfile(dialog.selectedFiles().constFirst());
  }
}

void MainWindow::askLoadProfile(const QString& path) {
  const QString question = tr("Load the profile %1? Every setting of the mouse is replaced by the file's. A backup "
                              "of the mouse's current settings is kept first.")
                               .arg(QFileInfo(path).fileName());
  if (confirm(question)) loadProfileFrom(path);
}

void MainWindow::askRestoreDefaults(int n) {
  if (!session_.connection().isOpen()) return showMessageKey("Str022");
  const SkinButton* button = commandButton(QStringLiteral("Confirm%1").arg(n));
  const QString name = button != nullptr ? button->caption() : QString::number(n);
  const QString question = tr("Restore \"%1\"? Every setting of the mouse is replaced by the built-in defaults. A "
                              "backup of the mouse's current settings is kept first.")
                               .arg(name);
  if (confirm(question)) restoreDefaults(n);
}

void MainWindow::loadProfileFrom(const QString& path) {
  // Plausible unless the user insists below.
  auto check = wholeimage::LoadCheck::Plausible;
  // A file the mouse would refuse itself with is written only when the user,
  // told why, insists; unreadable files are left to LoadProfile to report.
  const auto file = image::readProfileFile(path.toStdString());
  // An unreadable file skips these checks; LoadProfile reports it instead.
  if (file.outcome.ok()) {
    const auto problems = image::imageProblems(file.image, session_.connection().imageExpectations());
    if (!problems.empty()) {
      QStringList reasons;
      for (const auto& problem : problems) reasons << programText(problem);
      const QString question = tr("%1 is not a profile this mouse can take: %2. Written anyway, it can leave the "
                                  "mouse refusing itself until a backup is written back. Load it anyway?")
                                   .arg(QFileInfo(path).fileName(), reasons.join(QStringLiteral("; ")));
      if (!confirm(question)) return;
      // Force only after the user has seen every reason and agreed.
      check = wholeimage::LoadCheck::Force;
    }
  }
  report(wholeimage::LoadProfile(session_.connection(), session_.backups(), path.toStdString(), check));
}

void MainWindow::restoreDefaults(int n) {
  if (!session_.connection().isOpen()) return showMessageKey("Str022");
  // Page 1 in office mode is shown before the defaults are written.
  showPage(1, QStringLiteral("Main"));
  report(wholeimage::restoreDefaultImage(session_.connection(), session_.backups(), n));
}

void MainWindow::startHover(SkinButton* button) {
  hovered_ = button;
  // Rolling starts from the current caption. The timer runs only when rolling is switched on, the
  // button is enabled and the caption is not empty.
  rolling_.start(button->caption().toStdString());
  if (session_.general().textRolling && button->isEnabled() && !button->caption().isEmpty()) labelRun_.start();
}

void MainWindow::endHover(SkinButton* button) {
  labelRun_.stop();
  // The original caption is put back only for the same button, and only when rolling had one to
  // keep.
  if (hovered_ == button && !rolling_.original().empty()) button->setCaption(qs(rolling_.original()));
  hovered_ = nullptr;
  refreshButtonPictures();
}

void MainWindow::rollCaption() {
  // With no hovered button, the timer stops itself.
  if (hovered_ == nullptr) return labelRun_.stop();
  hovered_->setCaption(qs(rolling_.tick()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Shutdown order: timers, then the status reader, then the link, so nothing talks to the mouse
  // after it is closed.
  devTimerFirst_.stop();
  devTimer_.stop();
  statusReader_.reset();
  session_.connection().transport().closeLink();
  if (tray_ != nullptr) tray_->hide();
  busy_->close();
  event->accept();
}

}  // namespace qmtr::gui
