#pragma once
// Page 7, the engineer page: the tabs Operator, Advanced and Gun Confirm.
// The Advanced tab writes the sensor registers, the USB identity, the
// identity block, the controller's data memory and the patch code; the
// Operator tab the profile options. Which tabs show follows the unlock.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/engineer/engineer_access.h"
#include "core/engineer/profile_options.h"
#include "core/fire/gun_presets.h"
#include "gui/dialogs/key_combination_dialog.h"
#include "gui/key_menu.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/widgets/fire_key_rows.h"
#include "gui/widgets/shared_settings.h"

namespace qmtr::gui {

class EngineerLightingView;

class EngineerPage : public PageWidget {
  Q_OBJECT
public:
  static constexpr QSize kPageSize{1256, 680};

  EngineerPage(PageContext& context, QWidget* parent);

  void opened(const QString& family) override;  // `Btn_Engineer_0Click`, after its guards
  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) override;
  // Shows what the unlock allows.
  void applyAccess(const engineer::AccessView& view);
  // Every control from the working copy.
  void refresh();
  FireKeyRows* fireKeyRows() const { return fireRows_; }  // the Operator tab's
  // `Btn_ImportBaseMacro` once its file is chosen.
  void importMacroRegionFrom(const QString& path);
  KeyMenu* keyMenu() const { return menu_; }
  // The engineer key button 1..9 (combination slot), 101..112 or 201..212.
  QPushButton* keyButton(int number) const;

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  QWidget* buildOperatorTab();
  QWidget* buildKeysView();    // the Operator tab's profile options and key tables
  QWidget* buildSensorView();  // its DPI, report rate and option combos
  QWidget* buildAdvancedTab();
  QWidget* buildGunTab();

  // A control captioned with a window text: captioned again in each language.
  template <typename Widget>
  Widget* translated(Widget* widget, const char* english);
  QComboBox* onOffCombo(const char* name, QWidget* parent);  // "Disable", "Enable"
  void retranslate();

  void sensorEdited(std::size_t offset, const QString& text);
  void usbIdEntered();
  void usbStringEntered();
  void reserveIdentityEntered();
  void readDataMemory();
  void writeDataMemory();
  void changeDataMemory();
  void loadPatchCode();
  void restoreTemplates();
  void profileSwitchChanged();
  void combinationChanged(keys::ComboFunction function, int item);
  void comboTimeChanged(int item);
  void aimChanged(int item);
  void ledModeSwitchChanged(int item);
  // A profile-option write on options decoded afresh; the copy goes back when the
  // mouse does not take it, and the controls show what the mouse holds.
  void writeOption(const QString& what, const std::function<keys::OptionOutcome(engineer::ProfileOptionsView&)>& write);
  void gunOffsetChanged(fire::Axis axis, int k, int value);
  void importGunPresets();
  void importMacroRegion();  // the macros and the LED block from a macro region file
  void currentProfileChanged();
  // The Operator tab's sensor view, bound to the settings the other pages share.
  void levelCountChosen(int item);
  void currentLevelChosen(int item);
  void levelValueChosen(int n, int item);
  void reportRateChosen(int item);
  void optionChosen(const settings::OptionField& field, int item);
  void dpiWritten(const device::LinkResult& result, const QString& what);
  void redrawSensorView();
  // The Gun Confirm tab's fire macro table.
  void fillFireMacroList(int select);  // select: entry 1..10, 0 for none
  void fireMacroSelected();
  void fireMacroFormShown(int formItem);
  fire::FireMacroFields shownFireMacro() const;  // what the controls say
  void addFireMacro();
  void deleteFireMacro();
  void assignFireMacro();
  void retranslateFireMacros();
  // The two profile key tables and the combination slots.
  QGroupBox* keyTable(const char* name, int firstNumber, int count, int columns, QWidget* parent);
  void recaptionKeys();
  void openKeyMenu(int number);  // TLShowPnlMain_OnClick
  void chooseLeaf(int tag);
  void chooseScript(int index);
  void chooseMacro(int row);  // a macro the mouse stores, among those the menu listed
  void openKeyCombination();
  void showKeyAssignment(const keys::AssignmentOutcome& outcome);
  keys::KeyNamingInputs naming() const;
  void reportLink(const device::LinkResult& result, const QString& what);
  std::unique_ptr<engineer::ProfileOptionsView> optionsView() const;

