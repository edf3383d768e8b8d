/*
 * Page 6 lets the user pick a gun, edit that gun's fire parameters and write the preset to the
 * mouse. Clicking a tile calls selectGun, which points editor_ at that gun, and showParameters
 * then fills the six edits, the keep-left tick, the mode pictures and the colour swatch from it.
 * Typed values go through the editor's setters, and the edit shows back what the setter returned.
 * The colour is written to the mouse at once, while the other values wait for confirm. openFor
 * sets the target button and profile; applyLanguage lays out every control from the layout section
 * and calls openFor again to recaption the title.
 */
#include "gui/pages/gun_page.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/macros/macro_button_links.h"
#include "gui/skin.h"
#include "gui/widgets/layout_caption.h"
#include "gui/widgets/shared_settings.h"

namespace qmtr::gui {

namespace {

// Registers this page as page 6, so the registry builds it through this factory.
PageWidget* makeGunPage(PageContext& context, QWidget* parent) { return new GunPage(context, parent); }
const PageRegistration registration{6, makeGunPage};

// Tile size; it also positions each gun's name, which starts 70 + kNameGap pixels below the tile's
// top.
constexpr QSize kTileSize(100, 70);
constexpr QSize kModeSize(100, 56);
constexpr QSize kEditSize(90, 26);
constexpr int kNameGap = 3;     // between a tile and its name
constexpr int kTitleAbove = 30;  // the title stands this far above the tiles
constexpr int kTitleWidth = 760;
constexpr int kSwatchDrop = 3;   // the swatch sits on the edits' middle line

// Gun 6 shows the first variant picture, gun 7 the third to fifth; the others none.
bool modeShown(int gun, int picture) {
  if (gun == 6) return picture == 1;
  if (gun == 7) return picture >= 3;
  return false;
}

// One row per edit. The rows follow the Field enum order, because the constructor casts the index
// f to Field, and showParameters relies on the same order for its values array.
struct FieldControl {
  const char* name;        // the edit's object name
  const char* family;      // its layout place
  const char* caption;     // its caption's layout family
  const char* captionKey;  // its caption's text
  const char* pattern;     // what may be typed
};

// Count and delay accept digits only; the X, Y and offset fields accept a leading minus. A lone
// "-" also passes the validator, which is why edited ignores it.
constexpr std::array<FieldControl, 6> kFields{{
    {"Edt_FireCnt1", "FireCnt1", "Gun_Marco_Fire_Count_Lable", "Str841", "[0-9]{0,3}"},
    {"Edt_FireX1", "FireX1", "Gun_Marco_Fire_X_Lable", "Str842", "-?[0-9]{0,3}"},
    {"Edt_FireX1Offset", "FireX1_Offset", "Gun_Marco_X_Offset_Lable", "Str843", "-?[0-9]{0,3}"},
    {"Edt_FireY1", "FireY1", "Gun_Marco_Fire_Y_Lable", "Str844", "-?[0-9]{0,3}"},
    {"Edt_FireY1Offset", "FireY1_Offset", "Gun_Marco_Y_Offset_Lable", "Str845", "-?[0-9]{0,3}"},
    {"Edt_FireTime1", "FireTime1", "Gun_Marco_Fire_Delay_Lable", "Str846", "[0-9]{0,5}"},
}};

}  // namespace

// --- a gun tile ---

GunTile::GunTile(int gun, QWidget* parent) : QWidget(parent), gun_(gun) {
  setObjectName(QStringLiteral("Btn_Fire%1").arg(gun));
  setCursor(Qt::PointingHandCursor);
  resize(kTileSize);
}

QString GunTile::pictureName() const {
  // The picture for gun 3 is "Gun3_02" while the tile is selected or hovered, and "Gun3_01"
  // otherwise.
  return QStringLiteral("Gun%1_0%2").arg(gun_).arg(selected_ || hovered_ ? 2 : 1);
}

void GunTile::setSelected(bool selected) {
  selected_ = selected;
  update();
}

void GunTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), Skin::picture(pictureName(), size()));
}

