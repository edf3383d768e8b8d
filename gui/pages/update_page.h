#pragma once
// Page 5: choose an update file and program its 16-byte patch header.

#include <QLabel>
#include <functional>

#include "core/app/mouse_session.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"
#include "core/update/patch_update.h"
#include "gui/pages/page_registry.h"
#include "gui/pages/page_widget.h"
#include "gui/skin_button.h"

namespace qmtr::gui {

class UpdatePage : public PageWidget {
  Q_OBJECT
public:
  UpdatePage(PageContext& context, QWidget* parent);

  void opened(const QString& family) override;  // `Btn_Update_0Click`, after its guards
  void applyLanguage(const shell::LayoutSection& layout, const shell::LanguageTable& texts) override;
  void loadFile(const QString& path);  // the part of `Btn_LoadBINClick` after the dialog
  void program();                      // `Btn_ProgramClick`

private:
  void chooseFile();

  PageContext& context_;
  update::PatchUpdate update_;
  QLabel* picture_;
  QLabel* pathCaption_;
  QLabel* path_;
  SkinButton* load_;
  SkinButton* program_;
};

}  // namespace qmtr::gui
