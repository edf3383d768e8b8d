/*
 * Builds the pointer controls as children of the page and keeps them in step with the shared
 * PointerSettings. A slider reports only its release. That x is rescaled to the pointer ruler,
 * snapped to a stop and sent to the core. Every change, tick toggles included, goes through
 * finish, which records what the desktop took, redraws from the core's state and reports store
 * errors. applyLanguage must run before the controls are usable: it sets each slider's ruler,
 * places every label from the layout and stores the text table settingName reads.
 */
#include "gui/widgets/pointer_controls.h"

#include "gui/language_translator.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "gui/widgets/slider_ruler.h"
#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {

using settings::PointerSetting;

// The pointer ruler measures a release in steps of 28 pixels from the first
// position, the first 14 pixels in; the sliders here are drawn at the
// layout's spacing, so a release is scaled into that ruler before it snaps.
constexpr int kPointerRulerStep = 28;
constexpr int kPointerRulerStart = -14;
// The sliders run a little past their last position (1000), so a thumb there rests at the end.
constexpr int kPointerSliderMaximum = 1005;
constexpr QSize kNumberSize(16, 14);
constexpr int kNumberPoints = 8;
constexpr QSize kTickSize(18, 18);
constexpr int kEffectLines = 4;
constexpr int kSliderDrop = 4;  // the groove sits midway between the title and the number labels
// Number labels sit 34 pixels below their family's layout origin. The Spd and ScrSpd labels are
// also shifted 4 pixels right; the DbSpd ones are not.
constexpr int kNumberLabelDrop = 34;
constexpr int kNumberLabelShift = 4;

// Stop 1 maps to slider value 0 and each later stop adds kSliderUnit. A stop of 0 or less also
// gives 0, so the thumb rests at the start.
int sliderValueOf(int stop) { return stop > 0 ? (stop - 1) * kSliderUnit : 0; }

// Where number label n (1..11) of a setting's slider stands, from the layout keys.
shell::Point numberLabelPosition(const shell::LayoutSection& layout, PointerSetting setting, int n) {
  // Speed keeps the defaults; only double-click drops the shift. Example: Spd origin (100, 50),
  // Spd_D 24, n = 3 gives (100 + 48 + 4, 50 + 34) = (152, 84).
  std::string_view family = "Spd";
  int shift = kNumberLabelShift;
  if (setting == PointerSetting::DoubleClick) {
    family = "DbSpd";
    shift = 0;
  } else if (setting == PointerSetting::Wheel) {
    family = "ScrSpd";
  }
  const auto origin = layout.position(family);
  // The _D key is the distance between neighbouring positions, the same value applyLanguage gives
  // the slider as its spacing.
  const int spacing = layout.integer(std::string(family) + "_D");
  return {origin.x + (n - 1) * spacing + shift, origin.y + kNumberLabelDrop};
}

QColor mutedColour(const shell::LayoutSection& layout) { return qcolour(layout.colour("Color_D_notSelected")); }

}  // namespace

int pointerStopOfRelease(int x) {
  // The ruler value is clamped to the slider's range before integer division by kSliderUnit. A
  // release left of the first position therefore gives stop 1, and one far right cannot pass the
  // stop that kPointerSliderMaximum falls in.
  const int value = std::clamp(
      rulerStepValue(x, settings::kPointerPositions, kPointerRulerStep, kPointerRulerStart), 0,
      kPointerSliderMaximum);
  return value / kSliderUnit + 1;
}

QString pointerEffectText(const std::vector<settings::AppliedSetting>& applied, const std::string& desktop,
                          const std::function<QString(std::string_view)>& name) {
  // Before any change there is nothing to list, so the line names the desktop that will receive
  // the settings.
  if (applied.empty()) return QObject::tr("Pointer settings on this desktop: %1.").arg(programText(desktop));
  QStringList took;
  QStringList kept;
  QString reason;
  for (const auto& setting : applied) {
    (setting.applied ? took : kept) << name(setting.setting);
    if (!setting.applied && reason.isEmpty()) reason = programText(setting.note);
  }
  if (kept.isEmpty()) return QObject::tr("Took effect on this desktop: %1.").arg(took.join(QStringLiteral(", ")));
  // The reason appears only when nothing took effect; the mixed case below shows just the two
  // lists.
  if (took.isEmpty()) {
    return QObject::tr("Nothing took effect on this desktop (%1); the settings are kept in the settings file.")
        .arg(reason);
  }
  return QObject::tr("Took effect: %1. Kept in the settings file only: %2.")
      .arg(took.join(QStringLiteral(", ")), kept.join(QStringLiteral(", ")));
}

