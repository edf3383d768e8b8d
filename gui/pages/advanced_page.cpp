/*
 * Builds page 2: a set of controls for each DPI level, a picture and caption for each report rate,
 * plus pointer controls and fire key rows that are separate widgets. applyLanguage sets texts from
 * the language table, places everything from the layout section and then redraws. redraw rebuilds
 * the controls from the state held by the shared settings' session. Each control, unless the
 * connection suppresses edits, calls one operation on that session. After any DPI write,
 * dpiWritten reloads the levels from the copy, redraws them and reports only a failure.
 * Subscriptions redraw the whole page after each pages refresh, and the DPI rows after each
 * live-status change.
 */
#include "gui/pages/advanced_page.h"

#include <QFontMetrics>
#include <algorithm>

#include "core/settings/dpi_values.h"
#include "gui/widgets/slider_ruler.h"
#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {

PageWidget* makeAdvancedPage(PageContext& context, QWidget* parent) { return new AdvancedPage(context, parent); }
// A static registration object ties page number 2 to the factory above when the program starts.
const PageRegistration registration{2, makeAdvancedPage};

constexpr QSize kTickSize(18, 18);
constexpr int kLevelLabelGap = 6;     // the level label stands this far right of its selection picture
constexpr int kLevelLabelWidth = 36;
constexpr int kValueGap = 12;         // between the slider's last stop and the value text
constexpr int kSwatchGap = 4;

// levelFamily(3, "_Check") gives "DPI3_Check". An empty suffix gives the slider's own layout
// entry, "DPI3".
std::string levelFamily(int n, const char* suffix) { return "DPI" + std::to_string(n) + suffix; }

}  // namespace

int dpiIndexAtTrackX(int x, int width, int count) {
  // With fewer than two values there is no step between stops, so the answer is always index 0.
  if (count < 2) return 0;
  // The step is measured in pixels: a 300 px track with 7 values gives 50 px per stop.
  // rulerStepValue's result is in slider units, so dividing by kSliderUnit turns it into a value
  // index.
  const int step = width / (count - 1);
  return rulerStepValue(x, count - 1, step, -(step / 2)) / kSliderUnit;
}

// The maximum grows by kSliderUnit for each value offered. placeDpiRows hands it to setRuler as
// the slider's top.
int dpiSliderMaximum(int count) { return count * kSliderUnit - 91; }

// Unlike dpiIndexAtTrackX, the step here is in slider units, not pixels. The dragged value is
// clamped into 0..maximum first, so a value past either end still maps to a stop.
int dpiIndexOfSliderValue(int value, int count) {
  if (count < 2) return 0;
  const int maximum = dpiSliderMaximum(count);
  const int step = maximum / (count - 1);
  return rulerStepValue(std::clamp(value, 0, maximum), count - 1, step, -(step / 2)) / kSliderUnit;
}

AdvancedPage::AdvancedPage(PageContext& context, QWidget* parent)
    : PageWidget(2, parent), context_(context), shared_(SharedSettings::of(context.session, context.languages)) {
  dpiTitle_ = new QLabel(this);
  dpiTitle_->setObjectName(QStringLiteral("lbl_DPI_Setting"));
  dpiValueTitle_ = new QLabel(this);
  dpiValueTitle_->setObjectName(QStringLiteral("lbl_DPI_Value"));
  dpiNote_ = new QLabel(this);
  dpiNote_->setObjectName(QStringLiteral("lbl_DPI_Note"));
  buildDpiRows();
  buildReportRate();
  // The pointer controls report through the window's context. The second callback lets them check
  // edit suppression themselves.
  pointer_ = new PointerControls(
      *shared_, [this](const Outcome& outcome) { context_.report(outcome); },
      [this] { return editsSuppressed(); }, this);
  fire_ = new FireKeyRows(
      context.session, context.languages, [this](const Outcome& outcome) { context_.report(outcome); }, this);

  // The shared settings decode every read first (they subscribed first); then this page draws.
  refreshToken_ = context.session.image().pagesRefresh().subscribe([this] { redraw(); });
  liveStatusToken_ = context.session.connection().liveStatusChanged().subscribe([this] { redrawDpi(); });
}

