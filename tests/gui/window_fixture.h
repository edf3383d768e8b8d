#pragma once
// The main window on a simulated mouse, as the window tests drive it: every
// frame the session sends goes to `trace`, and every message box's text to
// `messages` instead of a dialog; questions are answered with `answer`.

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/mouse_session.h"
#include "core/shell/language_table.h"
#include "gui/main_window.h"
#include "gui/message_dialog.h"

namespace qmtr::gui {

// A second simulated mouse, read once, that a test drives through the core
// alone to learn which frames a control must send. Call under ASSERT_NO_FATAL_FAILURE.
inline void openOracle(app::MouseSession& oracle, const std::string& dataFolder) {
  app::SessionOptions options;
  options.simulate = true;
  options.dataFolder = dataFolder;
  ASSERT_TRUE(oracle.open(options).ok());
  oracle.connection().poll();
  ASSERT_TRUE(oracle.connection().imageRead());
}

// How many reports a run sends until the window is ready, as `ready` makes it,
// on a mouse read once: a fault set for the next report then hits the test's
// first gesture, the runs being alike. Call under ASSERT_NO_FATAL_FAILURE.
inline void countFramesUntilReady(const std::string& dataFolder, const std::function<void(MainWindow&)>& ready,
                                  std::size_t& sent) {
  app::MouseSession probe;
  app::SessionOptions options;
  options.simulate = true;
  options.dataFolder = dataFolder;
  ASSERT_TRUE(probe.open(options).ok());
  {
    MainWindow probeWindow(probe, std::move(*shell::Languages::loadBuiltIn().languages));
    probeWindow.show();
    probeWindow.pollDevice();
    ready(probeWindow);
    sent = probe.simulatedMouse()->counters().sent;
  }
  std::filesystem::remove_all(dataFolder);
}

class WindowFixture : public ::testing::Test {
protected:
  // Opens a simulated session keeping its data in `dataFolder` and shows the
  // window on it, with the mouse not yet read. A failed assertion returns from
  // the helper only: SetUp calls it under ASSERT_NO_FATAL_FAILURE.
  void openWindow(const std::string& dataFolder) {
    app::SessionOptions options;
    options.simulate = true;
    options.dataFolder = dataFolder;
    options.general = general;
    options.simSettings = simSettings;
    ASSERT_TRUE(session.open(options).ok());
    auto languages = shell::Languages::loadBuiltIn();
    ASSERT_TRUE(languages.languages);
    MessageDialog::testHook() = [this](const QString& text) { messages << text; };
    MessageDialog::confirmHook() = [this](const QString& text) {
      questions << text;
      return answerYes;
    };
    window = std::make_unique<MainWindow>(session, std::move(*languages.languages));
    session.transport().setTrace(device::FrameTrace::collecting(trace));
    window->show();
  }
  // One poll of the window's device timer reads the mouse; the trace starts
  // empty after it.
  void connectMouse() {
    window->pollDevice();
    ASSERT_TRUE(session.connection().imageRead());
    trace.clear();
  }
  // Closes the window and gives message boxes back their dialogs.
  void closeWindow() {
    window.reset();
    MessageDialog::testHook() = nullptr;
    MessageDialog::confirmHook() = nullptr;
  }
  void TearDown() override {
    closeWindow();
    std::filesystem::remove_all(session.dataFolder());
  }

  app::MouseSession session;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> trace;
  QStringList messages;
  QStringList questions;  // every question asked before a write
  bool answerYes = true;  // what the user says to them
  // The general layout switches the window starts with; nothing: as shipped.
  std::optional<shell::GeneralSettings> general;
  std::vector<std::string> simSettings;  // the simulated mouse's KEY=VALUE options
};

}  // namespace qmtr::gui
