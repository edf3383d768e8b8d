#pragma once
// Page 3, lighting: the modes of the mouse's LED type as radio choices, the
// effect step (ten step pictures, or a slider with its ruler labels), ten
// colour swatches and, for the controller-driven LED chain, the two
// brightness choices. The core's LightingView says what is shown; the page
// only draws it and passes each click to one core operation.

#include <QLabel>
#include <array>
#include <memory>

#include "core/settings/lighting.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/widgets/colour_swatch.h"
#include "gui/widgets/picture_button.h"
#include "gui/widgets/shared_settings.h"
#include "gui/widgets/skin_slider.h"

namespace qmtr::gui {

class LightingPage : public PageWidget {
  Q_OBJECT
public:
  LightingPage(PageContext& context, QWidget* parent);

  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) override;
  void opened(const QString& family) override;
  void redraw();

private:
  struct Choice {
    PictureButton* picture = nullptr;
    ClickLabel* caption = nullptr;
  };
  struct Colour {
    ClickLabel* caption = nullptr;  // `lbl_Col<n>`
    ColourSwatch* swatch = nullptr;  // `cs_Col<n>`
  };

  void build();
  void placeStepControls(const shell::LayoutSection& layout, const QString& font);
  QString modeName(const settings::ModeCaption& caption) const;

  void modeClicked(int k);
  void stepPictureClicked(int k);
  void stepReleased(int trackX);
  void colourClicked(int n);
  void brightnessClicked(bool full);

  bool editsSuppressed() const;
  // Redraws after a write; one the mouse did not take is reported and the page shows the copy again.
  void written(const device::LinkResult& result, const QString& what);

  PageContext& context_;
  std::shared_ptr<SharedSettings> shared_;
  const shell::LanguageTable* texts_ = nullptr;
  QLabel* modeTitle_;
  std::array<Choice, settings::kMaximumModes> modes_{};
  QLabel* effectTitle_;
  QLabel* slow_;
  QLabel* fast_;
  std::array<PictureButton*, settings::kStepPictures> stepPictures_{};
  SkinSlider* stepSlider_;
  std::array<QLabel*, settings::kControllerSteps> rulerLabels_{};
  QLabel* colourTitle_;
  std::array<Colour, settings::kLightingColours> colours_{};
  std::array<Choice, 2> brightness_{};  // full, half
  QLabel* ledType_;
  std::shared_ptr<void> refreshToken_;
};

}  // namespace qmtr::gui
