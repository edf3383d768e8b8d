#pragma once
// The three fire-key rows of the advanced page: for "Fire Key1" ... "Fire
// Key3" a repeat edit (`Edt_Repeat<n>`), an interval edit (`Edt_DelayTime<n>`)
// and a "continue" tick (`Img_Fire<n>Continue`). The controls are children of
// the page at their layout places (`FK<n>Cnt`, `FK<n>Delay`, `FK<n>Continue`),
// or cells of a grid the page gives them (placeIn); this object binds them to the core's fire-key operation. Every change is
// written at once; a write the mouse does not take puts the rows back to what
// it holds and says so.

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <array>
#include <functional>

#include "core/app/mouse_session.h"
#include "core/common/outcome.h"
#include "core/fire/fire_keys.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "gui/widgets/picture_button.h"

namespace qmtr::gui {

class FireKeyRows : public QObject {
  Q_OBJECT
public:
  using Report = std::function<void(const Outcome&)>;
  FireKeyRows(app::MouseSession& session, const shell::Languages& languages, Report report, QWidget* page);

  // Puts the title, the column heads and the rows into `grid` from cell
  // (top, column) on, four columns wide; the layout places are not used
  // afterwards, and the note under the rows is left out.
  void placeIn(QGridLayout* grid, int top, int column);
  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts);
  // The rows as the copy holds them for the profile the mouse runs.
  void redraw();

  QLineEdit* repeatEdit(int n) const { return row(n).repeat; }
  QLineEdit* intervalEdit(int n) const { return row(n).interval; }
  PictureButton* continueTick(int n) const { return row(n).continues; }

private:
  struct Row {
    QLabel* caption = nullptr;  // "Mode1" ...
    QLineEdit* repeat = nullptr;
    QLineEdit* interval = nullptr;
    PictureButton* continues = nullptr;
  };

  const Row& row(int n) const { return rows_.at(static_cast<std::size_t>(n - 1)); }
  void repeatTyped(int n);
  void repeatLeft(int n);
  void intervalTyped(int n);
  void continueClicked(int n);
  // Shows `value` in the edit when the clamp changed what was typed.
  static void showClamped(QLineEdit* edit, int value);
  void write(int n, const keys::FireKeySetting& setting);
  void redrawRows(bool evenTyped);
  void show(int n, bool evenTyped);

  app::MouseSession& session_;
  const shell::Languages& languages_;
  Report report_;
  std::array<Row, keys::kFireKeyCount> rows_{};
  QLabel* title_;
  QLabel* repeatTitle_;
  QLabel* intervalTitle_;
  QLabel* continueTitle_;
  QLabel* note_;
  fire::FireKeySettings shown_{};
  bool inGrid_ = false;
};

}  // namespace qmtr::gui
