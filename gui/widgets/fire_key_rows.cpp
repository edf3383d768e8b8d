/*
 * Builds a fire-key block: a title, three column heads, a note, and one row per fire key with a
 * caption, a two-digit repeat edit, a four-digit interval edit and a "continue" tick. The block is
 * either placed in a grid by `placeIn` or positioned from the layout by `applyLanguage`.
 * `redrawRows` decodes the connection's image into `shown_` and fills the rows from it. Typing,
 * leaving an edit or clicking a tick builds a changed setting, and `write` sends it through
 * `fire::setFireKey`. When no link comes back, `write` redraws every row from the mouse and
 * reports.
 */
#include "gui/widgets/fire_key_rows.h"

#include <QFontMetrics>
#include <QRegularExpressionValidator>

#include "core/macros/macro_button_links.h"
#include "gui/widgets/layout_caption.h"
#include "gui/widgets/shared_settings.h"

namespace qmtr::gui {

namespace {

constexpr QSize kRepeatSize(56, 24);
constexpr QSize kIntervalSize(76, 24);
constexpr QSize kTickSize(18, 18);
constexpr int kNoteGap = 20;     // below the last row
constexpr int kNoteRight = 996;  // the card's inner right edge
constexpr int kNoteLines = 4;

// For example, ("FK", 2, "Cnt") gives "FK2Cnt".
std::string numbered(const char* family, int n, const char* suffix) {
  return family + std::to_string(n) + suffix;
}

// Compares the three fields the row handlers can change.
bool sameSetting(const keys::FireKeySetting& a, const keys::FireKeySetting& b) {
  return a.repeat == b.repeat && a.interval == b.interval && a.continues == b.continues;
}

QLineEdit* makeEdit(const QString& name, int digits, QWidget* page) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(name);
  edit->setMaxLength(digits);
  edit->setAlignment(Qt::AlignCenter);
  // Digits only: the clamps below turn anything else into a number the mouse takes.
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
  return edit;
}

}  // namespace

FireKeyRows::FireKeyRows(app::MouseSession& session, const shell::Languages& languages, Report report, QWidget* page)
    : QObject(page), session_(session), languages_(languages), report_(std::move(report)) {
  title_ = new QLabel(page);
  title_->setObjectName(QStringLiteral("lbl_FireKey"));
  repeatTitle_ = new QLabel(page);
  repeatTitle_->setObjectName(QStringLiteral("lbl_FireKeyRepeat"));
  intervalTitle_ = new QLabel(page);
  intervalTitle_->setObjectName(QStringLiteral("lbl_FireKeyInterval"));
  continueTitle_ = new QLabel(page);
  continueTitle_->setObjectName(QStringLiteral("lbl_FireKeyContinue"));
  note_ = new QLabel(page);
  note_->setObjectName(QStringLiteral("lbl_FireKeyNote"));
  note_->setWordWrap(true);
  note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Rows are numbered from 1 in names and handlers but stored at index n − 1.
  for (int n = 1; n <= static_cast<int>(keys::kFireKeyCount); ++n) {
    Row& each = rows_.at(static_cast<std::size_t>(n - 1));
    each.caption = new QLabel(page);
    each.caption->setObjectName(QStringLiteral("lbl_Fire%1").arg(n));
    each.repeat = makeEdit(QStringLiteral("Edt_Repeat%1").arg(n), 2, page);
    each.interval = makeEdit(QStringLiteral("Edt_DelayTime%1").arg(n), 4, page);
    each.continues = new PictureButton(QStringLiteral("CbS"), kTickSize, page);
    each.continues->setObjectName(QStringLiteral("Img_Fire%1Continue").arg(n));
    // Each lambda captures its row's n, so every edit and tick reports to its own row.
    connect(each.repeat, &QLineEdit::textEdited, this, [this, n] { repeatTyped(n); });
    // Finishing the repeat edit applies `repeatOnLeaving` on top of the typing rule; see
    // `repeatLeft`.
    connect(each.repeat, &QLineEdit::editingFinished, this, [this, n] { repeatLeft(n); });
    connect(each.interval, &QLineEdit::textEdited, this, [this, n] { intervalTyped(n); });
    connect(each.continues, &PictureButton::clicked, this, [this, n] { continueClicked(n); });
  }
}