PointerControls::PointerControls(SharedSettings& shared, Report report, std::function<bool()> editsSuppressed,
                                 QWidget* page)
    : QObject(page), shared_(shared), report_(std::move(report)), editsSuppressed_(std::move(editsSuppressed)) {
  // The row order is fixed: 0 speed, 1 double-click, 2 wheel. redraw addresses the rows by these
  // indexes.
  rows_ = {SliderRow{PointerSetting::Speed, "Spd", "Mouse_Speed_Lable", "Str804"},
           SliderRow{PointerSetting::DoubleClick, "DbSpd", "Mouse_Double_Click_Lable", "Str806"},
           SliderRow{PointerSetting::Wheel, "ScrSpd", "Mouse_Roller_Speed_Lable", "Str807"}};
  for (auto& row : rows_) {
    row.title = new QLabel(page);
    row.title->setObjectName(QStringLiteral("lbl_") + QLatin1String(row.titleFamily));
    row.widget = new SkinSlider(page);
    row.widget->setObjectName(QStringLiteral("slider_") +
                              QLatin1String(row.setting == PointerSetting::Speed         ? "spd"
                                            : row.setting == PointerSetting::DoubleClick ? "DbSpd"
                                                                                       : "ScrSpd"));
    for (int n = 1; n <= settings::kPointerPositions; ++n) {
      auto* number = new QLabel(QString::number(n), page);
      // Number labels are named by family and position, for example lbl_Spd3 or lbl_ScrSpd11.
      number->setObjectName(QStringLiteral("lbl_%1%2").arg(QLatin1String(row.family)).arg(n));
      number->setAlignment(Qt::AlignCenter);
      number->resize(kNumberSize);
      row.numbers[static_cast<std::size_t>(n - 1)] = number;
    }
    // The slider's spacing is read at release time, so the scaling follows the latest setRuler.
    const auto slider = row.setting;
    SkinSlider* widget = row.widget;
    // Only the release counts: dragging moves the thumb and nothing else.
    connect(widget, &SkinSlider::released, this,
            [this, slider, widget](int trackX) { released(slider, trackX, widget->spacing()); });
  }
  precisionTick_ = new PictureButton(QStringLiteral("CbS"), kTickSize, page);
  precisionTick_->setObjectName(QStringLiteral("Img_IsControl"));
  precisionCaption_ = new ClickLabel(page);
  precisionCaption_->setObjectName(QStringLiteral("lbl_Is_Control"));
  oneScreenTick_ = new PictureButton(QStringLiteral("CbS"), kTickSize, page);
  oneScreenTick_->setObjectName(QStringLiteral("Img_IsScreen"));
  oneScreenCaption_ = new ClickLabel(page);
  oneScreenCaption_->setObjectName(QStringLiteral("lbl_Roll_All_Screen"));
  effect_ = new QLabel(page);
  effect_->setObjectName(QStringLiteral("lbl_PointerEffect"));
  effect_->setWordWrap(true);
  effect_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Both ticks toggle from the core's current state, not from the picture, and do nothing while
  // edits are suppressed. A tick and its caption share one handler.
  const auto precision = [this] {
    if (editsSuppressed_()) return;
    finish(shared_.pointer().setPrecision(!shared_.pointer().state().precisionOn));
  };
  const auto oneScreen = [this] {
    if (editsSuppressed_()) return;
    finish(shared_.pointer().setOneScreenScroll(!shared_.pointer().state().oneScreenScroll));
  };
  connect(precisionTick_, &PictureButton::clicked, this, precision);
  connect(precisionCaption_, &ClickLabel::clicked, this, precision);
  connect(oneScreenTick_, &PictureButton::clicked, this, oneScreen);
  connect(oneScreenCaption_, &ClickLabel::clicked, this, oneScreen);
}

// Maps the core's setting identifiers to language keys. The identifier itself is shown when no
// table is applied yet, the identifier is unknown, or the text is empty.
QString PointerControls::settingName(std::string_view setting) const {
  std::string_view key;
  if (setting == "speed") key = "Str804";
  if (setting == "precision") key = "Str805";
  if (setting == "double-click") key = "Str806";
  if (setting == "wheel") key = "Str807";
  const QString text = texts_ != nullptr && !key.empty() ? qs(texts_->text(key)) : QString();
  return text.isEmpty() ? qs(setting) : text;
}

