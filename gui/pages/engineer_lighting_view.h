#pragma once
// The engineer page's lighting view: the LED type, the mode and which modes
// the mouse offers, the step time, the controller-LED chain, breathing and
// the ten colours, each written through the lighting operations the lighting
// page uses and redrawn from what the mouse holds.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/settings/lighting.h"
#include "gui/pages/page_registry.h"
#include "gui/widgets/colour_swatch.h"
#include "gui/widgets/picture_button.h"
#include "gui/widgets/shared_settings.h"

namespace qmtr::gui {

// Puts a window text on a group box's title, a label or a button.
void setCaption(QWidget* widget, const QString& text);

class EngineerLightingView : public QWidget {
  Q_OBJECT
public:
  // How the page reports a transfer the mouse did not take.
  using LinkReport = std::function<void(const device::LinkResult& result, const QString& what)>;

  EngineerLightingView(PageContext& context, std::shared_ptr<SharedSettings> shared, LinkReport report,
                       QWidget* parent = nullptr);

  // Every control from the lighting state.
  void redraw();
  // Window texts and the language's mode and brightness names.
  void retranslate();
  // The long code lets the type be chosen (a new type rewrites the mode set)
  // and shows the offered-mode ticks and the colours.
  void setUnlocked(bool unlocked);

signals:
  // After every write: the page's other views showing the same settings redraw.
  void lightingWritten();

private:
  QGroupBox* buildModeGroup();
  QGroupBox* buildControllerGroup();
  QGroupBox* buildBreathingGroup();
  QGroupBox* buildColourGroup();
  template <typename Widget>
  Widget* translated(Widget* widget, const char* english);

  settings::Lighting& lighting();
  bool quiet() const;  // filling the controls, or edits suppressed: no handler writes
  // Decoded from the copy again and redrawn, so a value the mouse did not take is not shown.
  void written(const device::LinkResult& result, const QString& what);
  QString modeName(const settings::ModeCaption& caption) const;

  void ledTypeChosen(int item);
  void ledModeChosen(int item);
  void stepTimeEntered();
  void modeTicked(int mode, bool offered);
  void controllerChosen();
  void breathingEntered(settings::BreathField field, QLineEdit* edit);
  void colourComponentEntered(int n, settings::ColourComponent component, QLineEdit* edit);
  void colourClicked(int n);

  PageContext& context_;
  std::shared_ptr<SharedSettings> shared_;
  LinkReport report_;
  bool filling_ = false;
  bool unlocked_ = false;
  std::vector<std::pair<QWidget*, const char*>> translated_;
  QComboBox* ledType_;   // `cb_LEDMode`
  QComboBox* ledMode_;   // `cb_BreMode`: every mode of the type, the ones not offered struck out
  QLineEdit* stepTime_;  // `edt_StepTime`
  std::array<QCheckBox*, settings::kMaximumModes> modeTicks_{};  // `cb_Mode0`...
  QLabel* ticksLabel_;
  QGroupBox* controllerGroup_;
  QFormLayout* controllerForm_;
  QComboBox* controllerStep_;    // `cb_MCULEDStep`
  QComboBox* brightness_;        // `cb_MCULEDCtrl`: item 0 half, 1 full
  QComboBox* chainLength_;       // `cb_MCULEDNum`: shown only
  QComboBox* ledNumber_;         // `cb_LEDNum`
  QComboBox* cpiLedNumber_;      // `cb_LEDCPINum`: 1..7, then none
  QComboBox* breathStep_;        // `cb_LEDBreStep`
  struct BreathEdit {
    settings::BreathField field;
    QLineEdit* edit;
  };
  std::vector<BreathEdit> breathEdits_;
  QGroupBox* colourGroup_;
  struct Colour {
    ClickLabel* caption;  // `lbl_ColN`: opens the colour dialog
    ColourSwatch* swatch;
    std::array<QLineEdit*, 3> parts;  // red, green, blue
  };
  std::array<Colour, settings::kLightingColours> colours_{};
};

}  // namespace qmtr::gui
