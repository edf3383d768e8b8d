#pragma once
// A group of radio pictures ("RdS_E" chosen, "RdS_D" the others), each with
// a caption that takes the click too. Only the owner changes the choice, so a
// click the page refuses (while recording) shows nothing.

#include <QObject>
#include <QPoint>
#include <QString>
#include <vector>

#include "gui/widgets/picture_button.h"

namespace qmtr::gui {

class MacroRadioGroup : public QObject {
  Q_OBJECT
public:
  // `controls`: the picture's object names; the captions get "lbl_" in front.
  MacroRadioGroup(const std::vector<QString>& controls, QWidget* parent);

  void choose(int option);
  int chosen() const { return chosen_; }
  // The picture at `picture` (parent coordinates), its caption beside it.
  void place(int option, QPoint picture);
  void setCaption(int option, const QString& text, const QFont& font, const QColor& colour);
  void setEnabled(bool enabled);
  void setVisible(bool visible);
  PictureButton* picture(int option) const { return pictures_.at(static_cast<std::size_t>(option)); }
  ClickLabel* caption(int option) const { return captions_.at(static_cast<std::size_t>(option)); }

signals:
  void clicked(int option);

private:
  std::vector<PictureButton*> pictures_;
  std::vector<ClickLabel*> captions_;
  int chosen_ = 0;
};

}  // namespace qmtr::gui
