#pragma once
// Page 1, the key page: the twelve button labels of the profile shown, the
// cascading key menu that assigns them, the eight combination options and
// the AIM DPI slider. Office mode shows profile 1, game mode profile 2. Every
// edit calls one core operation and redraws from what it says.

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

#include "core/keys/combo_options.h"
#include "core/keys/key_assignment.h"
#include "core/shell/rolling_caption.h"
#include "gui/dialogs/aim_slider.h"
#include "gui/dialogs/key_combination_dialog.h"
#include "gui/dialogs/tick_box.h"
#include "gui/key_menu.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/skin_button.h"

namespace qmtr::gui {

class KeyPage : public PageWidget {
  Q_OBJECT
public:
  KeyPage(PageContext& context, QWidget* parent);
  ~KeyPage() override;

  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) override;
  // "Main" shows profile 1, "Switch" profile 2; "Fixed" (the third mode has
  // no table of its own) shows profile 1.
  void opened(const QString& family) override;
  QLabel* modeNote() const { return modeNote_; }

  int shownProfile() const { return view_.profile; }
  SkinButton* keyLabel(int button) const { return labels_.at(static_cast<std::size_t>(button - 1)); }
  TickBox* comboOption(int option) const { return options_.at(static_cast<std::size_t>(option - 1)); }
  AimSlider* aimSlider() const { return aimSlider_; }
  QLabel* aimValue() const { return aimValue_; }
  KeyMenu* menu() const { return menu_; }
  KeyCombinationWindow* keyCombinationWindow() const { return combination_; }

  void openMenu(int button);  // ShowPnlMain_OnClick

signals:
  // The menu's gun-preset item: the gun page assigns the button.
  void gunPageRequested(int button);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  const shell::LanguageTable& texts() const { return context_.languages.current(); }
  keys::KeyNamingInputs naming() const;
  keys::ButtonNameTable buttonNames() const;
  keys::CodeParameters codeParameters() const;

  void refreshFromImage();   // after every read: the profile of the mode, then all the rest
  void redrawFromImage();    // captions, options and AIM of the shown profile, from the copy
  void showProfile(int profile);
  void recaption();          // the labels from the shown profile's codes
  void showOptionTicks();
  void showAim(const keys::AimDisplay& display);
  int currentProfileOfImage() const;

  void chooseLeaf(int tag);
  void chooseMacro(int row);
  void openKeyCombination();
  void showAssignment(const keys::AssignmentOutcome& outcome, int button);
  void comboOptionClicked(int option);
  void aimMoved(int value);
  void aimReleased(int value);
  // Runs one write and redraws the page from the copy, which holds what the mouse holds.
  template <typename Write>
  auto writeAndRedraw(Write write);
  void reportLink(const device::LinkResult& link, const QString& what);
  bool editsAllowed() const;

  void startRolling(SkinButton* label);
  void stopRolling();

  PageContext& context_;
  std::array<SkinButton*, keys::kButtonsPerProfile> labels_{};
  std::array<TickBox*, keys::kComboOptionCount> options_{};
  AimSlider* aimSlider_ = nullptr;
  QLabel* aimValue_ = nullptr;
  QLabel* aimTitle_ = nullptr;
  QLabel* modeNote_ = nullptr;  // which buttons the third mode edits
  KeyMenu* menu_ = nullptr;
  QPointer<KeyCombinationWindow> combination_;

  keys::KeyPageView view_;
  bool thirdMode_ = false;
  keys::KeyOptionState state_;
  int menuButton_ = 0;              // the button whose menu is open
  std::vector<std::size_t> macroEntries_;  // LB_Name row -> directory entry

  QTimer labelRun_;
  QPointer<SkinButton> rolling_;
  shell::RollingCaption rollingCaption_;

  QPoint stepsAt_;     // AIMDPI_Steps: the ruler under the slider

  std::shared_ptr<void> refreshToken_;
  std::shared_ptr<void> liveToken_;
  std::shared_ptr<void> noDeviceToken_;
};

}  // namespace qmtr::gui
