#pragma once
// Second simulated mice that a test drives through the core alone, to learn
// the frames a window control must send: one for the settings operations,
// one for the fire keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/fire/fire_keys.h"
#include "core/macros/macro_button_links.h"
#include "core/settings/dpi_values.h"
#include "core/settings/settings_session.h"
#include "tests/gui/window_fixture.h"

namespace qmtr::gui {

// A second simulated mouse, started with the window's mouse options, whose
// settings a test changes through the core to learn the frames a control must
// send. `frames` collects what it is sent.
struct SettingsOracle {
  // Call under ASSERT_NO_FATAL_FAILURE.
  void open(const std::string& dataFolder, const std::vector<std::string>& simSettings = {}) {
    app::SessionOptions options;
    options.simulate = true;
    options.dataFolder = dataFolder;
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

// A second simulated mouse whose fire keys a test sets through the core alone.
struct FireKeyOracle {
  // Call under ASSERT_NO_FATAL_FAILURE.
  void open(const std::string& dataFolder) {
    ASSERT_TRUE(languages.languages);
    ASSERT_NO_FATAL_FAILURE(openOracle(session, dataFolder));
    session.transport().setTrace(device::FrameTrace::collecting(frames));
    shown = fire::decodeFireKeys(session.image(), fire::profileOnView(session.image()), naming());
  }
  ~FireKeyOracle() {
    if (!session.dataFolder().empty()) std::filesystem::remove_all(session.dataFolder());
  }
  // Fire key n (1..3) takes `setting` as the core writes it. Call under ASSERT_NO_FATAL_FAILURE.
  void set(int n, const keys::FireKeySetting& setting) {
    ASSERT_TRUE(fire::setFireKey(session.connection(), shown, n, setting, naming()).link);
  }
  keys::KeyNamingInputs naming() { return macros::buttonNaming(session.connection(), languages.languages->current()); }

  app::MouseSession session;
  shell::LanguagesLoad languages = shell::Languages::loadBuiltIn();
  std::vector<std::string> frames;
  fire::FireKeySettings shown{};  // what the controls show, kept as the core keeps it
};

}  // namespace qmtr::gui