void FireKeyRows::placeIn(QGridLayout* grid, int top, int column) {
  // `applyLanguage` reads this flag on every call; once it is set, only texts change and the grid
  // places the widgets.
  inGrid_ = true;
  note_->hide();
  // The title spans the four columns. Heads go in row top + 1 and key n in row top + 1 + n, so
  // with top 0 key 1 sits in grid row 2.
  grid->addWidget(title_, top, column, 1, 4);
  // Column heads longer than their column wrap rather than widen the grid.
  for (QLabel* head : {repeatTitle_, intervalTitle_, continueTitle_}) {
    head->setWordWrap(true);
    head->setAlignment(Qt::AlignCenter);
  }
  grid->addWidget(repeatTitle_, top + 1, column + 1);
  grid->addWidget(intervalTitle_, top + 1, column + 2);
  grid->addWidget(continueTitle_, top + 1, column + 3);
  for (int n = 1; n <= static_cast<int>(keys::kFireKeyCount); ++n) {
    const Row& each = row(n);
    each.repeat->setFixedSize(kRepeatSize);
    each.interval->setFixedSize(kIntervalSize);
    each.continues->setFixedSize(kTickSize);
    grid->addWidget(each.caption, top + 1 + n, column);
    grid->addWidget(each.repeat, top + 1 + n, column + 1);
    grid->addWidget(each.interval, top + 1 + n, column + 2);
    grid->addWidget(each.continues, top + 1 + n, column + 3, Qt::AlignCenter);
  }
}

void FireKeyRows::applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) {
  const QString font = qs(texts.fontName());
  const auto caption = [&](QLabel* label, std::string_view key, std::string_view family) {
    label->setText(qs(texts.text(key)));
    // In the grid only the text changes; otherwise `placeCaption` applies the layout's position
    // and style.
    if (!inGrid_) placeCaption(label, layout, family, font);
  };
  caption(title_, "Str800", "Fire_Key_Lable");
  caption(repeatTitle_, "Str801", "Fire_Key_Count_Lable");
  caption(intervalTitle_, "Str802", "Fire_Key_Time_Lable");
  caption(continueTitle_, "Str803", "Fire_Key_Continue_Lable");

  const QString editStyle =
      QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 4px; }"
                     "QLineEdit:focus { border-color: %4; }")
          .arg(qcolour(layout.colour("Color_C")).name(), qcolour(layout.colour("Color_D_Back")).name(),
               qcolour(layout.colour("Color_D_Border")).name(), qcolour(layout.colour("Color_D_Selected")).name());
  const QFont editFont = layoutFont(font, layout.integer("Size_D"));
  for (int n = 1; n <= static_cast<int>(keys::kFireKeyCount); ++n) {
    Row& each = rows_.at(static_cast<std::size_t>(n - 1));
    // Caption keys are numbered from 59: key 1 reads "Str859" and key 2 reads "Str860".
    caption(each.caption, "Str8" + std::to_string(58 + n), numbered("Fire_Key_", n, "_Lable"));
    const auto repeatAt = layout.position(numbered("FK", n, "Cnt"));
    const auto intervalAt = layout.position(numbered("FK", n, "Delay"));
    const auto tickAt = layout.position(numbered("FK", n, "Continue"));
    if (inGrid_) continue;  // the grid's page styles its own edits
    for (QLineEdit* edit : {each.repeat, each.interval}) {
      edit->setFont(editFont);
      edit->setStyleSheet(editStyle);
    }
    each.repeat->setGeometry(QRect(QPoint(repeatAt.x, repeatAt.y), kRepeatSize));
    each.interval->setGeometry(QRect(QPoint(intervalAt.x, intervalAt.y), kIntervalSize));
    each.continues->move(tickAt.x, tickAt.y);
  }

  // The grid form shows no note and only refills the rows.
  if (inGrid_) return redraw();
  // Where a fire key comes from and what its numbers mean, under the rows.
  note_->setText(tr("A button fires these bursts once the key menu gives it a fire key (%1, %2). Repeat: shots "
                    "per press, 2 to 15; interval: milliseconds between shots, 1 to 4094; continuous: keep "
                    "firing while the button is held.")
                     .arg(qs(texts.text("Str202")), qs(texts.text("Str230"))));
  const auto firstCaption = layout.labelStyle("Fire_Key_1_Lable");
  note_->setFont(layoutFont(font, firstCaption.fontSize - 1));
  setLabelColour(note_, qcolour(layout.colour("Color_D_notSelected")));
  // The note starts 20 px below the bottom of the "FK3Cnt" edit; for example, an edit at y 300
  // puts the note at 344.
  const int top = layout.position("FK3Cnt").y + kIntervalSize.height() + kNoteGap;
  // The note runs from the first caption's x to `kNoteRight` and is four lines tall plus 2 px.
  note_->setGeometry(firstCaption.position.x, top, kNoteRight - firstCaption.position.x,
                     QFontMetrics(note_->font()).lineSpacing() * kNoteLines + 2);
  redraw();
}