void AdvancedPage::buildDpiRows() {
  for (int n = 1; n <= settings::kDpiLevels; ++n) {
    DpiRow& each = row(n);
    each.selection = new PictureButton(QStringLiteral("CbS"), kTickSize, this);
    each.selection->setObjectName(QStringLiteral("Img_DPI%1").arg(n));
    each.label = new ClickLabel(this);
    each.label->setObjectName(QStringLiteral("lbl_DPI%1").arg(n));
    each.label->setText(QStringLiteral("DPI%1").arg(n));
    each.slider = new SkinSlider(this);
    each.slider->setObjectName(QStringLiteral("slider_DPI%1").arg(n));
    each.value = new QLabel(this);
    each.value->setObjectName(QStringLiteral("lbl_DPI%1Value").arg(n));
    each.value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    each.swatch = new ColourSwatch(this);
    each.swatch->setObjectName(QStringLiteral("cs_DPI%1Col").arg(n));
    // Each lambda captures the level number by value, so every row shares one set of 1-based
    // handlers.
    connect(each.label, &ClickLabel::clicked, this, [this, n] { levelLabelClicked(n); });
    connect(each.selection, &PictureButton::clicked, this, [this, n] { selectionClicked(n); });
    connect(each.slider, &SkinSlider::dragged, this, [this, n](int value) { sliderDragged(n, value); });
    connect(each.slider, &SkinSlider::released, this, [this, n](int trackX) { sliderReleased(n, trackX); });
    connect(each.swatch, &ColourSwatch::clicked, this, [this, n] { colourClicked(n); });
    each.bars = new DpiBars(this);
    each.bars->setObjectName(QStringLiteral("bars_DPI%1").arg(n));
    connect(each.bars, &DpiBars::chosen, this, [this, n](int index) { barChosen(n, index); });
  }
}

void AdvancedPage::buildReportRate() {
  rateTitle_ = new QLabel(this);
  rateTitle_->setObjectName(QStringLiteral("lbl_Rating_Setting"));
  // Rates are numbered from 1. The arrays are indexed with n - 1 through at(), which throws if n
  // leaves the range.
  for (int n = 1; n <= static_cast<int>(settings::kReportRates.size()); ++n) {
    auto* picture = new PictureButton(QStringLiteral("RdS"), kTickSize, this);
    picture->setObjectName(QStringLiteral("Img_Rep%1").arg(n));
    auto* caption = new ClickLabel(this);
    caption->setObjectName(QStringLiteral("lbl_Rating_Value%1").arg(n));
    ratePictures_.at(static_cast<std::size_t>(n - 1)) = picture;
    rateCaptions_.at(static_cast<std::size_t>(n - 1)) = caption;
    connect(picture, &PictureButton::clicked, this, [this, n] { reportRateClicked(n); });
    connect(caption, &ClickLabel::clicked, this, [this, n] { reportRateClicked(n); });
  }
}

void AdvancedPage::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  shared_->languageChanged(texts);
  const QString font = qs(texts.fontName());
  // These colours are only stored here; redrawDpi applies them, and the redraw at the end runs it.
  inUse_ = qcolour(layout.colour("Color_D_Selected"));
  notInUse_ = qcolour(layout.colour("Color_D_notSelected"));
  valueColour_ = qcolour(layout.colour("Color_C"));

  dpiTitle_->setText(qs(texts.text("Str809")));
  placeCaption(dpiTitle_, layout, "DPI_Setting_Lable", font);
  dpiValueTitle_->setText(qs(texts.text("Str810")));
  placeCaption(dpiValueTitle_, layout, "DPI_Value_Lable", font);
  dpiNote_->setText(qs(texts.text("Str858")));
  placeCaption(dpiNote_, layout, "DPI_Note_Lable", font);
  placeDpiRows(layout, layoutFont(font, layout.integer("Size_D")));

  rateTitle_->setText(qs(texts.text("Str849")));
  placeCaption(rateTitle_, layout, "Rating_Setting_Lable", font);
  for (int n = 1; n <= static_cast<int>(settings::kReportRates.size()); ++n) {
    const auto at = layout.position("Rep" + std::to_string(n));
    ratePictures_.at(static_cast<std::size_t>(n - 1))->move(at.x, at.y);
    ClickLabel* caption = rateCaptions_.at(static_cast<std::size_t>(n - 1));
    // Rate captions take consecutive keys: n = 1 gives "Str850", n = 2 gives "Str851".
    caption->setText(qs(texts.text("Str85" + std::to_string(n - 1))));
    placeCaption(caption, layout, "Rating_Value_" + std::to_string(n) + "_Lable", font);
  }

  // Whether the pointer controls show numbers comes from the session's general settings, not from
  // the layout.
  pointer_->applyLanguage(layout, texts, context_.session.general().pointerNumbersHidden);
  fire_->applyLanguage(layout, texts);
  redraw();
}

