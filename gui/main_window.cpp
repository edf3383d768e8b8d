#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "core/image/profile_file.h"
#include "core/image/restore.h"
#include "gui/message_dialog.h"
#include "gui/recovery_offer.h"
#include "gui/pages/update_page.h"
#include "gui/skin.h"

namespace qmtr::gui {

namespace {

constexpr QSize kWindowSize(1030, 662);
constexpr int kFirstPollMs = 100;
constexpr int kPollMs = 1500;
constexpr int kNoticeMs = 7000;
constexpr int kRollingMs = 200;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The page each page button shows, and the picture it gives that page.
struct PageTarget {
  int page;
  int background;  // "L<n>_Back<k>"; 0 keeps the main background
};

PageTarget targetOf(const QString& family) {
  if (family == QLatin1String("Adv")) return {2, 2};
  if (family == QLatin1String("Breath")) return {3, 3};
  if (family == QLatin1String("Macro")) return {4, 4};
  if (family == QLatin1String("Update")) return {5, 5};
  return {1, 1};  // Main, Switch, Fixed: the key page in office, game or third mode
}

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
  layout_ = shell::LayoutSection::loadForLanguage(1).value_or(shell::LayoutSection{});
  const QPixmap background = Skin::picture(QStringLiteral("L1_BackGround"), kWindowSize);
  setFixedSize(background.size());

  buildPages();
  chrome_ = std::make_unique<WindowChrome>(this);
  connectChrome();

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
  cover_->setGeometry(rect());
  cover_->setAttribute(Qt::WA_NoSystemBackground);
  cover_->hide();

  busy_ = new BusyWindow(this);
  session_.transport().setBusyIndicator(busy_);
  longOperationToken_ = session_.connection().longOperation().subscribe(
      [this](bool started) { onLongOperation(started); });
  repairNoticeToken_ = session_.connection().repairSent().subscribe(
      [this](const device::RepairNotice& notice) { showNotice(qs(device::describe(notice)), true); });

  devTimerFirst_.setObjectName(QStringLiteral("DevTimerFirst"));
  devTimerFirst_.setInterval(kFirstPollMs);
  devTimer_.setObjectName(QStringLiteral("DevTimer"));
  devTimer_.setInterval(kPollMs);
  connect(&devTimerFirst_, &QTimer::timeout, this, &MainWindow::pollDevice);
  connect(&devTimer_, &QTimer::timeout, this, &MainWindow::pollDevice);
  labelRun_.setObjectName(QStringLiteral("LabelRun"));
  labelRun_.setInterval(kRollingMs);
  connect(&labelRun_, &QTimer::timeout, this, &MainWindow::rollCaption);

  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(QIcon(Skin::picture(QStringLiteral("AppIcon"), QSize(64, 64))), this);
    tray_->setToolTip(windowTitle());
    tray_->show();
  }
  setWindowIcon(QIcon(Skin::picture(QStringLiteral("AppIcon"), QSize(64, 64))));

  loadLanguage(1);
  session_.connection().RefreshErrorAP();
  showPage(1, QStringLiteral("Main"));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }

  // The status reader posts to this thread; only this thread talks to the mouse.
  statusReader_ = std::make_unique<device::StatusReader>(
      session_.transport(), [this](device::RefreshRequest request) {
        QMetaObject::invokeMethod(this, [this, request] { onRefreshRequest(request); },
                                  Qt::QueuedConnection);
      });
  statusReader_->start();
}

MainWindow::~MainWindow() {
  statusReader_.reset();
  session_.transport().setBusyIndicator(nullptr);
}

void MainWindow::buildPages() {
  pageContext_ = std::unique_ptr<PageContext>(new PageContext{
      session_, languages_, layout_, [this](const Outcome& o) { report(o); },
      [this](std::string_view key) { showMessageKey(key); }, [this](bool on) { lockWindow(on); }});
  for (int number = 1; number <= kPageCount; ++number) {
    const PageMaker maker = pageMaker(number);
    PageWidget* page = maker != nullptr ? maker(*pageContext_, this) : new PageWidget(number, this);
    page->setGeometry(rect());
    page->setVisible(number == 1);
    pages_[static_cast<std::size_t>(number - 1)] = page;
  }
}

void MainWindow::connectChrome() {
  for (auto it = chrome_->buttons().cbegin(); it != chrome_->buttons().cend(); ++it) {
    const QString family = it.key();
    SkinButton* button = it.value();
    connect(button, &SkinButton::hoverStarted, this, [this, button] { startHover(button); });
    connect(button, &SkinButton::hoverEnded, this, [this, button] { endHover(button); });
    connect(button, &SkinButton::clicked, this, [this, family] {
      labelRun_.stop();
      if (family == QLatin1String("Exit")) {
        close();
      } else if (family == QLatin1String("Mini")) {
        showMinimized();
      } else if (family.startsWith(QLatin1String("Lang"))) {
        loadLanguage(family.back().digitValue());
      } else if (family == QLatin1String("Save")) {
        chooseSaveFile();
      } else if (family == QLatin1String("Load")) {
        chooseLoadFile();
      } else if (family.startsWith(QLatin1String("Confirm"))) {
        restoreDefaults(family.back().digitValue());
      } else {
        pageButtonClicked(family);
      }
    });
  }
}

