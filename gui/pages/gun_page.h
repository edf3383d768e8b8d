#pragma once
// Page 6, the gun page: opened from the key menu's gun-preset row for one
// button of the game-mode profile. Seven gun tiles (`Btn_Fire1` ...
// `Btn_Fire7`), the variant pictures of guns 6 and 7, the parameter row of
// the selected gun (`Edt_FireCnt1`, `Edt_FireX1`, `Edt_FireX1Offset`,
// `Edt_FireY1`, `Edt_FireY1Offset`, `Edt_FireTime1`), its colour
// (`cs_FireColor1`), keep-left (`lbl_FireSelLeft`), Confirm and Cancel.
// Edits change the working copy only; Confirm gives the button the gun and
// writes everything, Cancel leaves without writing (the edits stay in the copy).

#include <QLabel>
#include <QLineEdit>
#include <array>
#include <functional>
#include <memory>

#include "core/fire/gun_presets.h"
#include "gui/dialogs/tick_box.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/skin_button.h"
#include "gui/widgets/colour_swatch.h"
#include "gui/widgets/picture_button.h"

namespace qmtr::gui {

class SharedSettings;

// One gun's picture: "Gun<n>_02" while hovered or selected, "Gun<n>_01" otherwise.
class GunTile : public QWidget {
  Q_OBJECT
public:
  GunTile(int gun, QWidget* parent);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QString pictureName() const;

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int gun_;
  bool selected_ = false;
  bool hovered_ = false;
};

class GunPage : public PageWidget {
  Q_OBJECT
public:
  GunPage(PageContext& context, QWidget* parent);
  ~GunPage() override;

  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) override;

  // The key menu of `button` opened the page: the User section is read back
  // and gun 1 is selected. `shownProfile` tells, at Confirm, which profile the
  // key page shows.
  void openFor(int button, std::function<int()> shownProfile);
  void selectGun(int gun);
  void confirm();  // Btn_FireConfirm
  void cancel();   // Btn_FireExit

  int button() const { return button_; }
  const fire::GunEditor& editor() const { return editor_; }
  GunTile* tile(int gun) const { return tiles_.at(static_cast<std::size_t>(gun - 1)); }
  QLineEdit* countEdit() const { return edits_[kCount]; }
  QLineEdit* xEdit() const { return edits_[kX]; }
  QLineEdit* xOffsetEdit() const { return edits_[kXOffset]; }
  QLineEdit* yEdit() const { return edits_[kY]; }
  QLineEdit* yOffsetEdit() const { return edits_[kYOffset]; }
  QLineEdit* delayEdit() const { return edits_[kDelay]; }
  TickBox* keepLeftBox() const { return keepLeft_; }
  ColourSwatch* colourSwatch() const { return swatch_; }
  QLabel* gunModePicture(int k) const { return modes_.at(static_cast<std::size_t>(k - 1)); }

signals:
  // Confirm or Cancel: back to the key page.
  void finished();

private:
  enum Field { kCount, kX, kXOffset, kY, kYOffset, kDelay, kFieldCount };

  void showParameters();
  void edited(Field field);
  void toggleKeepLeft();
  void chooseColour();
  void showColour();
  void placeRow(const shell::LayoutSection& layout, const QString& font);

  PageContext& context_;
  std::shared_ptr<SharedSettings> shared_;
  fire::GunEditor editor_;
  std::function<int()> shownProfile_;
  int button_ = 0;
  QLabel* title_;
  std::array<GunTile*, fire::kGunCount> tiles_{};
  std::array<QLabel*, fire::kGunCount> names_{};
  std::array<QLabel*, 5> modes_{};
  std::array<QLineEdit*, kFieldCount> edits_{};
  std::array<ClickLabel*, kFieldCount + 1> captions_{};  // the row's captions, the colour's last
  ColourSwatch* swatch_;
  TickBox* keepLeft_;
  SkinButton* confirm_;
  SkinButton* cancel_;
  QColor nameColour_;
  QColor selectedNameColour_;
  std::shared_ptr<void> refreshToken_;
};

}  // namespace qmtr::gui
