#pragma once
// Each page with content registers a maker from its own file, so adding a
// page never touches the main window:
//   namespace { const PageRegistration registration{2, makeAdvancedPage}; }
// Pages without a maker are plain pages with their background picture.

#include <QString>
#include <functional>
#include <string_view>

#include "core/app/mouse_session.h"
#include "core/common/outcome.h"
#include "core/fire/fire_macro_table.h"
#include "core/shell/language_table.h"
#include "core/shell/layout_config.h"

class QWidget;

namespace qmtr::gui {

class PageWidget;

// What the window lends its pages.
struct PageContext {
  app::MouseSession& session;
  const shell::Languages& languages;
  const shell::LayoutSection& layout;  // the current language's layout section
  // Shows a failed or finished operation: failures as a message, successes as a notice.
  std::function<void(const Outcome&)> report;
  // Shows the message dialog with the text of a language key ("Str022").
  std::function<void(std::string_view key)> showMessageKey;
  // Covers the window while a page works; pairs of true and false.
  std::function<void(bool)> lockWindow;
  // Asks before a write that replaces what the mouse holds; true to go on.
  std::function<bool(const QString& question)> confirm;
  // The engineer's fire macros, read once at start from the data folder;
  // they name type-0B codes and fill the engineer's lists.
  fire::FireMacroTable& fireMacros;
};

using PageMaker = PageWidget* (*)(PageContext& context, QWidget* parent);

struct PageRegistration {
  PageRegistration(int pageNumber, PageMaker maker);
};

// The maker of page n (1..7), or nullptr.
PageMaker pageMaker(int pageNumber);

}  // namespace qmtr::gui