void PointerControls::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts,
                                    bool numbersHidden) {
  // Only the address is kept, so the table must stay alive for as long as settingName may run.
  texts_ = &texts;
  const QString font = qs(texts.fontName());
  const QColor muted = mutedColour(layout);
  for (auto& row : rows_) {
    row.title->setText(qs(texts.text(row.titleKey)));
    placeCaption(row.title, layout, row.titleFamily, font);
    const int spacing = layout.integer(std::string(row.family) + "_D");
    // A spacing of zero or less falls back to the ruler's 28-pixel step.
    row.widget->setRuler(settings::kPointerPositions, spacing > 0 ? spacing : kPointerRulerStep,
                         kPointerSliderMaximum);
    // Each position stands under the middle of its number label.
    for (int n = 1; n <= settings::kPointerPositions; ++n) {
      QLabel* number = row.numbers[static_cast<std::size_t>(n - 1)];
      const auto at = numberLabelPosition(layout, row.setting, n);
      number->move(at.x, at.y);
      number->setFont(layoutFont(font, kNumberPoints));
      setLabelColour(number, muted);
      number->setVisible(!numbersHidden);
    }
    const auto first = numberLabelPosition(layout, row.setting, 1);
    const auto origin = layout.position(row.family);
    // The slider is placed so its first stop lies under the middle of number label 1: the label's
    // x, plus half its 16-pixel width, minus the track's start offset. Vertically it sits 4 pixels
    // below the family origin.
    row.widget->move(first.x + kNumberSize.width() / 2 - SkinSlider::trackStart(), origin.y + kSliderDrop);
  }
  const auto placeTick = [&](PictureButton* tick, ClickLabel* caption, const char* family,
                             const char* captionFamily, std::string_view key) {
    const auto at = layout.position(family);
    tick->move(at.x, at.y);
    caption->setText(qs(texts.text(key)));
    placeCaption(caption, layout, captionFamily, font);
  };
  placeTick(precisionTick_, precisionCaption_, "IsControl", "Mouse_IsControl_Lable", "Str805");
  placeTick(oneScreenTick_, oneScreenCaption_, "IsScreen", "Mouse_Roll_All_Screen_Lable", "Str808");
  placeCaption(effect_, layout, "Mouse_Effect_Lable", font);
  // The effect line gets room for four lines of its font plus 2 pixels. The redraw below refreshes
  // it with names in the new language.
  effect_->resize(effect_->width(), QFontMetrics(effect_->font()).lineSpacing() * kEffectLines + 2);
  redraw();
}

void PointerControls::redraw() {
  const auto& state = shared_.pointer().state();
  rows_[0].widget->setValue(sliderValueOf(state.speedPosition));
  rows_[1].widget->setValue(sliderValueOf(state.doubleClickPosition));
  rows_[2].widget->setValue(sliderValueOf(state.shownWheelStop()));
  // The wheel slider and its numbers are greyed out while one-screen scrolling is on.
  rows_[2].widget->setEnabled(!state.oneScreenScroll);
  for (QLabel* number : rows_[2].numbers) number->setEnabled(!state.oneScreenScroll);
  precisionTick_->setLit(state.precisionOn);
  oneScreenTick_->setLit(state.oneScreenScroll);
  // A store that could not be filled at start is reported only until a change has been applied.
  // After that, the effect line describes the change instead.
  if (auto error = shared_.storeError(); error && lastApplied_.empty()) {
    effect_->setText(tr("The pointer settings file cannot be written: %1").arg(qs(*error)));
    return;
  }
  effect_->setText(pointerEffectText(lastApplied_, shared_.pointerBackend().applier->description(),
                                     [this](std::string_view setting) { return settingName(setting); }));
}

void PointerControls::released(PointerSetting setting, int trackX, int spacing) {
  // While edits are suppressed the release is dropped, and redraw moves the thumb back to where
  // the state says, undoing the drag.
  if (editsSuppressed_()) {
    redraw();
    return;
  }
  // Rescales the release from the layout's spacing to the 28-pixel ruler: with spacing 24, trackX
  // 48 becomes round(48 * 28 / 24) = 56.
  const int x = static_cast<int>(std::lround(static_cast<double>(trackX) * kPointerRulerStep / spacing));
  finish(shared_.pointer().setPointerStop(setting, pointerStopOfRelease(x)));
}

void PointerControls::finish(const settings::PointerChange& change) {
  // An unchanged request keeps the previous effect line. redraw runs either way, so the widgets
  // settle on the stored state.
  if (change.changed) lastApplied_ = change.applied;
  redraw();
  if (!change.storeErrors.empty()) {
    QStringList errors;
    for (const auto& error : change.storeErrors) errors << qs(error);
    // All store errors go into one BadFile report, joined by semicolons.
    report_(Outcome::failure(OutcomeKind::BadFile,
                             tr("The pointer settings were not saved: %1").arg(errors.join(QStringLiteral("; ")))
                                 .toStdString()));
  }
}

}  // namespace qmtr::gui
