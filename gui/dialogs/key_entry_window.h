#pragma once
// What the two key-entry dialogs share: a frameless window the size of its
// background picture, centred over the main window and kept above it, with
// a title, a read-only input that takes the keys, and confirm, clear and
// close buttons, all placed and coloured by the current layout. Each opening
// makes a new window, so every dialog starts empty.

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "gui/skin_button.h"

namespace qmtr::gui {

// The layout families and language keys of one dialog.
struct KeyEntryKeys {
  std::string_view title;        // "AKT": title position
  std::string_view input;        // "AKC": input position and width
  std::string_view confirm;      // "AK_Cfm"
  std::string_view clear;        // "AK_Clear"
  std::string_view close;        // "AK_Close"
  std::string_view fontSize;     // "Size_J": the base font size s
  std::string_view colour;       // "Color_K": title, boxes and buttons
  std::string_view inputColour;  // "Color_K_AK"
  std::string_view titleText;    // "Str500"
  std::string_view confirmText;  // "Str501"
  std::string_view clearText;    // "Str502"
};

class KeyEntryWindow : public QWidget {
  Q_OBJECT
public:
  // Runs once when the window goes, whichever way it was closed (the owner
  // uncovers what it covered).
  std::function<void()> finished;

  // Centred over the main window, in front, the input holding the keyboard.
  void showOver(QWidget* mainWindow);

  QLineEdit* input() const { return input_; }
  SkinButton* confirmButton() const { return confirm_; }
  SkinButton* clearButton() const { return clear_; }
  SkinButton* closeButton() const { return close_; }

protected:
  KeyEntryWindow(const QString& objectName, const KeyEntryKeys& keys, const shell::LayoutSection& layout,
                 const shell::LanguageTable& texts, QWidget* mainWindow);

  // A key went down in the input (auto-repeat included).
  virtual void keyPressed(const QKeyEvent& event) = 0;
  virtual void confirmClicked() = 0;
  virtual void clearClicked() = 0;

  // The input takes typed text instead of keys (the value dialogs of the
  // macro editor); Return confirms.
  void takeTypedText();
  void setTitleText(const QString& text);

  void showText(const std::string& text);
  void focusInput();
  int baseFontSize() const { return baseSize_; }
  const QString& fontName() const { return fontName_; }
  QColor textColour() const { return colour_; }

  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QFont font(int pointSize) const;

  QString fontName_;
  int baseSize_ = 10;
  QColor colour_;
  QLabel* title_;
  QLineEdit* input_;
  SkinButton* confirm_;
  SkinButton* clear_;
  SkinButton* close_;
  bool finishedRun_ = false;
  bool typed_ = false;
};

QString qtText(std::string_view text);

}  // namespace qmtr::gui
