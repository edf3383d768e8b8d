#pragma once
// The window on a read simulated mouse with the engineer page opened, the
// combo handling the page's option tests share, and an oracle mouse driven
// through the settings operations alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/dpi_values.h"
#include "core/settings/settings_session.h"
#include "gui/pages/engineer_page.h"
#include "tests/gui/window_fixture.h"

namespace qmtr::gui {

inline std::filesystem::path engineerTestFolder(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
}

// A second simulated mouse, started with the window's mouse options, whose
// settings a test changes through the core to learn the frames a control must
// send. `frames` collects what it is sent.
struct SettingsOracle {
  // Call under ASSERT_NO_FATAL_FAILURE.
  void open(const char* folder, const std::vector<std::string>& simSettings) {
    app::SessionOptions options;
    options.simulate = true;
    options.dataFolder = engineerTestFolder(folder).string();
    options.simSettings = simSettings;
    ASSERT_TRUE(session.open(options).ok());
    session.connection().poll();
    ASSERT_TRUE(session.connection().imageRead());
    core = std::make_unique<settings::SettingsSession>(session.connection(), values, session.general());
    core->decodeImage();
    session.transport().setTrace(device::FrameTrace::collecting(frames));
  }
  ~SettingsOracle() {
    if (!session.dataFolder().empty()) std::filesystem::remove_all(session.dataFolder());
  }
  app::MouseSession session;
  settings::DpiValueTable values;
  std::unique_ptr<settings::SettingsSession> core;
  std::vector<std::string> frames;
};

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
