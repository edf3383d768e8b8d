#pragma once
// The host pointer settings on the advanced page: the speed, double-click and
// wheel sliders with their eleven number labels, the precision and
// one-screen ticks, and a line saying which settings took effect on this
// desktop. The controls are children of the page (the layout places them in
// page coordinates); this object binds them to the core's PointerSettings.

#include <QLabel>
#include <QObject>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "core/common/outcome.h"
#include "core/settings/pointer_settings.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "gui/widgets/picture_button.h"
#include "gui/widgets/shared_settings.h"
#include "gui/widgets/skin_slider.h"

namespace qmtr::gui {

class PointerControls : public QObject {
  Q_OBJECT
public:
  using Report = std::function<void(const Outcome&)>;
  // `editsSuppressed` says when the window is being filled and no edit may run.
  PointerControls(SharedSettings& shared, Report report, std::function<bool()> editsSuppressed, QWidget* page);

  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts, bool numbersHidden);
  void redraw();
  QString effectText() const { return effect_->text(); }

private:
  struct SliderRow {
    settings::PointerSetting setting;
    const char* family;      // layout family: "Spd", "DbSpd", "ScrSpd"
    const char* titleFamily;  // caption family
    std::string_view titleKey;
    QLabel* title = nullptr;
    SkinSlider* widget = nullptr;
    std::array<QLabel*, settings::kPointerPositions> numbers{};
  };

  void released(settings::PointerSetting setting, int trackX, int spacing);
  void finish(const settings::PointerChange& change);
  QString settingName(std::string_view setting) const;

  SharedSettings& shared_;
  Report report_;
  std::function<bool()> editsSuppressed_;
  std::array<SliderRow, 3> rows_;
  PictureButton* precisionTick_;
  ClickLabel* precisionCaption_;
  PictureButton* oneScreenTick_;
  ClickLabel* oneScreenCaption_;
  QLabel* effect_;
  const shell::LanguageTable* texts_ = nullptr;
  std::vector<settings::AppliedSetting> lastApplied_;
};

// The stop (1..11) a slider released x pixels along the pointer ruler settles on.
int pointerStopOfRelease(int x);

// The line under the pointer settings: who takes them before any change, and
// after one which settings the desktop took and which stay in the settings
// file only. `name` gives a setting's caption ("speed" -> "Moving Speed").
QString pointerEffectText(const std::vector<settings::AppliedSetting>& applied, const std::string& desktop,
                          const std::function<QString(std::string_view)>& name);

}  // namespace qmtr::gui