void GunTile::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void GunTile::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void GunTile::mouseReleaseEvent(QMouseEvent* event) {
  // The click is emitted only when the left button is released inside the tile, so pressing and
  // then dragging off the tile does nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

// --- the page ---

GunPage::GunPage(PageContext& context, QWidget* parent)
    : PageWidget(6, parent),
      context_(context),
      shared_(SharedSettings::of(context.session, context.languages)),
      editor_(context.session.image()) {
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("lbl_GunTitle"));
  // tiles_ and names_ are indexed by gun - 1, and tile(n) and the name lookups elsewhere use the
  // same index.
  for (int gun = 1; gun <= fire::kGunCount; ++gun) {
    auto* tile = new GunTile(gun, this);
    connect(tile, &GunTile::clicked, this, [this, gun] { selectGun(gun); });
    tiles_.at(static_cast<std::size_t>(gun - 1)) = tile;
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("lbl_Fire%1").arg(gun));
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    names_.at(static_cast<std::size_t>(gun - 1)) = name;
  }
  for (int k = 1; k <= static_cast<int>(modes_.size()); ++k) {
    auto* mode = new QLabel(this);
    mode->setObjectName(QStringLiteral("Img_GunMode%1").arg(k));
    mode->setPixmap(Skin::picture(QStringLiteral("GunMode%1").arg(k), kModeSize));
    mode->resize(kModeSize);
    // The mode pictures start hidden; showParameters shows only those that modeShown allows for
    // the selected gun.
    mode->hide();
    modes_.at(static_cast<std::size_t>(k - 1)) = mode;
  }
  for (int f = 0; f < kFieldCount; ++f) {
    const auto& control = kFields.at(static_cast<std::size_t>(f));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(control.name));
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QLatin1String(control.pattern)), edit));
    const auto field = static_cast<Field>(f);
    // textEdited fires only on user typing, not on setText. The setText calls in showParameters
    // and in edited's clamping therefore do not call edited again.
    connect(edit, &QLineEdit::textEdited, this, [this, field] { edited(field); });
    edits_.at(static_cast<std::size_t>(f)) = edit;
  }
  // Captions 0 to kFieldCount - 1 belong to the edits with the same index; the last caption
  // belongs to the colour and opens the colour chooser.
  for (auto& caption : captions_) caption = new ClickLabel(this);
  captions_.back()->setObjectName(QStringLiteral("IB_FireColor1"));
  // A caption leads to its edit; changing keep-left from there would change the gun's code unseen.
  for (int f = 0; f < kFieldCount; ++f) {
    QLineEdit* edit = edits_.at(static_cast<std::size_t>(f));
    connect(captions_.at(static_cast<std::size_t>(f)), &ClickLabel::clicked, edit, [edit] {
      edit->setFocus(Qt::MouseFocusReason);
      edit->selectAll();
    });
  }
  connect(captions_.back(), &ClickLabel::clicked, this, &GunPage::chooseColour);
  swatch_ = new ColourSwatch(this);
  swatch_->setObjectName(QStringLiteral("cs_FireColor1"));
  connect(swatch_, &ColourSwatch::clicked, this, &GunPage::chooseColour);
  keepLeft_ = new TickBox(this);
  keepLeft_->setObjectName(QStringLiteral("lbl_FireSelLeft"));
  connect(keepLeft_, &TickBox::clicked, this, &GunPage::toggleKeepLeft);
  confirm_ = new SkinButton(QStringLiteral("BtnS"), this);
  confirm_->setObjectName(QStringLiteral("Btn_FireConfirm"));
  connect(confirm_, &SkinButton::clicked, this, &GunPage::confirm);
  cancel_ = new SkinButton(QStringLiteral("BtnS"), this);
  cancel_->setObjectName(QStringLiteral("Btn_FireExit"));
  connect(cancel_, &SkinButton::clicked, this, &GunPage::cancel);

  // A fresh read replaces the working table: the row shows what it holds now.
  refreshToken_ = context.session.image().pagesRefresh().subscribe([this] {
    editor_.select(editor_.selected());
    showParameters();
  });
  // Gun 1 is selected at construction, so the controls show values before any click.
  selectGun(1);
}

GunPage::~GunPage() = default;

