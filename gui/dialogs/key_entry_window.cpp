/*
 * Builds the frame the key-entry dialogs share from a layout section and a language table: fonts
 * derived from one base size, and a title label, an input and three skin buttons at their layout
 * positions. The input's events pass through eventFilter, which either hands every key to the
 * subclass's keyPressed or, after takeTypedText(), lets typing through and turns Return into
 * confirm. The buttons call the virtual confirmClicked and clearClicked, and the close button
 * closes the window. Any close runs finished at most once through closeEvent, and the window
 * deletes itself.
 */
#include "gui/dialogs/key_entry_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {

constexpr QSize kBackgroundSize(360, 200);
constexpr int kDefaultFontSize = 10;
constexpr int kTitleExtra = 5;   // title: s + 5
constexpr int kInputExtra = 3;   // input: s + 3
constexpr int kButtonExtra = 1;  // buttons: s + 1
constexpr int kInputPadding = 12;

QColor qtColour(const shell::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

}  // namespace

// Built from the view's pointer and length, so the text needs no terminating zero.
QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

KeyEntryWindow::KeyEntryWindow(const QString& objectName, const KeyEntryKeys& keys,
                               const shell::LayoutSection& layout, const shell::LanguageTable& texts,
                               QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(objectName);
  // Each close deletes the window, so every opening needs a new one and no pointer to it may be
  // kept past close.
  setAttribute(Qt::WA_DeleteOnClose);
  // Transparent parts of the background picture show what lies beneath.
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(qtText(texts.text(keys.titleText)));
  // The window is fixed to the size of the picture Skin returns.
  setFixedSize(Skin::picture(QStringLiteral("MSG"), kBackgroundSize).size());

  fontName_ = qtText(texts.fontName());
  // Without a positive size in the layout the base is 10; Size_J=9 gives title 14, input 12 and
  // buttons 10.
  baseSize_ = layout.integer(keys.fontSize) > 0 ? layout.integer(keys.fontSize) : kDefaultFontSize;
  colour_ = qtColour(layout.colour(keys.colour));
  const QColor inputColour = qtColour(layout.colour(keys.inputColour));
  const QString textStyle = QStringLiteral("color: %1; background: transparent;").arg(colour_.name());

  title_ = new QLabel(qtText(texts.text(keys.titleText)), this);
  // Only TForm2 gets the Assembly names; every other dialog gets the EditKey names, which
  // subclasses may rename.
  title_->setObjectName(objectName == QLatin1String("TForm2") ? QStringLiteral("lbl_Assembly")
                                                              : QStringLiteral("lbl_EditKey"));
  title_->setFont(font(baseSize_ + kTitleExtra));
  title_->setStyleSheet(textStyle);
  title_->adjustSize();
  const auto titleAt = layout.position(keys.title);
  title_->move(titleAt.x, titleAt.y);

  input_ = new QLineEdit(this);
  input_->setObjectName(objectName == QLatin1String("TForm2") ? QStringLiteral("Edt_Assembly")
                                                              : QStringLiteral("Edt_EditKey"));
  // Read-only yet still focusable, so key events still reach the filter.
  input_->setReadOnly(true);
  input_->setAlignment(Qt::AlignCenter);
  input_->setContextMenuPolicy(Qt::NoContextMenu);
  input_->setFont(font(baseSize_ + kInputExtra));
  input_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: rgba(8, 12, 18, 200); "
                                       "border: 1px solid #334155; border-radius: 6px; padding: 0 6px; }"
                                       "QLineEdit:focus { border-color: %1; }")
                            .arg(inputColour.name()));
  const auto inputAt = layout.position(keys.input);
  // Height is one line of the input's font plus 12 px.
  input_->setGeometry(inputAt.x, inputAt.y, layout.width(keys.input),
                      QFontMetrics(input_->font()).height() + kInputPadding);
  input_->installEventFilter(this);

  const QFont buttonFont = font(baseSize_ + kButtonExtra);
  const auto makeButton = [&](const QString& family, std::string_view place, std::string_view caption) {
    auto* button = new SkinButton(family, this);
    // Buttons take no focus, so a click leaves the keyboard with the input.
    button->setFocusPolicy(Qt::NoFocus);
    const auto at = layout.position(place);
    button->move(at.x, at.y);
    // An empty caption, as for the close button, leaves the button as a bare picture.
    if (!caption.empty()) {
      button->setCaption(qtText(texts.text(caption)));
      button->setCaptionStyle(buttonFont, colour_, buttonFont, QColor(56, 189, 248));
    }
    return button;
  };
  confirm_ = makeButton(QStringLiteral("BtnS"), keys.confirm, keys.confirmText);
  confirm_->setObjectName(QStringLiteral("IB_Confirm"));
  clear_ = makeButton(QStringLiteral("BtnS"), keys.clear, keys.clearText);
  clear_->setObjectName(QStringLiteral("IB_Cancel"));
  close_ = makeButton(QStringLiteral("ExitS"), keys.close, {});
  close_->setObjectName(QStringLiteral("IB_Close"));
  close_->setToolTip(qtText(texts.text("Str003")));

  connect(confirm_, &SkinButton::clicked, this, [this] {
    confirm_->setSelected(true);  // "_03" once clicked
    confirmClicked();
  });
  connect(clear_, &SkinButton::clicked, this, [this] {
    clear_->setSelected(true);
    clearClicked();
    focusInput();
  });
  // Only the clear button drops its selected look when the pointer leaves.
  connect(clear_, &SkinButton::hoverEnded, this, [this] { clear_->setSelected(false); });
  connect(close_, &SkinButton::clicked, this, [this] {
    close_->setSelected(true);
    close();
  });
}

