#pragma once
// Page 2, the advanced settings: eight DPI level rows (label, selection
// picture, value slider, value text, colour swatch), the report rate as four
// radio choices, and the host pointer settings. Every control calls one core
// operation and the page redraws from the core's state, after every edit and
// after every read of the mouse.

#include <QLabel>
#include <array>
#include <memory>

#include "core/settings/dpi_layout.h"
#include "core/settings/sensor_options.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/widgets/colour_swatch.h"
#include "gui/widgets/dpi_bars.h"
#include "gui/widgets/fire_key_rows.h"
#include "gui/widgets/picture_button.h"
#include "gui/widgets/pointer_controls.h"
#include "gui/widgets/shared_settings.h"
#include "gui/widgets/skin_slider.h"

namespace qmtr::gui {

// The value index a click lands on, x pixels into a DPI slider's track
// `width` wide that offers `count` values: each stop catches half a step
// either side of it.
int dpiIndexAtTrackX(int x, int width, int count);
// A DPI slider offering `count` values runs 0 .. count*100 - 91, so the
// thumb on the last value rests at the end; a value being dragged stands for
// the nearest value index.
int dpiSliderMaximum(int count);
int dpiIndexOfSliderValue(int value, int count);

class AdvancedPage : public PageWidget {
  Q_OBJECT
public:
  AdvancedPage(PageContext& context, QWidget* parent);

  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) override;
  void opened(const QString& family) override;
  void redraw();

  QString pointerEffectText() const { return pointer_->effectText(); }
  FireKeyRows* fireKeyRows() const { return fire_; }

private:
  struct DpiRow {
    PictureButton* selection = nullptr;  // `Img_DPI<n>`
    ClickLabel* label = nullptr;         // `lbl_DPI<n>`
    SkinSlider* slider = nullptr;        // `slider_DPI<n>`
    QLabel* value = nullptr;             // `lbl_DPI<n>Value`
    ColourSwatch* swatch = nullptr;      // `cs_DPI<n>Col`, clicked as its colour label
    DpiBars* bars = nullptr;             // `bars_DPI<n>`: the slider in the progress-bar style
  };

  void buildDpiRows();
  void buildReportRate();
  void placeDpiRows(const shell::LayoutSection& layout, const QFont& font);
  void redrawDpi();
  void redrawReportRate();
  DpiRow& row(int n) { return rows_.at(static_cast<std::size_t>(n - 1)); }

  void levelLabelClicked(int n);
  void selectionClicked(int n);
  void sliderDragged(int n, int value);
  void sliderReleased(int n, int trackX);
  void colourClicked(int n);
  bool barStyle() const;  // the layout shows the levels as step bars
  void barChosen(int n, int index);
  void reportRateClicked(int n);

  bool editsSuppressed() const;
  void report(const device::LinkResult& result, const QString& what);
  // After every DPI write: the levels as the copy holds them, and a failure said.
  void dpiWritten(const device::LinkResult& result, const QString& what);

  PageContext& context_;
  std::shared_ptr<SharedSettings> shared_;
  std::array<DpiRow, settings::kDpiLevels> rows_{};
  QLabel* dpiTitle_;
  QLabel* dpiValueTitle_;
  QLabel* dpiNote_;
  QLabel* rateTitle_;
  std::array<PictureButton*, settings::kReportRates.size()> ratePictures_{};
  std::array<ClickLabel*, settings::kReportRates.size()> rateCaptions_{};
  PointerControls* pointer_;
  FireKeyRows* fire_;
  QColor inUse_;
  QColor notInUse_;
  QColor valueColour_;
  std::shared_ptr<void> refreshToken_;
  std::shared_ptr<void> liveStatusToken_;
};

}  // namespace qmtr::gui