void AdvancedPage::placeDpiRows(const shell::LayoutSection& layout, const QFont& font) {
  // Each slider and each bar row offers one stop per DPI value the session knows.
  const int stops = shared_->session().dpi().values().count();
  const int lineHeight = QFontMetrics(font).height();
  for (int n = 1; n <= settings::kDpiLevels; ++n) {
    DpiRow& each = row(n);
    const auto check = layout.position(levelFamily(n, "_Check"));
    const auto slider = layout.position(levelFamily(n, ""));
    const auto value = layout.position(levelFamily(n, "_Value"));
    const auto colour = layout.position(levelFamily(n, "_Color"));
    // Every part of a row is centred vertically on the middle of its selection picture.
    const int middle = check.y + kTickSize.height() / 2;
    each.selection->move(check.x, check.y);
    each.label->setFont(font);
    each.label->setGeometry(check.x + kTickSize.width() + kLevelLabelGap, middle - lineHeight / 2, kLevelLabelWidth,
                            lineHeight);
    // The stops share the room between the slider's place and the value text.
    const int room = value.x - slider.x - SkinSlider::kThumbSize - kValueGap;
    // max(1, ...) keeps each stop at least one pixel apart. For example, a room of 300 with 7
    // stops gives 50 px per stop.
    each.slider->setRuler(stops, std::max(1, room / (stops - 1)),
                          dpiSliderMaximum(shared_->session().dpi().values().count()));
    each.slider->move(slider.x, middle - each.slider->height() / 2);
    // A positive layout spacing wins. Otherwise the bars sit three pixels further apart than their
    // own width.
    const int spacing = layout.integer(levelFamily(n, "_Steps_D"));
    each.bars->setBars(stops, spacing > 0 ? spacing : DpiBars::kBarSize.width() + 3);
    each.bars->move(layout.position(levelFamily(n, "_Steps")).x, middle - each.bars->height() / 2);
    // Only one of slider and bars is visible, chosen by the DPI LED style in the general settings.
    each.slider->setVisible(!barStyle());
    each.bars->setVisible(barStyle());
    each.value->setFont(font);
    // The value label runs up to the swatch, minus a gap, and is never narrower than one pixel.
    each.value->setGeometry(value.x, middle - lineHeight / 2, std::max(1, colour.x - value.x - kSwatchGap),
                            lineHeight);
    each.swatch->move(colour.x, middle - each.swatch->height() / 2);
  }
}

void AdvancedPage::opened(const QString&) { redraw(); }

void AdvancedPage::redraw() {
  redrawDpi();
  redrawReportRate();
  pointer_->redraw();
  fire_->redraw();
}

void AdvancedPage::redrawDpi() {
  const auto& state = shared_->session().dpi().state();
  for (int n = 1; n <= settings::kDpiLevels; ++n) {
    DpiRow& each = row(n);
    const auto& level = state.level(n);
    setLabelColour(each.label, level.inUse ? inUse_ : notInUse_);
    each.selection->setLit(state.selectionImageLit(n));
    each.selection->setEnabled(level.enabled);
    each.slider->setEnabled(level.enabled);
    // A slider being dragged keeps its thumb, so a live-status redraw never pulls it out from
    // under the pointer.
    if (!each.slider->dragging()) each.slider->setValue(level.shownIndex * kSliderUnit);
    each.bars->setValueIndex(level.shownIndex);
    each.bars->setEnabled(level.enabled);
    each.value->setText(qs(level.valueText));
    setLabelColour(each.value, level.enabled ? valueColour_ : notInUse_);
    each.swatch->setColour(qcolour(level.colour));
    each.swatch->setEnabled(level.enabled);
    // When coloursShown holds no value, the swatch keeps whatever visibility it had.
    if (state.coloursShown) each.swatch->setVisible(*state.coloursShown);
  }
}

void AdvancedPage::redrawReportRate() {
  // The choice is compared with the 1-based n. A choice outside 1..size lights no picture.
  const int choice = shared_->session().reportRate().userChoice();
  for (int n = 1; n <= static_cast<int>(ratePictures_.size()); ++n) {
    ratePictures_.at(static_cast<std::size_t>(n - 1))->setLit(n == choice);
  }
}

bool AdvancedPage::editsSuppressed() const { return context_.session.connection().suppressEdits(); }