void GunPage::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  const QString font = qs(texts.fontName());
  const QFont pageFont = layoutFont(font, layout.integer("Size_J"));
  nameColour_ = qcolour(layout.colour("Color_J"));
  selectedNameColour_ = qcolour(layout.colour("Color_D_Selected"));

  const auto first = layout.position("Fire1");
  // Layout size Size_J is the base: the title uses it + 1 in bold, the names - 1, and the edits
  // and buttons use it unchanged.
  QFont titleFont = layoutFont(font, layout.integer("Size_J") + 1);
  titleFont.setBold(true);
  title_->setFont(titleFont);
  setLabelColour(title_, nameColour_);
  // Title placement: if Fire1 is at y = 200, the title sits at y = 170, is 760 wide and is one
  // line of the title font plus 2 pixels tall.
  title_->setGeometry(first.x, first.y - kTitleAbove, kTitleWidth, QFontMetrics(titleFont).height() + 2);

  QFont nameFont = layoutFont(font, layout.integer("Size_J") - 1);
  for (int gun = 1; gun <= fire::kGunCount; ++gun) {
    const auto at = layout.position("Fire" + std::to_string(gun));
    tile(gun)->move(at.x, at.y);
    QLabel* name = names_.at(static_cast<std::size_t>(gun - 1));
    // Gun n's name text key is "Str60" followed by n - 1, so gun 3 reads "Str602".
    name->setText(qs(texts.text("Str60" + std::to_string(gun - 1))));
    name->setFont(nameFont);
    name->setGeometry(at.x, at.y + kTileSize.height() + kNameGap, kTileSize.width(),
                      QFontMetrics(nameFont).height() + 2);
  }
  for (int k = 1; k <= static_cast<int>(modes_.size()); ++k) {
    const auto at = layout.position("GunMode" + std::to_string(k));
    gunModePicture(k)->move(at.x, at.y);
  }
  for (int f = 0; f < kFieldCount; ++f) {
    const auto& control = kFields.at(static_cast<std::size_t>(f));
    captions_.at(static_cast<std::size_t>(f))->setText(qs(texts.text(control.captionKey)));
    placeCaption(captions_.at(static_cast<std::size_t>(f)), layout, control.caption, font);
  }
  captions_.back()->setText(qs(texts.text("Str848")));
  placeCaption(captions_.back(), layout, "Gun_Marco_Color_Lable", font);
  placeRow(layout, font);

  const auto keepStyle = layout.labelStyle("Gun_Marco_Keep_Left_Lable");
  const auto tickAt = layout.position("IsHasLK");
  keepLeft_->setCaption(qs(texts.text("Str847")));
  keepLeft_->setCaptionStyle(layoutFont(font, keepStyle.fontSize), qcolour(keepStyle.colour), selectedNameColour_);
  // The tick sits at IsHasLK. Its caption is placed by an offset from the tick to the keep-left
  // label's position, lowered by one pixel.
  keepLeft_->place(QPoint(tickAt.x, tickAt.y),
                   QPoint(keepStyle.position.x - tickAt.x, keepStyle.position.y + 1 - tickAt.y), keepStyle.width);

  for (SkinButton* button : {confirm_, cancel_}) {
    button->setCaptionStyle(pageFont, nameColour_, pageFont, selectedNameColour_);
    button->resize(button->sizeHint());
  }
  confirm_->setCaption(qs(texts.text("Str620")));
  cancel_->setCaption(qs(texts.text("Str621")));
  const auto confirmAt = layout.position("FireConfirm");
  const auto cancelAt = layout.position("FireCancel");
  confirm_->move(confirmAt.x, confirmAt.y);
  cancel_->move(cancelAt.x, cancelAt.y);
  // Calling openFor again with the current button and profile recaptions the title in the new
  // language without changing the target.
  openFor(button_, shownProfile_);
}

void GunPage::placeRow(const shell::LayoutSection& layout, const QString& font) {
  const QString style =
      QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 4px; }"
                     "QLineEdit:focus { border-color: %4; }")
          .arg(qcolour(layout.colour("Color_J_Font")).name(), qcolour(layout.colour("Color_J_Back")).name(),
               qcolour(layout.colour("Color_J_Border")).name(), selectedNameColour_.name());
  const QFont editFont = layoutFont(font, layout.integer("Size_J"));
  for (int f = 0; f < kFieldCount; ++f) {
    const auto at = layout.position(kFields.at(static_cast<std::size_t>(f)).family);
    QLineEdit* edit = edits_.at(static_cast<std::size_t>(f));
    edit->setFont(editFont);
    edit->setStyleSheet(style);
    edit->setGeometry(QRect(QPoint(at.x, at.y), kEditSize));
  }
  const auto colourAt = layout.position("FireColor1");
  swatch_->move(colourAt.x, colourAt.y + kSwatchDrop);
}

void GunPage::openFor(int button, std::function<int()> shownProfile) {
  button_ = button;
  shownProfile_ = std::move(shownProfile);
  // A positive button gives "<Str208>: button N of the game mode"; zero or less shows the Str208
  // text alone.
  title_->setText(button_ > 0 ? tr("%1: button %2 of the game mode").arg(qs(context_.languages.languageText("Str208")))
                                    .arg(button_)
                              : qs(context_.languages.languageText("Str208")));
}

void GunPage::selectGun(int gun) {
  editor_.select(gun);
  showParameters();
}

