/*
 * Builds the lighting page: radio pictures for the LED modes, a step-time control that is either a
 * bar of pictures or a slider with a numbered ruler, one swatch per colour, two brightness
 * choices, and an LED type label in the brightness choice's place. build() creates every widget
 * once, and applyLanguage places and captions them from the layout and texts, keeping the texts
 * for modeName. redraw shows everything from the shared session's lighting view and state. Each
 * click handler checks that edits are allowed, calls one lighting setter, and passes its link
 * result to written(), which reloads the lighting on failure, redraws and reports.
 */
#include "gui/pages/lighting_page.h"

#include <cmath>

#include "gui/widgets/slider_ruler.h"
#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {

// Registers the factory as page 3 in the page registry.
PageWidget* makeLightingPage(PageContext& context, QWidget* parent) { return new LightingPage(context, parent); }
const PageRegistration registration{3, makeLightingPage};

constexpr QSize kRadioSize(18, 18);
constexpr QSize kStepPictureSize(12, 24);
constexpr QSize kRulerLabelSize(14, 14);
// The ruler labels and the slider position in placeStepControls both depend on these offsets.
constexpr int kRulerLabelShift = 1;   // a ruler label stands this far right of its place
constexpr int kRulerLabelDrop = 24;   // and this far below the slider's top
constexpr int kRulerPoints = 8;
// The step ruler measures a release in steps of 33 pixels.
constexpr int kStepRulerStep = 33;
// The step slider runs a little past its last stop (700), so a thumb there rests at the end.
constexpr int kStepSliderMaximum = 705;

// Stop k maps to k * kSliderUnit, but the last stop, kControllerSteps - 1 or beyond, maps to
// kStepSliderMaximum.
int stepSliderValue(int stop) {
  return stop >= settings::kControllerSteps - 1 ? kStepSliderMaximum : stop * kSliderUnit;
}
constexpr int kSwatchDrop = 18;       // a colour's swatch stands under its caption
// Built-in captions naming the LED hardware: "RGB LED", "Sync LED", "SPIT LED", "MCU LED".
constexpr int kRgbLedCaption = 18;
constexpr int kSyncLedCaption = 19;
constexpr int kSpitLedCaption = 20;
constexpr int kMcuLedCaption = 21;

// An unlisted type falls back to the RGB caption.
int ledTypeCaption(image::LedType type) {
  switch (type) {
    case image::LedType::RGB: return kRgbLedCaption;
    case image::LedType::Sync: return kSyncLedCaption;
    case image::LedType::SPITLED: return kSpitLedCaption;
    case image::LedType::MCULED: return kMcuLedCaption;
  }
  return kRgbLedCaption;
}

// Turns a one-based number into an index; the at() calls that use it throw for 0 or values past
// the end.
std::size_t at(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

}  // namespace

LightingPage::LightingPage(PageContext& context, QWidget* parent)
    : PageWidget(3, parent), context_(context), shared_(SharedSettings::of(context.session, context.languages)) {
  build();
  // Every image refresh redraws the page from the lighting view.
  refreshToken_ = context.session.image().pagesRefresh().subscribe([this] { redraw(); });
}

