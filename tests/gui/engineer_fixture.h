#pragma once
// The window on a read simulated mouse with the engineer page opened, and
// the combo handling the page's option tests share.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/pages/engineer_page.h"
#include "tests/gui/oracle_mice.h"

namespace qmtr::gui {

inline std::filesystem::path engineerTestFolder(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
}

class EngineerPageFixture : public WindowFixture {
protected:
  // Call under ASSERT_NO_FATAL_FAILURE.
  void openEngineerPage(const char* folder) {
    ASSERT_NO_FATAL_FAILURE(openWindow(engineerTestFolder(folder).string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    page = window->findChild<EngineerPage*>(QStringLiteral("gbPage7"));
    ASSERT_NE(page, nullptr);
    page->opened(QStringLiteral("Engineer"));
    trace.clear();
  }
  QComboBox* box(const QString& name) { return page->findChild<QComboBox*>(name); }
  // As a user's pick: the item shows, then the handler runs.
  void choose(QComboBox* combo, int item) {
    combo->setCurrentIndex(item);
    emit combo->activated(item);
  }
  // As a user's typing, finished with Return or by leaving the edit.
  static void enter(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->editingFinished();
  }
  EngineerPage* page = nullptr;
};

}  // namespace qmtr::gui