void GunPage::showParameters() {
  const int gun = editor_.selected();
  for (int n = 1; n <= fire::kGunCount; ++n) {
    tile(n)->setSelected(n == gun);
    setLabelColour(names_.at(static_cast<std::size_t>(n - 1)), n == gun ? selectedNameColour_ : nameColour_);
  }
  for (int k = 1; k <= static_cast<int>(modes_.size()); ++k) gunModePicture(k)->setVisible(modeShown(gun, k));
  const auto& shown = editor_.parameters();
  // This order must match kFields, since edit f is given values[f].
  const std::array<int, kFieldCount> values{shown.count, shown.x, shown.xOffset, shown.y, shown.yOffset, shown.delay};
  for (int f = 0; f < kFieldCount; ++f) {
    edits_.at(static_cast<std::size_t>(f))->setText(QString::number(values.at(static_cast<std::size_t>(f))));
  }
  keepLeft_->setTicked(editor_.keepLeft());
  showColour();
}

void GunPage::showColour() {
  const auto colour = fire::gunColour(context_.session.image(), editor_.selected());
  swatch_->setColour(QColor(colour[0], colour[1], colour[2]));
}

void GunPage::edited(Field field) {
  QLineEdit* edit = edits_.at(static_cast<std::size_t>(field));
  const QString text = edit->text();
  // A lone minus sign is the start of a number: nothing changes yet.
  if (text == QLatin1String("-")) return;
  // Empty text counts as 0. Each setter returns the value it keeps, and the edit is rewritten only
  // when that value's text differs from the typed text, so "007" that keeps 7 becomes "7".
  const long long typed = text.isEmpty() ? 0 : text.toLongLong();
  int shown = 0;
  switch (field) {
    case kCount: shown = editor_.setCount(typed); break;
    case kX: shown = editor_.setX(typed); break;
    case kXOffset: shown = editor_.setXOffset(typed); break;
    case kY: shown = editor_.setY(typed); break;
    case kYOffset: shown = editor_.setYOffset(typed); break;
    case kDelay: shown = editor_.setDelay(typed); break;
    // kFieldCount marks the number of fields and is not a field itself, so it changes nothing.
    case kFieldCount: return;
  }
  const QString clamped = QString::number(shown);
  if (clamped != text) edit->setText(clamped);
}

void GunPage::toggleKeepLeft() {
  // Only the editor changes here; keep-left reaches the mouse through confirm.
  editor_.setKeepLeft(!editor_.keepLeft());
  keepLeft_->setTicked(editor_.keepLeft());
}

void GunPage::chooseColour() {
  // While the connection suppresses edits, the colour chooser does not open.
  if (context_.session.connection().suppressEdits()) return;
  const int gun = editor_.selected();
  const auto chosen = ColourSwatch::chooseColour(this, swatch_->colour(), names_.at(static_cast<std::size_t>(gun - 1))->text());
  if (!chosen) return;
  // The gun's colour is LED colour n: it is written at once, as the lighting page writes it.
  const auto result = shared_->session().lighting().setColour(gun, rgbOf(*chosen));
  showColour();
  if (!result) context_.report(linkOutcome(result, tr("The colour of %1").arg(names_.at(static_cast<std::size_t>(gun - 1))->text())));
}

void GunPage::confirm() {
  auto& connection = context_.session.connection();
  const auto naming = macros::buttonNaming(connection, context_.languages.current());
  // The code options combine the session's gun6Entries setting with a combination byte derived
  // from the image and the button naming for the current language.
  const fire::GunCodeOptions options{context_.session.general().gun6Entries,
                                     fire::gunCombinationByte(connection.image(), naming)};
  // Without a profile callback, profile 2 is assumed.
  const int profile = shownProfile_ ? shownProfile_() : 2;
  const auto outcome = fire::confirmGunPreset(connection, editor_, button_, profile, options);
  // finished is emitted before any outcome is reported, so the page closes whether the write
  // failed or succeeded.
  emit finished();
  if (!outcome.link) {
    context_.report(linkOutcome(outcome.link, tr("The gun preset")));
    return;
  }
  // The link succeeded, but the shown profile is not the game-mode profile: the presets were
  // written and the button kept its assignment, so the user is told so.
  if (outcome.status == fire::ConfirmStatus::NotInGameProfile) {
    // The mouse plays gun presets from the game-mode profile only: no button of this one is given a gun.
    context_.report(Outcome::done(
        tr("Gun presets are assigned in the game-mode profile. The presets were written; button %1 was not "
           "changed. Open Game Mode and choose the gun there.")
            .arg(button_)
            .toStdString()));
  }
}

// Cancel only closes the page; values already set in the editor are not written, except the
// colour, which chooseColour wrote at once.
void GunPage::cancel() { emit finished(); }

}  // namespace qmtr::gui