void LightingPage::build() {
  modeTitle_ = new QLabel(this);
  modeTitle_->setObjectName(QStringLiteral("lbl_LED_Mode"));
  for (int k = 1; k <= settings::kMaximumModes; ++k) {
    // The picture and the caption of a mode both select the same mode k.
    Choice& mode = modes_.at(at(k));
    mode.picture = new PictureButton(QStringLiteral("RdS"), kRadioSize, this);
    mode.picture->setObjectName(QStringLiteral("Img_LED%1").arg(k));
    mode.caption = new ClickLabel(this);
    mode.caption->setObjectName(QStringLiteral("lbl_LED%1").arg(k));
    connect(mode.picture, &PictureButton::clicked, this, [this, k] { modeClicked(k); });
    connect(mode.caption, &ClickLabel::clicked, this, [this, k] { modeClicked(k); });
  }

  effectTitle_ = new QLabel(this);
  effectTitle_->setObjectName(QStringLiteral("lbl_LED_Effect_Setting"));
  slow_ = new QLabel(this);
  slow_->setObjectName(QStringLiteral("lbl_LED_Effect_Slow"));
  fast_ = new QLabel(this);
  fast_->setObjectName(QStringLiteral("lbl_LED_Effect_Fast"));
  for (int k = 1; k <= settings::kStepPictures; ++k) {
    auto* picture = new PictureButton(QStringLiteral("Bar1"), kStepPictureSize, this);
    picture->setObjectName(QStringLiteral("Img_Fall%1").arg(k));
    stepPictures_.at(at(k)) = picture;
    connect(picture, &PictureButton::clicked, this, [this, k] { stepPictureClicked(k); });
  }
  stepSlider_ = new SkinSlider(this);
  stepSlider_->setObjectName(QStringLiteral("slider_MCULEDStep"));
  // Set here with the default spacing; placeStepControls sets it again with the layout's spacing.
  stepSlider_->setRuler(settings::kControllerSteps, kStepRulerStep, kStepSliderMaximum);
  // Only the release counts: the thumb follows a drag and nothing is written until then.
  connect(stepSlider_, &SkinSlider::released, this, &LightingPage::stepReleased);
  // One ruler label per controller step, numbered from redraw's ruler captions.
  for (int place = 1; place <= settings::kControllerSteps; ++place) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lbl_MCULEDStep_%1").arg(place));
    label->setAlignment(Qt::AlignCenter);
    label->resize(kRulerLabelSize);
    rulerLabels_.at(at(place)) = label;
  }

  colourTitle_ = new QLabel(this);
  colourTitle_->setObjectName(QStringLiteral("lbl_LED_Color"));
  for (int n = 1; n <= settings::kLightingColours; ++n) {
    Colour& colour = colours_.at(at(n));
    colour.caption = new ClickLabel(this);
    colour.caption->setObjectName(QStringLiteral("lbl_Col%1").arg(n));
    colour.swatch = new ColourSwatch(this);
    colour.swatch->setObjectName(QStringLiteral("cs_Col%1").arg(n));
    connect(colour.caption, &ClickLabel::clicked, this, [this, n] { colourClicked(n); });
    connect(colour.swatch, &ColourSwatch::clicked, this, [this, n] { colourClicked(n); });
  }

  for (const bool full : {true, false}) {
    // Index 0 is full brightness, with the "3" object names; index 1 is not full, with the "6"
    // names.
    Choice& choice = brightness_.at(full ? 0 : 1);
    const int number = full ? 3 : 6;
    choice.picture = new PictureButton(QStringLiteral("RdS"), kRadioSize, this);
    choice.picture->setObjectName(QStringLiteral("Img_MCULED%1Control").arg(number));
    choice.caption = new ClickLabel(this);
    choice.caption->setObjectName(QStringLiteral("lbl_MCULED%1Control").arg(number));
    connect(choice.picture, &PictureButton::clicked, this, [this, full] { brightnessClicked(full); });
    connect(choice.caption, &ClickLabel::clicked, this, [this, full] { brightnessClicked(full); });
  }
  ledType_ = new QLabel(this);
  ledType_->setObjectName(QStringLiteral("lbl_LEDType"));
  ledType_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void LightingPage::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  // Kept for modeName, which returns an empty name until the first applyLanguage sets it.
  texts_ = &texts;
  const QString font = qs(texts.fontName());

  modeTitle_->setText(qs(texts.text("Str821")));
  placeCaption(modeTitle_, layout, "LED_Mode_Lable", font);
  const auto modeStyle = layout.labelStyle("LED_Mode_Option_Lable");
  for (int k = 1; k <= settings::kMaximumModes; ++k) {
    Choice& mode = modes_.at(at(k));
    const auto picture = layout.position("LEDMode" + std::to_string(k));
    mode.picture->move(picture.x, picture.y);
    const std::string family = "LED_Mode_" + std::to_string(k) + "_Lable";
    const auto place = layout.position(family);
    mode.caption->setFont(layoutFont(font, modeStyle.fontSize));
    setLabelColour(mode.caption, qcolour(modeStyle.colour));
    // The caption is at least 1 px wide and 2 px taller than the radio picture.
    mode.caption->setGeometry(place.x, place.y, std::max(1, layout.width(family)), kRadioSize.height() + 2);
  }

  effectTitle_->setText(qs(texts.text("Str812")));
  placeCaption(effectTitle_, layout, "LED_Effect_Setting_Lable", font);
  slow_->setText(qs(texts.text("Str813")));
  placeCaption(slow_, layout, "LED_Effect_Slow_Lable", font);
  fast_->setText(qs(texts.text("Str814")));
  placeCaption(fast_, layout, "LED_Effect_Fast_Lable", font);
  placeStepControls(layout, font);

  colourTitle_->setText(qs(texts.text("Str822")));
  placeCaption(colourTitle_, layout, "LED_Color_Lable", font);
  const auto colourStyle = layout.labelStyle("LED_Color_Option_Lable");
  for (int n = 1; n <= settings::kLightingColours; ++n) {
    Colour& colour = colours_.at(at(n));
    const std::string family = "LED_Color_" + std::to_string(n) + "_Lable";
    const auto place = layout.position(family);
    colour.caption->setText(QString::number(n));
    colour.caption->setFont(layoutFont(font, colourStyle.fontSize));
    setLabelColour(colour.caption, qcolour(colourStyle.colour));
    // The number stands centred over its swatch.
    colour.caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The caption is as wide as the swatch and kSwatchDrop - 2 tall, so its bottom-aligned number
    // ends just above the swatch. With place.y 100, the caption spans 100 to 116 and the swatch
    // starts at 118.
    colour.caption->setGeometry(place.x, place.y, colour.swatch->width(), kSwatchDrop - 2);
    colour.swatch->move(place.x, place.y + kSwatchDrop);
  }

  for (const bool full : {true, false}) {
    Choice& choice = brightness_.at(full ? 0 : 1);
    const std::string number = full ? "3" : "6";
    const auto picture = layout.position("LED" + number + "Control");
    choice.picture->move(picture.x, picture.y);
    choice.caption->setText(qs(texts.text(full ? "Str830" : "Str831")));
    placeCaption(choice.caption, layout, "LED_" + number + "_Control_Lable", font);
  }
  // Where the brightness choice stands, a chain without one names its LED hardware instead.
  const auto type = layout.position("LED3Control");
  ledType_->setFont(layoutFont(font, colourStyle.fontSize));
  setLabelColour(ledType_, qcolour(colourStyle.colour));
  // Takes the LED3Control position and the width of LED_3_Control_Lable; redraw shows it only when
  // the brightness choice is hidden.
  ledType_->setGeometry(type.x, type.y, std::max(1, layout.width("LED_3_Control_Lable")), kRadioSize.height());
  // Redraws so captions that depend on the new texts appear at once.
  redraw();
}