// An edit that has focus keeps its text here.
void FireKeyRows::redraw() { redrawRows(false); }

void FireKeyRows::redrawRows(bool evenTyped) {
  auto& connection = session_.connection();
  // `shown_` is the decoded copy that `write` compares new settings against.
  shown_ = fire::decodeFireKeys(connection.image(), fire::profileOnView(connection.image()),
                                macros::buttonNaming(connection, languages_.current()));
  for (int n = 1; n <= static_cast<int>(keys::kFireKeyCount); ++n) show(n, evenTyped);
}

void FireKeyRows::show(int n, bool evenTyped) {
  const Row& each = row(n);
  const auto& setting = shown_.at(static_cast<std::size_t>(n - 1));
  // An edit being typed in keeps its text: a lone "1" may become "12".
  if (evenTyped || !each.repeat->hasFocus()) each.repeat->setText(QString::number(setting.repeat));
  if (evenTyped || !each.interval->hasFocus()) each.interval->setText(QString::number(setting.interval));
  each.continues->setLit(setting.continues);
}

void FireKeyRows::showClamped(QLineEdit* edit, int value) {
  const QString text = QString::number(value);
  // Sets the text only when it differs, so an edit that already reads the number keeps its cursor;
  // "07" becomes "7".
  if (edit->text() != text) edit->setText(text);
}

void FireKeyRows::repeatTyped(int n) {
  QLineEdit* edit = row(n).repeat;
  // The typed text becomes a number through `fire::repeatAfterTyping` and is shown back as that
  // number.
  const int repeat = fire::repeatAfterTyping(edit->text().toStdString());
  showClamped(edit, repeat);
  auto setting = shown_.at(static_cast<std::size_t>(n - 1));
  setting.repeat = repeat;
  write(n, setting);
}

void FireKeyRows::repeatLeft(int n) {
  QLineEdit* edit = row(n).repeat;
  // On leaving, `repeatOnLeaving` is applied to the typed value before it is shown and sent.
  const int repeat = fire::repeatOnLeaving(fire::repeatAfterTyping(edit->text().toStdString()));
  showClamped(edit, repeat);
  auto setting = shown_.at(static_cast<std::size_t>(n - 1));
  setting.repeat = repeat;
  write(n, setting);
}

void FireKeyRows::intervalTyped(int n) {
  QLineEdit* edit = row(n).interval;
  const int interval = fire::intervalAfterTyping(edit->text().toStdString());
  showClamped(edit, interval);
  auto setting = shown_.at(static_cast<std::size_t>(n - 1));
  setting.interval = interval;
  write(n, setting);
}

void FireKeyRows::continueClicked(int n) {
  auto setting = shown_.at(static_cast<std::size_t>(n - 1));
  setting.continues = !setting.continues;
  write(n, setting);
  // The tick is redrawn from `shown_`, which `write` passed to `fire::setFireKey`.
  show(n, false);
}

void FireKeyRows::write(int n, const keys::FireKeySetting& setting) {
  // A setting equal to the shown one sends nothing; typing the number already held is an example.
  if (sameSetting(setting, shown_.at(static_cast<std::size_t>(n - 1)))) return;
  auto& connection = session_.connection();
  // While edits are suppressed, nothing is sent and nothing is reported.
  if (connection.suppressEdits()) return;
  const auto outcome = fire::setFireKey(connection, shown_, n, setting,
                                        macros::buttonNaming(connection, languages_.current()));
  // When the outcome carries a link, nothing more happens here; otherwise the rows are refilled
  // and the outcome reported.
  if (outcome.link) return;
  // The copy went back to what the mouse holds; so do the rows, edits being typed in too.
  redrawRows(true);
  report_(linkOutcome(outcome.link, tr("Fire key %1").arg(n)));
}

}  // namespace qmtr::gui
