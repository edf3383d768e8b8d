/*
 * Builds one radio picture and one caption per control name on the parent widget, and turns a
 * click on either into clicked(option) with that option's index. Clicks never change the lit
 * picture here; the owner decides and calls choose, which lights the picture at that index. Set
 * the caption before placing it: setCaption sizes the label to its text, and place uses that
 * height to centre the label beside the picture.
 */
#include "gui/widgets/macro_radio_group.h"

#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {
constexpr QSize kRadioSize(18, 18);
constexpr int kCaptionGap = 6;
}  // namespace

MacroRadioGroup::MacroRadioGroup(const std::vector<QString>& controls, QWidget* parent) : QObject(parent) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    auto* picture = new PictureButton(QStringLiteral("RdS"), kRadioSize, parent);
    picture->setObjectName(controls[i]);
    auto* caption = new ClickLabel(parent);
    caption->setObjectName(QStringLiteral("lbl_") + controls[i]);
    // The index is copied into both lambdas, so picture i and caption i both report i.
    const int option = static_cast<int>(i);
    connect(picture, &PictureButton::clicked, this, [this, option] { emit clicked(option); });
    connect(caption, &ClickLabel::clicked, this, [this, option] { emit clicked(option); });
    pictures_.push_back(picture);
    captions_.push_back(caption);
  }
  // Option 0 starts lit, so a new group with any controls shows one choice.
  choose(0);
}

void MacroRadioGroup::choose(int option) {
  chosen_ = option;
  // An option outside 0..size-1 lights no picture, though chosen_ still records it; -1 therefore
  // shows the group with nothing chosen.
  for (std::size_t i = 0; i < pictures_.size(); ++i) pictures_[i]->setLit(static_cast<int>(i) == option);
}

void MacroRadioGroup::place(int option, QPoint at) {
  PictureButton* shown = picture(option);
  shown->setGeometry(QRect(at, kRadioSize));
  ClickLabel* label = caption(option);
  // The caption starts 6 pixels right of the 18-pixel picture and is centred on it: a picture at
  // (10, 20) with a 14-pixel label puts the label at (34, 22). An option outside the group throws
  // std::out_of_range from the vectors' at.
  label->move(at.x() + kRadioSize.width() + kCaptionGap, at.y() + (kRadioSize.height() - label->height()) / 2);
}

void MacroRadioGroup::setCaption(int option, const QString& text, const QFont& font, const QColor& colour) {
  ClickLabel* label = caption(option);
  label->setText(text);
  label->setFont(font);
  setLabelColour(label, colour);
  // adjustSize fixes the label's height, which place reads, so call this before place.
  label->adjustSize();
}

void MacroRadioGroup::setEnabled(bool enabled) {
  for (auto* each : pictures_) each->setEnabled(enabled);
  for (auto* each : captions_) each->setEnabled(enabled);
}

void MacroRadioGroup::setVisible(bool visible) {
  for (auto* each : pictures_) each->setVisible(visible);
  for (auto* each : captions_) each->setVisible(visible);
}

}  // namespace qmtr::gui