void LightingPage::placeStepControls(const shell::LayoutSection& layout, const QString& font) {
  const auto origin = layout.position("StepTime");
  // A StepTime_D of zero or less falls back to 33 pixels.
  const int spacing = layout.integer("StepTime_D") > 0 ? layout.integer("StepTime_D") : kStepRulerStep;
  for (int k = 1; k <= settings::kStepPictures; ++k) {
    // Picture k stands at origin.x + (k - 1) * spacing, one per step.
    stepPictures_.at(at(k))->move(origin.x + (k - 1) * spacing, origin.y);
  }
  // Each stop stands under the middle of its ruler label.
  stepSlider_->setRuler(settings::kControllerSteps, spacing, kStepSliderMaximum);
  // The track's start sits under the middle of the first ruler label, which stands at origin.x + 1
  // and is 14 px wide, so the offset is 1 + 7 - trackStart. The slider is centred vertically on
  // the 24 px pictures.
  stepSlider_->move(origin.x + kRulerLabelShift + kRulerLabelSize.width() / 2 - SkinSlider::trackStart(),
                    origin.y + (kStepPictureSize.height() - stepSlider_->height()) / 2);
  // The ruler numbers take the colour of the slow caption.
  const QColor rulerColour = qcolour(layout.colour("LED_Effect_Slow_Lable"));
  for (int place = 1; place <= settings::kControllerSteps; ++place) {
    QLabel* label = rulerLabels_.at(at(place));
    // Label n stands at origin.x + (n - 1) * spacing + 1, 24 px below the origin.
    label->move(origin.x + (place - 1) * spacing + kRulerLabelShift, origin.y + kRulerLabelDrop);
    label->setFont(layoutFont(font, kRulerPoints));
    setLabelColour(label, rulerColour);
  }
}

QString LightingPage::modeName(const settings::ModeCaption& caption) const {
  // A language key wins; otherwise the built-in caption in the shared caption column is used, and
  // a missing one gives an empty name.
  if (!caption.languageKey.empty()) return texts_ != nullptr ? qs(texts_->text(caption.languageKey)) : QString();
  const auto text = shell::builtInCaption(caption.builtInCode, shared_->captionColumn());
  return text ? qs(*text) : QString();
}

void LightingPage::opened(const QString&) { redraw(); }

