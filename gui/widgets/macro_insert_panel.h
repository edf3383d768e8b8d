#pragma once
// `Gb_Insert`, the insert panel that takes the place of the delay-mode group
// while an event is inserted: the six options of `CB_Insert`, the delay
// input, the insert delay modes with their record button, the two axis
// inputs, and OK / Cancel. It shows what an option asks for; the page
// decides what the buttons do.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "core/macros/macro_editor.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "gui/skin_button.h"
#include "gui/widgets/macro_radio_group.h"

namespace qmtr::gui {

class MacroInsertPanel : public QWidget {
  Q_OBJECT
public:
  explicit MacroInsertPanel(QWidget* page);

  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts, const QString& fontName);
  // Shows the inputs of `option` and captions OK for it.
  void showOption(macros::InsertOption option);
  macros::InsertOption option() const { return static_cast<macros::InsertOption>(options_->currentIndex()); }
  // The insert delay mode chosen (real time, default delay, none); only
  // "Default Delay" lets the delay be typed.
  void chooseDelayMode(macros::DelayModeKind kind);
  macros::DelayMode delayMode() const;
  // While an insert recording runs, the options cannot change.
  void setRecording(bool recording);

  QComboBox* options() const { return options_; }
  QLineEdit* delayInput() const { return delay_; }
  QLineEdit* xInput() const { return x_; }
  QLineEdit* yInput() const { return y_; }
  MacroRadioGroup* delayModes() const { return modes_; }
  SkinButton* recordButton() const { return record_; }
  SkinButton* okButton() const { return ok_; }
  SkinButton* cancelButton() const { return cancel_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPoint inPanel(const shell::LayoutSection& layout, std::string_view family) const;

  QComboBox* options_;
  QLabel* delayLabel_;
  QLineEdit* delay_;
  QLabel* unit_;
  MacroRadioGroup* modes_;
  SkinButton* record_;
  QLabel* xLabel_;
  QLineEdit* x_;
  QLabel* yLabel_;
  QLineEdit* y_;
  SkinButton* ok_;
  SkinButton* cancel_;
  QWidget* optionsCover_;  // `GB_Dis`
  QString background_ = QStringLiteral("InsertDelayBase");
  QString okText_;
  QString okKeyText_;
  QColor textColour_;
  QColor greyColour_{100, 116, 139};
};

}  // namespace qmtr::gui