void AdvancedPage::report(const device::LinkResult& result, const QString& what) {
  // Success says nothing; only a failed result reaches the context's report.
  if (!result) context_.report(linkOutcome(result, what));
}

void AdvancedPage::dpiWritten(const device::LinkResult& result, const QString& what) {
  // The copy takes bytes only once the mouse took them, and a level change
  // leaves the mouse's current level where it was: the levels are decoded
  // from the copy again so the page never shows what the mouse does not hold.
  auto& settings = shared_->session();
  // The levels are decoded again using the LED type held by the lighting state.
  settings.dpi().load(settings.lighting().state().ledType);
  redrawDpi();
  report(result, what);
}

void AdvancedPage::levelLabelClicked(int n) {
  if (editsSuppressed()) return;
  dpiWritten(shared_->session().dpi().toggleLevel(n), tr("The number of DPI levels"));
}

void AdvancedPage::selectionClicked(int n) {
  if (editsSuppressed()) return;
  dpiWritten(shared_->session().dpi().setCurrentLevel(n), tr("The current DPI level"));
}

void AdvancedPage::sliderDragged(int n, int value) {
  if (editsSuppressed()) return;
  auto& dpi = shared_->session().dpi();
  // Only this row's value text is refreshed from the state after the preview; dpiWritten runs only
  // on release.
  dpi.previewDpiValue(n, dpiIndexOfSliderValue(value, dpi.values().count()));
  row(n).value->setText(qs(dpi.state().level(n).valueText));
}

void AdvancedPage::sliderReleased(int n, int trackX) {
  if (!editsSuppressed()) {
    auto& dpi = shared_->session().dpi();
    // The index comes from the pixel position of the release on the track, not from the last
    // dragged value.
    const int index = dpiIndexAtTrackX(trackX, row(n).slider->trackWidth(), dpi.values().count());
    dpiWritten(dpi.settleDpiValue(n, index), tr("The value of DPI level %1").arg(n));
  }
  // The thumb settles on the step the mouse holds.
  const auto& level = shared_->session().dpi().state().level(n);
  // This also runs when edits are suppressed, so a drag that wrote nothing snaps back to the
  // stored step.
  row(n).slider->setValue(level.shownIndex * kSliderUnit);
  redrawDpi();
}

bool AdvancedPage::barStyle() const {
  return context_.session.general().dpiLedStyle == shell::DpiLedStyle::ProgressBars;
}

void AdvancedPage::barChosen(int n, int index) {
  if (editsSuppressed()) return;
  // The same write a release of the slider at that step makes.
  dpiWritten(shared_->session().dpi().settleDpiValue(n, index), tr("The value of DPI level %1").arg(n));
}

void AdvancedPage::colourClicked(int n) {
  if (editsSuppressed()) return;
  auto& dpi = shared_->session().dpi();
  // A disabled level's swatch ignores clicks, so no colour dialog opens for it.
  if (!dpi.state().level(n).enabled) return;
  const auto chosen = ColourSwatch::chooseColour(this, qcolour(dpi.state().level(n).colour),
                                                 QStringLiteral("DPI%1").arg(n));
  // A cancelled colour dialog yields no value, and nothing is written.
  if (!chosen) return;
  dpiWritten(dpi.setLevelColour(n, rgbOf(*chosen)), tr("The colour of DPI level %1").arg(n));
}

void AdvancedPage::reportRateClicked(int n) {
  if (editsSuppressed()) return;
  auto& connection = context_.session.connection();
  auto& rate = shared_->session().reportRate();
  // A new rate makes the mouse re-enumerate: the window stays covered, with
  // its busy window, until the mouse has been read again.
  const bool reconnects = settings::kReportRates.at(static_cast<std::size_t>(n - 1)) != rate.rememberedRate();
  // Choosing the rate already remembered skips the long-operation bracket, but setReportRate is
  // still called.
  if (reconnects) connection.longOperation().notify(true);
  const auto change = rate.setReportRate(settings::kReportRates.at(static_cast<std::size_t>(n - 1)));
  // The end of the long operation is signalled once setReportRate returns, whether or not it
  // succeeded.
  if (reconnects) connection.longOperation().notify(false);
  // A rate the mouse did not take is not shown as chosen: the copy still holds the old one.
  if (!change.write) rate.load();
  redrawReportRate();
  report(change.write, tr("The report rate"));
  // The reconnect's result is reported only when a reconnect was attempted.
  if (change.reconnected) report(change.reconnect, tr("The reconnect request"));
}

}  // namespace qmtr::gui