QFont KeyEntryWindow::font(int pointSize) const {
  QFont font(fontName_);
  font.setPointSize(pointSize);
  return font;
}

void KeyEntryWindow::showOver(QWidget* mainWindow) {
  // With no main window, the dialog is shown where it stands.
  if (mainWindow != nullptr) {
    const QRect main = mainWindow->frameGeometry();
    // Integer halves, as the window's own arithmetic does.
    move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
  }
  show();
  raise();
  activateWindow();
  focusInput();
}

void KeyEntryWindow::takeTypedText() {
  typed_ = true;
  input_->setReadOnly(false);
}

void KeyEntryWindow::setTitleText(const QString& text) {
  title_->setText(text);
  title_->adjustSize();
}

void KeyEntryWindow::showText(const std::string& text) { input_->setText(qtText(text)); }

void KeyEntryWindow::focusInput() { input_->setFocus(Qt::OtherFocusReason); }

bool KeyEntryWindow::eventFilter(QObject* watched, QEvent* event) {
  // In typed mode this branch handles key presses on any watched object, including inputs
  // subclasses add, and only Return and Enter are taken.
  if (typed_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      confirmClicked();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  // Key mode catches events on input_ only.
  if (watched == input_ && !typed_) {
    // Every key belongs to the dialog: Tab and Return too, and no shortcut
    // of the window may take one first.
    if (event->type() == QEvent::ShortcutOverride) {
      // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress to the input instead of
      // firing a shortcut.
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      keyPressed(*static_cast<QKeyEvent*>(event));
      return true;
    }
    // Releases are swallowed too, so the input never sees half a keystroke.
    if (event->type() == QEvent::KeyRelease) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void KeyEntryWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The background picture is asked for at the window's size.
  painter.drawPixmap(rect(), Skin::picture(QStringLiteral("MSG"), size()));
}

void KeyEntryWindow::closeEvent(QCloseEvent* event) {
  // The flag keeps finished to one call even if closeEvent comes again.
  if (!finishedRun_) {
    finishedRun_ = true;
    if (finished) finished();
  }
  event->accept();
}

}  // namespace qmtr::gui