UpdatePage* MainWindow::updatePage() const { return qobject_cast<UpdatePage*>(page(5)); }

QString MainWindow::languageText(std::string_view key) const { return qs(languages_.languageText(key)); }

void MainWindow::loadLanguage(int languageIndex) {
  const auto* table = languages_.loadLanguage(languageIndex);
  if (table == nullptr) return;
  lockWindow(true);
  if (auto layout = shell::LayoutSection::loadForLanguage(languageIndex)) layout_ = std::move(*layout);
  applyLayout();
  QGuiApplication::setApplicationDisplayName(qs(table->title()));
  showPage(currentPage_, pageFamily_);
  lockWindow(false);
}

void MainWindow::applyLayout() {
  const auto& texts = languages_.current();
  chrome_->apply(layout_, texts);
  for (PageWidget* each : pages_) each->applyLanguage(layout_, texts);
  QFont noticeFont(qs(texts.fontName()));
  noticeFont.setPointSize(10);
  notice_->setFont(noticeFont);
  notice_->setGeometry(200, height() - 58, width() - 240, 36);
  refreshButtonPictures();
}

QString MainWindow::pageBackground(int page) const {
  const QString prefix = QStringLiteral("L%1_").arg(languageIndex());
  // Pages 1-5 have their own pictures (the key page's carries the mouse
  // drawing, offline too); the gun and engineer pages use the plain frame.
  if (page > 5) return prefix + QStringLiteral("BackGround");
  return prefix + QStringLiteral("Back%1").arg(page);
}

void MainWindow::showPage(int number, const QString& family) {
  currentPage_ = number;
  pageFamily_ = family;
  for (int i = 1; i <= kPageCount; ++i) page(i)->setVisible(i == number);
  page(number)->setBackground(pageBackground(number));
  page(number)->lower();
  refreshButtonPictures();
}

void MainWindow::refreshButtonPictures() {
  chrome_->refreshButtonPictures(pageFamily_, QStringLiteral("Lang%1").arg(languageIndex()));
}

void MainWindow::pageButtonClicked(const QString& family) {
  auto& connection = session_.connection();
  const bool modePage = isModeFamily(family);
  switch (shell::pageGuard(connection.isOpen(), connection.offlineView(), connection.suppressEdits(), modePage)) {
    case shell::PageGuard::NoDevice:
      showMessageKey("Str022");
      return;
    case shell::PageGuard::Ignore:
      return;
    case shell::PageGuard::Switch:
      break;
  }
  lockWindow(true);
  if (modePage) {
    const auto mode = family == QLatin1String("Main")     ? shell::MouseMode::Office
                      : family == QLatin1String("Switch") ? shell::MouseMode::Game
                                                          : shell::MouseMode::Third;
    const auto inputs = shell::currentModeSwitchInputs(session_.image(), mode, session_.general().buttonEffect,
                                                       session_.general().gunDisplay);
    const auto result = shell::switchMode(connection, inputs);
    if (!result) {
      showNotice(tr("The mode was not written to the mouse: %1").arg(qs(result.message())), true);
    }
  }
  const auto target = targetOf(family);
  page(target.page)->opened(family);
  showPage(target.page, family);
  lockWindow(false);
}

void MainWindow::startDevicePolling() { devTimerFirst_.start(); }

bool MainWindow::locked() const { return lockDepth_ > 0 || longLock_; }

void MainWindow::lockWindow(bool locked) {
  lockDepth_ = std::max(0, lockDepth_ + (locked ? 1 : -1));
  updateCover();
}

void MainWindow::updateCover() {
  cover_->setGeometry(rect());
  cover_->setVisible(locked());
  if (locked()) cover_->raise();
}

