// A fault at every frame of the writes a user makes most: the mouse must end
// with the old image, the new one, or a half-written one that the program
// can bring back. It must never lock itself out, and a section rebuilt from
// its template must never reach the mouse unannounced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/app/mouse_session.h"
#include "core/common/atomic_file.h"
#include "core/image/default_images.h"
#include "core/image/profile_file.h"
#include "core/keys/profile_tables.h"
#include "core/macros/macro_name.h"
#include "core/macros/mouse_macros.h"
#include "core/settings/settings_session.h"
#include "core/shell/layout_config.h"
#include "core/wholeimage/profile_transfer.h"
#include "core/wholeimage/restore.h"

namespace qmtr {
namespace {

namespace fs = std::filesystem;
using image::ImageBytes;

struct Operation {
  std::string name;
  bool wholeImage;  // keeps a backup first
  // User-section bytes written twice on the way (the profile reload writes
  // the mode byte as 15 and back; a DPI change steps the current level away
  // and back): stopped between the two, they hold the value in between,
  // which the program shows. The section's checksum follows them.
  std::vector<std::size_t> passedThrough;
  std::function<bool(app::MouseSession&, const fs::path& folder)> run;  // true: reported done
};

bool assignKey(app::MouseSession& session, int button, const char* code) {
  keys::storeButtonCode(session.image(), 1, button, *keys::KeyFunctionCode::fromText(code));
  return static_cast<bool>(keys::WriteProfileTables(session.connection()));
}

const std::vector<Operation>& operations() {
  static const std::vector<Operation> all{
      {"load", true, {},
       [](app::MouseSession& session, const fs::path& folder) {
         return wholeimage::LoadProfile(session.connection(), session.backups(), folder / "profile.bin").ok();
       }},
      {"defaults 2", true, {},
       [](app::MouseSession& session, const fs::path&) {
         return wholeimage::restoreDefaultImage(session.connection(), session.backups(), 2).ok();
       }},
      {"button set", false, {image::offset::kModeAndProfile}, [](app::MouseSession& session, const fs::path&) { return assignKey(session, 3, "02010400"); }},
      {"dpi set", false, {image::offset::kCurrentDpiLevel},
       [](app::MouseSession& session, const fs::path&) {
         const settings::DpiValueTable values;
         shell::GeneralSettings general;
         if (const auto layout = shell::LayoutSection::loadGeneral()) general = shell::readGeneralSettings(*layout);
         settings::SettingsSession settings(session.connection(), values, general);
         settings.decodeImage();
         return static_cast<bool>(settings.dpi().setDpiValue(1, 5));
       }},
      {"macro add", false, {image::offset::kModeAndProfile},
       [](app::MouseSession& session, const fs::path&) {
         macros::MouseMacros stored(session.connection());
         macros::MacroRecord record;
         record.name = *macros::MacroNameStrToUnicode("sweep");
         const std::vector<std::uint8_t> body{0xA1, 0x21, 0xA1, 0x21, 0x00};
         std::ranges::copy(body, record.body.begin());
         return stored.AddToMouse(record).outcome.ok();
       }},
      // Reaches past the macros into the controller-LED block and the patch
      // code, so it keeps a backup like a whole-image write.
      {"macro region import", true, {},
       [](app::MouseSession& session, const fs::path& folder) {
         const auto& mouse = session.connection().image().dataBuf;
         std::vector<std::uint8_t> region(mouse.begin() + image::kMacroBlock.offset,
                                          mouse.begin() + image::kMacroBlock.end());
         std::fill_n(region.begin(), image::kMacroArea.size, 0);
         std::ranges::copy(*macros::MacroNameStrToUnicode("region"), region.begin());
         const std::vector<std::uint8_t> body{0xA1, 0x21, 0x00};
         std::ranges::copy(body, region.begin() + macros::kMacroNameSize);
         const auto file = folder / "region.bin";
         if (writeFileAtomically(file, region)) return false;
         macros::MouseMacros stored(session.connection());
         return stored.ImportMacroRegion(file, session.backups()).outcome.ok();
       }},
  };
  return all;
}

bool passesThrough(const Operation& operation, std::size_t offset) {
  if (offset == image::kUserSection.last()) return !operation.passedThrough.empty();
  return std::ranges::find(operation.passedThrough, offset) != operation.passedThrough.end();
}

enum class FaultKind { Send, Answer, Unplug };

std::string faultSetting(FaultKind kind, std::size_t n) {
  switch (kind) {
    case FaultKind::Send: return "fail-send=" + std::to_string(n);
    case FaultKind::Answer: return "fail-answer=" + std::to_string(n);
    case FaultKind::Unplug: return "unplug-after=" + std::to_string(n);
  }
  return {};
}

class FaultSweep : public ::testing::Test {
protected:
  void SetUp() override {
    // Thousands of backups and state files: kept in memory where the system offers it.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder_ = base / ("qmtr-sweep-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const auto defaults = image::LoadDefaultImages(image::InterfaceType::I2C);
    ASSERT_TRUE(defaults);
    // The mouse starts from default 1 with its buttons changed, so every
    // operation has something to lose.
    old_ = (*defaults)[0];
    {
      auto session = open(folder_ / "start", {});
      ASSERT_TRUE(connect(*session));
      ASSERT_TRUE(assignKey(*session, 1, "02010500"));
      ASSERT_TRUE(assignKey(*session, 7, "02010600"));
      old_ = mouseImage(*session);
    }
    ASSERT_FALSE(writeFileAtomically(folder_ / "profile.bin", (*defaults)[1]));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A session as qmtrctl makes it, on a simulated mouse holding `start`.
  std::unique_ptr<app::MouseSession> open(const fs::path& dataFolder, const std::vector<std::string>& faults,
                                          const ImageBytes* start = nullptr) {
    fs::create_directories(dataFolder);
    const auto state = dataFolder / "mouse.bin";
    EXPECT_FALSE(writeFileAtomically(state, start != nullptr ? *start : old_));
    app::SessionOptions options;
    options.simulate = true;
    options.simulateState = state.string();
    options.simSettings = faults;
    options.dataFolder = dataFolder.string();
    auto session = std::make_unique<app::MouseSession>();
    EXPECT_TRUE(session->open(options).ok());
    return session;
  }
  static bool connect(app::MouseSession& session) {
    auto& connection = session.connection();
    if (!connection.openMouse()) return false;
    if (connection.identify().outcome != device::Identification::Accepted) return false;
    return static_cast<bool>(connection.readImage().link);
  }
  static ImageBytes mouseImage(app::MouseSession& session) {
    ImageBytes bytes{};
    const auto image = session.simulatedMouse()->image();
    std::ranges::copy(image, bytes.begin());
    return bytes;
  }

  struct Run {
    bool connected = false;
    bool reportedDone = false;
    ImageBytes result{};
    std::size_t frames = 0;
  };
  Run runOnce(const Operation& operation, const fs::path& dataFolder, const std::vector<std::string>& faults) {
    Run run;
    auto session = open(dataFolder, faults);
    run.connected = connect(*session);
    if (run.connected) run.reportedDone = operation.run(*session, folder_);
    run.result = mouseImage(*session);
    const auto counters = session->simulatedMouse()->counters();
    run.frames = counters.sent + counters.answersRead;
    return run;
  }

  // After a write that stopped part-way: the mouse still identifies itself,
  // or the backup the write kept brings the old image back.
  void expectRecoverable(const Operation& operation, const fs::path& dataFolder, const ImageBytes& halfWritten,
                         const std::string& where) {
    auto session = open(dataFolder / "after", {}, &halfWritten);
    const bool accepted = connect(*session);
    if (operation.wholeImage) {
      image::ImageBackups backups(dataFolder / "backups");
      const auto newest = wholeimage::newestGoodBackup(backups, session->connection().imageExpectations());
      ASSERT_TRUE(newest) << where << ": no backup to recover from";
      const auto file = image::readProfileFile(*newest);
      ASSERT_TRUE(file.outcome.ok()) << where;
      if (!accepted) {
        ASSERT_TRUE(session->connection().isOpen()) << where << ": the mouse must still be reachable";
      }
      const auto recovered = wholeimage::recoverFromBackup(session->connection(), backups, file.image, *newest);
      ASSERT_TRUE(recovered.ok()) << where << ": " << recovered.message;
      EXPECT_EQ(mouseImage(*session), old_) << where << ": recovery must bring the old image back";
      return;
    }
    ASSERT_TRUE(accepted) << where << ": a small write must never lock the mouse out";
    // The next unrelated edit either sends the mouse's own bytes back, or
    // announces the template it sends and keeps the mouse's image first.
    std::vector<device::RepairNotice> notices;
    const auto token = session->connection().repairSent().subscribe(
        [&](const device::RepairNotice& notice) { notices.push_back(notice); });
    ASSERT_TRUE(assignKey(*session, 4, "02010700")) << where;
    if (notices.empty()) {
      auto after = mouseImage(*session);
      auto expected = halfWritten;
      const auto button4 = keys::buttonCodeOffset(1, 4);
      std::copy_n(after.begin() + static_cast<std::ptrdiff_t>(button4), 4,
                  expected.begin() + static_cast<std::ptrdiff_t>(button4));
      expected[image::kProfile1Section.last()] = after[image::kProfile1Section.last()];
      expected[image::kProfile2Section.last()] = after[image::kProfile2Section.last()];
      for (const auto offset : {image::offset::kModeAndProfile, image::kUserSection.last()}) {
        expected[offset] = after[offset];  // the profile reload writes byte 164 twice
      }
      EXPECT_EQ(after, expected) << where << ": a template reached the mouse unannounced";
    } else {
      const auto kept = image::readProfileFile(notices.front().backup);
      ASSERT_TRUE(kept.outcome.ok()) << where;
      EXPECT_EQ(kept.image, halfWritten) << where << ": the backup must hold what the mouse held";
    }
  }

  fs::path folder_;
  ImageBytes old_{};
};

TEST_F(FaultSweep, EveryFrameOfEveryCommonWrite) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const std::size_t stride = 13;  // a sample keeps sanitizer runs short
#else
  const std::size_t stride = 1;
#endif
  for (const auto& operation : operations()) {
    const auto clean = runOnce(operation, folder_ / "clean", {});
    ASSERT_TRUE(clean.reportedDone) << operation.name;
    const auto expected = clean.result;
    ASSERT_NE(expected, old_) << operation.name;
    fs::remove_all(folder_ / "clean");
    for (const auto kind : {FaultKind::Send, FaultKind::Answer, FaultKind::Unplug}) {
      for (std::size_t n = 1; n <= clean.frames + 1; n += stride) {
        const auto where = operation.name + " with " + faultSetting(kind, n);
        const auto dataFolder = folder_ / "run";
        fs::remove_all(dataFolder);
        const auto run = runOnce(operation, dataFolder, {faultSetting(kind, n)});
        if (run.reportedDone) {
          EXPECT_EQ(run.result, expected) << where << ": done must mean the new image";
          continue;
        }
        if (run.result == old_) continue;
        for (std::size_t i = 0; i < run.result.size(); ++i) {
          if (passesThrough(operation, i)) continue;
          ASSERT_TRUE(run.result[i] == old_[i] || run.result[i] == expected[i])
              << where << ": byte " << i << " is neither old nor new (a frame landed out of place)";
        }
        expectRecoverable(operation, dataFolder, run.result, where);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace qmtr