void LightingPage::redraw() {
  const auto& lighting = shared_->session().lighting();
  const auto view = lighting.view();
  for (int k = 1; k <= settings::kMaximumModes; ++k) {
    const auto& shown = view.modes.at(at(k));
    Choice& mode = modes_.at(at(k));
    mode.picture->setVisible(shown.shown);
    mode.picture->setLit(shown.selected);
    mode.caption->setVisible(shown.shown);
    mode.caption->setText(modeName(shown.caption));
  }

  // The pictures and the slider never show together; the view's step control picks one.
  const bool pictures = view.stepControl == settings::StepControl::Pictures;
  for (int k = 1; k <= settings::kStepPictures; ++k) {
    PictureButton* picture = stepPictures_.at(at(k));
    picture->setVisible(pictures);
    picture->setEnabled(view.stepPicturesEnabled);
    picture->setLit(view.stepPicturesLit.at(at(k)));
  }
  stepSlider_->setVisible(!pictures);
  // A thumb being dragged is not moved, so a redraw during a drag does not pull it away.
  if (!stepSlider_->dragging()) stepSlider_->setValue(stepSliderValue(view.stepStop));
  for (int place = 1; place <= settings::kControllerSteps; ++place) {
    QLabel* label = rulerLabels_.at(at(place));
    // Ruler numbers show only with the slider, and only when the view supplies captions.
    label->setVisible(!pictures && view.rulerCaptions.has_value());
    if (view.rulerCaptions) label->setText(QString::number(view.rulerCaptions->at(at(place))));
  }

  colourTitle_->setVisible(view.coloursShown);
  const auto& colours = lighting.state().colours;
  for (int n = 1; n <= settings::kLightingColours; ++n) {
    Colour& colour = colours_.at(at(n));
    colour.caption->setVisible(view.coloursShown);
    colour.swatch->setVisible(view.coloursShown);
    colour.swatch->setColour(qcolour(colours.at(at(n))));
  }

  for (const bool full : {true, false}) {
    Choice& choice = brightness_.at(full ? 0 : 1);
    choice.picture->setVisible(view.brightnessShown);
    choice.caption->setVisible(view.brightnessShown);
    // The full choice is lit when fullBrightness is true, and the other when it is false.
    choice.picture->setLit(view.fullBrightness == full);
  }
  const auto typeName = shell::builtInCaption(ledTypeCaption(lighting.state().ledType), shared_->captionColumn());
  ledType_->setText(typeName ? qs(*typeName) : QString());
  // The LED type name takes the brightness choice's place whenever the choice is hidden.
  ledType_->setVisible(!view.brightnessShown);
}

bool LightingPage::editsSuppressed() const { return context_.session.connection().suppressEdits(); }

void LightingPage::written(const device::LinkResult& result, const QString& what) {
  // The copy takes bytes only once the mouse took them: after a write it did
  // not take, the page shows the copy again, never the value that was asked for.
  if (!result) shared_->session().lighting().load();
  redraw();
  // Only a refused write is reported.
  if (!result) context_.report(linkOutcome(result, what));
}

void LightingPage::modeClicked(int k) {
  if (editsSuppressed()) return;
  written(shared_->session().lighting().setMode(k), tr("The lighting mode"));
}

void LightingPage::stepPictureClicked(int k) {
  if (editsSuppressed()) return;
  written(shared_->session().lighting().setStepTimeLevel(k), tr("The lighting step"));
}

void LightingPage::stepReleased(int trackX) {
  if (!editsSuppressed()) {
    // The ruler is drawn at the layout's spacing but snaps as if its stops were
    // kStepRulerStep apart, with the first stop's catch area starting half a stop early.
    const int x = static_cast<int>(std::lround(static_cast<double>(trackX) * kStepRulerStep / stepSlider_->spacing()));
    const int stop = rulerStepValue(x, settings::kControllerSteps - 1, kStepRulerStep, -(kStepRulerStep / 2)) /
                     kSliderUnit;
    written(shared_->session().lighting().setLightingStep(stop), tr("The lighting step"));
  }
  // The thumb settles on the stop the mouse holds.
  stepSlider_->setValue(stepSliderValue(shared_->session().lighting().view().stepStop));
  redraw();
}

void LightingPage::colourClicked(int n) {
  if (editsSuppressed()) return;
  auto& lighting = shared_->session().lighting();
  // The dialog opens on the stored colour, titled with the colour title and number, for example
  // "<title> 2".
  const auto chosen = ColourSwatch::chooseColour(this, qcolour(lighting.state().colours.at(at(n))),
                                                 QStringLiteral("%1 %2").arg(colourTitle_->text()).arg(n));
  // A cancelled dialog writes nothing.
  if (!chosen) return;
  written(lighting.setColour(n, rgbOf(*chosen)), tr("Lighting colour %1").arg(n));
}

void LightingPage::brightnessClicked(bool full) {
  if (editsSuppressed()) return;
  written(shared_->session().lighting().setControllerBrightness(full), tr("The brightness"));
}

}  // namespace qmtr::gui