void MainWindow::onLongOperation(bool started) {
  if (started) {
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
  if (!devTimerFirst_.isActive()) devTimer_.start();
}

void MainWindow::pollDevice() {
  // A poll never starts inside a transfer: the busy window pumps events.
  if (busy_->active() || lockDepth_ > 0) return;
  auto& connection = session_.connection();
  const bool wasOpen = connection.isOpen();
  const auto result = connection.poll();
  if (result.event == device::PollEvent::MouseRemoved) {
    labelRun_.stop();
    longLock_ = false;
    updateCover();
    if (wasOpen) showNotice(tr("The mouse was disconnected."), false);
    showPage(1, QStringLiteral("Main"));
    return;
  }
  if (result.identification) handleIdentification(*result.identification);
}

void MainWindow::handleIdentification(const device::IdentifyResult& result) {
  auto& connection = session_.connection();
  using device::Identification;
  switch (result.outcome) {
    case Identification::Accepted:
      if (result.read && !result.read->link) {
        showNotice(tr("The mouse could not be read (%1); trying again.").arg(qs(result.read->link.message())),
                   true);
        return;
      }
      devTimerFirst_.stop();
      devTimer_.start();
      showPage(1, connection.activeProfile() == 2 ? QStringLiteral("Switch") : QStringLiteral("Main"));
      return;
    case Identification::WrongType:
      showMessageKey("Str102");
      showPage(1, QStringLiteral("Main"));
      return;
    case Identification::IdentityRefused: {
      devTimerFirst_.stop();
      devTimer_.stop();
      const RecoveryTexts texts{
          languageText("Str107"),
          tr("A write that stopped part-way can leave the mouse like this. Write back the backup %1 (kept in %2)? "
             "What the mouse holds now is kept as another backup first.")};
      if (const auto recovered = offerRecovery(this, session_, texts)) {
        showNotice(qs(recovered->message), !recovered->ok());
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
    case Identification::NoAnswer:
    case Identification::NoSignature:
    case Identification::UnknownInterface:
      return;
  }
}

void MainWindow::onRefreshRequest(device::RefreshRequest request) {
  auto& connection = session_.connection();
  if (busy_->active() || !connection.imageRead()) return;
  if (request == device::RefreshRequest::DpiLevel) {
    const auto result = connection.RefreshCurrentDPIStatus();
    if (!result) showNotice(tr("The DPI level could not be read: %1").arg(qs(result.message())), true);
    return;
  }
  const auto result = connection.RefreshCurrentProfileStatus();
  if (!result) {
    showNotice(tr("The profile could not be read: %1").arg(qs(result.message())), true);
    return;
  }
  if (currentPage_ == 1) {
    showPage(1, connection.activeProfile() == 2 ? QStringLiteral("Switch") : QStringLiteral("Main"));
  }
}

void MainWindow::report(const Outcome& outcome) {
  if (outcome.ok()) {
    if (!outcome.message.empty()) showNotice(qs(outcome.message), false);
    return;
  }
  if (outcome.kind == OutcomeKind::NoMouse) {
    showMessageKey("Str022");
    return;
  }
  MessageDialog::inform(this, qs(outcome.message), qs(languages_.current().fontName()));
}

void MainWindow::showMessageKey(std::string_view key) {
  MessageDialog::inform(this, languageText(key), qs(languages_.current().fontName()));
}

void MainWindow::showNotice(const QString& text, bool error) {
  notice_->setText(text);
  notice_->setStyleSheet(
      error ? QStringLiteral("background: rgba(127, 29, 29, 230); color: #fee2e2; border: 1px solid #f87171; "
                             "border-radius: 6px; padding: 4px 10px;")
            : QStringLiteral("background: rgba(15, 23, 42, 235); color: #e2e8f0; border: 1px solid #38bdf8; "
                             "border-radius: 6px; padding: 4px 10px;"));
  notice_->show();
  notice_->raise();
  noticeTimer_.start(kNoticeMs);
}

void MainWindow::chooseSaveFile() {
  if (!session_.connection().isOpen()) return showMessageKey("Str022");
  const QString path = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("SaveFile(*.bin)"));
  if (!path.isEmpty()) saveProfileTo(path);
}

void MainWindow::saveProfileTo(const QString& path) {
  report(image::SaveProfile(session_.connection(), path.toStdString()));
  showPage(currentPage_, pageFamily_);
}

void MainWindow::chooseLoadFile() {
  if (!session_.connection().isOpen()) return showMessageKey("Str022");
  QFileDialog dialog(this, QString(), QString(), QStringLiteral("LoadFile(*.bin)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The backups kept before whole-image writes are one click away.
  auto urls = dialog.sidebarUrls();
  urls << QUrl::fromLocalFile(QString::fromStdString(session_.backups().folder().string()));
  dialog.setSidebarUrls(urls);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    loadProfileFrom(dialog.selectedFiles().constFirst());
  }
}

void MainWindow::loadProfileFrom(const QString& path) {
  report(image::LoadProfile(session_.connection(), session_.backups(), path.toStdString()));
}

void MainWindow::restoreDefaults(int n) {
  if (!session_.connection().isOpen()) return showMessageKey("Str022");
  showPage(1, QStringLiteral("Main"));
  report(image::DefaultParameterConfirm(session_.connection(), session_.backups(), n));
}

void MainWindow::startHover(SkinButton* button) {
  hovered_ = button;
  rolling_.start(button->caption().toStdString());
  if (session_.general().textRolling && button->isEnabled() && !button->caption().isEmpty()) labelRun_.start();
}

void MainWindow::endHover(SkinButton* button) {
  labelRun_.stop();
  if (hovered_ == button && !rolling_.original().empty()) button->setCaption(qs(rolling_.original()));
  hovered_ = nullptr;
  refreshButtonPictures();
}

void MainWindow::rollCaption() {
  if (hovered_ == nullptr) return labelRun_.stop();
  hovered_->setCaption(qs(rolling_.tick()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  devTimerFirst_.stop();
  devTimer_.stop();
  statusReader_.reset();
  session_.connection().transport().closeLink();
  if (tray_ != nullptr) tray_->hide();
  busy_->close();
  event->accept();
}

}  // namespace qmtr::gui