  PageContext& context_;
  std::vector<std::pair<QWidget*, const char*>> translated_;
  std::vector<QComboBox*> onOffBoxes_;
  std::vector<QWidget*> engineerOnly_;  // the colour and button-effect rows: shown by the engineer code only
  bool filling_ = false;  // controls are being set from the image: their handlers stay quiet
  QTabWidget* tabs_;
  std::vector<std::pair<std::size_t, QLineEdit*>> sensorEdits_;
  QLineEdit* vid_;
  QLineEdit* pid_;
  QLineEdit* usbString_;
  QLineEdit* reserveVendor_;
  QLineEdit* reserveProduct_;
  QLineEdit* dataAddress_;
  QLineEdit* dataValue_;
  QLineEdit* patchCheck_;
  QLineEdit* identityVendor_;
  QLineEdit* identityProduct_;
  QLabel* identityVendorLabel_;
  QLabel* identityProductLabel_;
  QPushButton* defaultButton_;
  QComboBox* profile_;
  QComboBox* profileColour_;
  std::array<QComboBox*, 3> switchColours_{};
  QComboBox* rtz_;
  QComboBox* axy_;
  QComboBox* cc_;
  QLineEdit* offset_;
  std::vector<std::pair<keys::ComboFunction, QComboBox*>> combinationBoxes_;
  QComboBox* comboTime_;
  QComboBox* aim_;            // `cb_AIM`: the AIM keys' DPI step
  QComboBox* ledModeSwitch_;  // `cb_ChangeLEDModeFun`
  struct OffsetBox {
    fire::Axis axis;
    int k;  // 1..10
    QSpinBox* box;
  };
  std::vector<OffsetBox> offsetBoxes_;
  QPushButton* importGunButton_;
  QPushButton* importBaseMacroButton_;
  FireKeyRows* fireRows_;
  std::vector<std::pair<int, QPushButton*>> keyButtons_;
  KeyMenu* menu_;
  int menuButton_ = -1;
  std::vector<keys::StoredMacroName> menuMacros_;  // the directory as the menu was opened
  QPointer<KeyCombinationWindow> combination_;
  QFormLayout* fireMacroForm_;
  QComboBox* fireMacroType_;  // `cb_SOSType`
  QComboBox* keepLeft_;
  QComboBox* fireStart_;
  QComboBox* fireCount_;
  QComboBox* fireColour_;
  QListWidget* fireMacroList_;
  QPushButton* addFireMacro_;
  QPushButton* deleteFireMacro_;
  QComboBox* assignTarget_;
  QPushButton* assignFireMacro_;
  std::shared_ptr<SharedSettings> shared_;
  QWidget* operatorSwitch_;  // beside the tabs: the Operator tab's keys, sensor or lighting view
  QComboBox* levelCount_;    // `cb_CPISteps`
  QComboBox* currentLevel_;  // `cb_CurrentCPI`
  std::array<QComboBox*, settings::kDpiLevels> levelValues_{};  // `cb_CPI1`...
  QComboBox* reportRate_;
  struct OptionRow {
    const settings::OptionField* field;
    QComboBox* box;
    QLabel* label;
  };
  std::vector<OptionRow> optionBoxes_;
  QLabel* reportRateLabel_;
  EngineerLightingView* lightingView_;  // the Operator tab's lighting view
  std::shared_ptr<void> refreshToken_;
};

}  // namespace qmtr::gui
