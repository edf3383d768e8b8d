#pragma once
// The macro editor's typed dialogs, each a window over the main window like
// the key dialogs: the macro name (`TForm3`, at most 8 characters), a delay
// (`TForm5`, 1..65535 ms) and a pointer move (`TForm6`, x and y -128..127).
// The inputs correct what is typed as it is typed; confirming hands the value
// over and closes, unless the input holds no value yet (a lone "-").

#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>

#include "gui/dialogs/key_entry_window.h"

namespace qmtr::gui {

// Inputs that correct what is typed as it is typed. Delay: digits only,
// empty or 0 is 1, above 65535 is 65535. Axis: digits and "-", empty is 0,
// out of range is the nearest end of -128..127; a lone "-" waits for digits.
void keepDelayInRange(QLineEdit* input);
void keepAxisInRange(QLineEdit* input);

class MacroNameWindow : public KeyEntryWindow {
  Q_OBJECT
public:
  MacroNameWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts, QWidget* mainWindow);
  std::function<void(const std::string& name)> confirmed;

protected:
  void keyPressed(const QKeyEvent&) override {}
  void confirmClicked() override;
  void clearClicked() override { input()->clear(); }
};

class DelayWindow : public KeyEntryWindow {
  Q_OBJECT
public:
  DelayWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts, QWidget* mainWindow);
  std::function<void(std::uint16_t milliseconds)> confirmed;

protected:
  void keyPressed(const QKeyEvent&) override {}
  void confirmClicked() override;
  void clearClicked() override { input()->clear(); }
};

class MoveWindow : public KeyEntryWindow {
  Q_OBJECT
public:
  MoveWindow(const shell::LayoutSection& layout, const shell::LanguageTable& texts, QWidget* mainWindow);
  std::function<void(std::int8_t x, std::int8_t y)> confirmed;
  QLineEdit* yInput() const { return yInput_; }

protected:
  void keyPressed(const QKeyEvent&) override {}
  void confirmClicked() override;
  void clearClicked() override;

private:
  QLineEdit* yInput_;
  QLabel* xLabel_;
  QLabel* yLabel_;
};

}  // namespace qmtr::gui
