/*
 * Tests the pointer settings, the file store behind them and the GNOME applier. Each settings test
 * builds a PointerHarness that writes ini values into a fresh temporary folder and calls
 * refresh(). It then checks the derived state, the values written back to the store and the
 * ordered calls captured by RecordingApplier. Store tests write raw text or values and read them
 * back to check parsing, merging of keys and refusal of files the store cannot parse. The GNOME
 * test points the applier at a shell script named gsettings that answers get queries and logs
 * every other command line, then compares that log.
 */
#include "core/settings/pointer_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace qmtr::settings {
namespace {

namespace fs = std::filesystem;

// Remembers every call, in order, as the desktop would have received it.
class RecordingApplier final : public PointerApplier {
public:
  // Each entry is the setting name followed by its value as text, for example "mouse 6 10 1", so
  // tests compare whole sequences, order included.
  std::vector<std::string> calls;
  std::string description() const override { return "recording"; }
  AppliedSetting setMouseSpeed(int sensitivity) override { return record("speed", std::to_string(sensitivity)); }
  // The three integers are joined in argument order, so setMouse(6, 10, 1) records "mouse 6 10 1";
  // tests use this to check which precision values were sent.
  AppliedSetting setMouse(int first, int second, int acceleration) override {
    return record("mouse", std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(acceleration));
  }
  AppliedSetting setDoubleClickTime(int milliseconds) override {
    return record("double-click", std::to_string(milliseconds));
  }
  AppliedSetting setWheelScrollLines(int lines) override { return record("wheel", std::to_string(lines)); }
  // Returns whatever a test put in desktop; when it is left as nullopt, the first-run test expects
  // seeding to give the default positions.
  std::optional<StoreValues> currentMouseValues() override { return desktop; }
  std::optional<StoreValues> desktop;

private:
  // Every recorded call reports success with the value it sent, so PointerSettings never sees a
  // failed apply from this applier.
  AppliedSetting record(std::string_view setting, const std::string& value) {
    calls.push_back(std::string(setting) + " " + value);
    return {setting, true, value};
  }
};

class TempFolder {
public:
  TempFolder() {
    // The process id keeps concurrent test processes apart and the static counter keeps folders
    // within one process apart, so each TempFolder starts empty.
    path_ = fs::temp_directory_path() / ("qmtr-pointer-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload of remove_all is used so a failed cleanup cannot throw out of the
    // destructor.
    std::error_code code;
    fs::remove_all(path_, code);
  }
  const fs::path& path() const { return path_; }

private:
  static inline int counter_ = 0;
  fs::path path_;
};

struct PointerHarness {
  // Values reach the file through the store before refresh(), so the state reflects exactly what
  // was written. writeValues gives a falsy result on success and a truthy one when it refuses, as
  // the refusal test shows.
  explicit PointerHarness(const StoreValues& mouse = {}, const StoreValues& desktop = {})
      : store(folder.path() / "pointer-settings.ini"), settings(store, applier) {
    if (!mouse.empty()) {
      EXPECT_FALSE(store.writeValues(kMouseKey, mouse));
    }
    if (!desktop.empty()) {
      EXPECT_FALSE(store.writeValues(kDesktopKey, desktop));
    }
    settings.refresh();
  }
  // Returns "(missing)" instead of an empty string, so a test can tell an absent name from one
  // stored empty.
  std::string stored(std::string_view key, std::string_view name) {
    const auto values = store.readKey(key);
    const auto found = values->find(name);
    return found == values->end() ? "(missing)" : found->second;
  }
  // Fields are built in declaration order: folder before store, which needs its path, and store
  // and applier before settings, which is constructed from both.
  TempFolder folder;
  FilePointerStore store;
  RecordingApplier applier;
  PointerSettings settings;
};

TEST(PointerSettings, StoredValuesBecomeStopsAndTicks) {
  struct Case {
    StoreValues mouse;
    StoreValues desktop;
    int speed, doubleClick, wheel;
    bool precision, oneScreen;
  };
  const std::vector<Case> cases = {
      {{{"MouseSensitivity", "25"}, {"DoubleClickSpeed", "1000"}}, {{"WheelScrollLines", "0"}}, 6, 1, 3, false, false},
      {{{"MouseSensitivity", "-3"}, {"DoubleClickSpeed", "899"}}, {{"WheelScrollLines", "20"}}, 6, 2, 11, false, false},
      {{{"MouseSensitivity", "19"}, {"DoubleClickSpeed", "269"}}, {{"WheelScrollLines", "7"}}, 10, 11, 7, false, false},
      {{{"MouseSpeed", "0"}, {"MouseThreshold1", "6"}}, {}, 0, 0, 0, true, true},
      // A value that is not a number counts as missing.
      {{{"MouseSensitivity", "fast"}, {"DoubleClickSpeed", "5OO"}}, {{"WheelScrollLines", ""}}, 0, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    PointerHarness h(c.mouse, c.desktop);
    const auto& state = h.settings.state();
    EXPECT_EQ(state.speedPosition, c.speed);
    EXPECT_EQ(state.doubleClickPosition, c.doubleClick);
    EXPECT_EQ(state.wheelSelection, c.wheel);
    EXPECT_EQ(state.precisionOn, c.precision);
    EXPECT_EQ(state.oneScreenScroll, c.oneScreen);
  }
  // A wheel value of -1 turns one-screen scrolling on, while the remembered and the shown wheel
  // stop both read 1.
  PointerHarness oneScreen({}, {{"WheelScrollLines", "-1"}});
  EXPECT_TRUE(oneScreen.settings.state().oneScreenScroll);
  EXPECT_EQ(oneScreen.settings.state().rememberedWheelPosition, 1);
  EXPECT_EQ(oneScreen.settings.state().shownWheelStop(), 1);
}

TEST(PointerSettings, AChangeRewritesEveryValueFromItsTableAndAppliesInOrder) {
  PointerHarness h({{"MouseSensitivity", "7"}, {"DoubleClickSpeed", "500"}, {"MouseSpeed", "1"},
                    {"MouseThreshold1", "6"}, {"MouseThreshold2", "10"}},
                   {{"WheelScrollLines", "0"}});
  // Moving one stop rewrites every stored value. Speed stop 1 stores 1, double-click 500 becomes
  // 480 and wheel 0 becomes 3. The applier receives speed, mouse, double-click and wheel, in that
  // order.
  const auto change = h.settings.setPointerStop(PointerSetting::Speed, 1);
  EXPECT_TRUE(change.storeErrors.empty());
  EXPECT_EQ(h.stored(kMouseKey, "MouseSensitivity"), "1");
  EXPECT_EQ(h.stored(kMouseKey, "DoubleClickSpeed"), "480");
  EXPECT_EQ(h.stored(kDesktopKey, "WheelScrollLines"), "3");
  EXPECT_EQ(h.applier.calls, (std::vector<std::string>{"speed 1", "mouse 6 10 1", "double-click 480", "wheel 3"}));
  // Stops 0, 12 and -1 lie outside the 1 to 11 range, so each is refused with changed false and
  // the stored 480 stays.
  for (const int outside : {0, 12, -1}) {
    EXPECT_FALSE(h.settings.setPointerStop(PointerSetting::DoubleClick, outside).changed) << outside;
  }
  EXPECT_EQ(h.stored(kMouseKey, "DoubleClickSpeed"), "480");
  // Stop 11 is the top of both tables: 20 for speed and 200 milliseconds for double-click.
  EXPECT_EQ(speedTableValue(11), 20);
  EXPECT_EQ(doubleClickTableValue(11), 200);
}

TEST(PointerSettings, TicksAndOneScreenScrolling) {
  PointerHarness h({{"MouseSensitivity", "10"}}, {{"WheelScrollLines", "-1"}});
  EXPECT_FALSE(h.settings.state().precisionOn);
  // Switching precision on stores MouseSpeed 1 with thresholds 6 and 10, and sends "mouse 6 10 1"
  // as the second applied call.
  h.settings.setPrecision(true);
  EXPECT_EQ(h.stored(kMouseKey, "MouseSpeed"), "1");
  EXPECT_EQ(h.stored(kMouseKey, "MouseThreshold1"), "6");
  EXPECT_EQ(h.stored(kMouseKey, "MouseThreshold2"), "10");
  EXPECT_EQ(h.applier.calls.at(1), "mouse 6 10 1");
  EXPECT_EQ(h.stored(kDesktopKey, "WheelScrollLines"), "-1") << "one screen read at start stays";
  EXPECT_EQ(h.applier.calls.at(3), "wheel -1");

  h.applier.calls.clear();
  h.settings.setOneScreenScroll(false);  // back to the remembered position
  EXPECT_EQ(h.stored(kDesktopKey, "WheelScrollLines"), "1");
  EXPECT_FALSE(h.settings.state().oneScreenScroll);
  // Wheel stop 5 is chosen while one-screen scrolling is off, so it becomes the remembered
  // position that switching one-screen off restores, replacing the earlier 1.
  h.settings.setPointerStop(PointerSetting::Wheel, 5);
  h.settings.setOneScreenScroll(true);
  EXPECT_EQ(h.settings.state().shownWheelStop(), 5) << "the wheel's stop waits while a screen at a time is on";
  h.settings.setOneScreenScroll(false);  // position 5 again
  EXPECT_EQ(h.stored(kDesktopKey, "WheelScrollLines"), "5");
}

TEST(PointerSettings, AStoreThatCannotBeOpenedStillAppliesTheState) {
  TempFolder folder;
  // A directory at the file's path makes the store unopenable. Even so, refresh gives default
  // positions, and a change reports store errors while all four applier calls still happen and the
  // directory is left as it is.
  fs::create_directories(folder.path() / "blocked.ini");  // a folder where the file should be
  FilePointerStore store(folder.path() / "blocked.ini");
  RecordingApplier applier;
  PointerSettings settings(store, applier);
  settings.refresh();
  EXPECT_EQ(settings.state().speedPosition, 0);
  EXPECT_TRUE(settings.state().precisionOn) << "the ticks stay as the window made them";
  const auto change = settings.setPointerStop(PointerSetting::Speed, 11);
  EXPECT_FALSE(change.storeErrors.empty());
  EXPECT_EQ(applier.calls.size(), 4u);
  EXPECT_TRUE(fs::is_directory(folder.path() / "blocked.ini"));
}

TEST(PointerStore, AFirstRunStartsFromTheDesktopOrTheUsualDefaults) {
  PointerHarness fresh;
  // seedEmptyPointerStore gives a falsy result on success; with no desktop values the fresh store
  // yields speed stop 6, precision on and wheel 3.
  EXPECT_FALSE(seedEmptyPointerStore(fresh.store, fresh.applier));
  fresh.settings.refresh();
  EXPECT_EQ(fresh.settings.state().speedPosition, 6);
  EXPECT_TRUE(fresh.settings.state().precisionOn) << "a first change must not switch acceleration off";
  EXPECT_EQ(fresh.settings.state().wheelSelection, 3);

  PointerHarness fromDesktop;
  // Desktop sensitivity 15 and double-click 400 become stops 8 and 9 once seeded and refreshed.
  fromDesktop.applier.desktop = StoreValues{{"MouseSensitivity", "15"}, {"DoubleClickSpeed", "400"}};
  EXPECT_FALSE(seedEmptyPointerStore(fromDesktop.store, fromDesktop.applier));
  fromDesktop.settings.refresh();
  EXPECT_EQ(fromDesktop.settings.state().speedPosition, 8);
  EXPECT_EQ(fromDesktop.settings.state().doubleClickPosition, 9);

  PointerHarness kept(StoreValues{{"MouseSensitivity", "2"}});
  EXPECT_FALSE(seedEmptyPointerStore(kept.store, kept.applier));
  EXPECT_EQ(kept.stored(kMouseKey, "MouseSensitivity"), "2") << "a store with values is left alone";
  EXPECT_EQ(kept.stored(kDesktopKey, "WheelScrollLines"), "(missing)");
}

TEST(PointerStore, KeepsOtherValuesAndKeys) {
  TempFolder folder;
  FilePointerStore store(folder.path() / "sub" / "pointer.ini");
  // readKey on a file that does not exist yet returns an empty map rather than nullopt.
  EXPECT_EQ(store.readKey(kMouseKey), StoreValues{}) << "no file yet: an empty store";
  EXPECT_FALSE(store.writeValues(kMouseKey, {{"MouseSensitivity", "10"}, {"Other", "x"}}));
  EXPECT_FALSE(store.writeValues(kDesktopKey, {{"WheelScrollLines", "3"}}));
  // A second write to the same key merges: MouseSensitivity is replaced by 12, Other survives and
  // the desktop key is untouched.
  EXPECT_FALSE(store.writeValues(kMouseKey, {{"MouseSensitivity", "12"}}));
  const auto mouse = store.readKey(kMouseKey);
  EXPECT_EQ(mouse->at("MouseSensitivity"), "12");
  EXPECT_EQ(mouse->at("Other"), "x");
  EXPECT_EQ(storeInteger(*store.readKey(kDesktopKey), "WheelScrollLines"), 3);
  // storeInteger rejects trailing text and a number too large for int, returning an empty optional
  // for both.
  EXPECT_FALSE(storeInteger({{"A", "12abc"}}, "A"));
  EXPECT_FALSE(storeInteger({{"A", "99999999999"}}, "A"));
}

// What the store does not understand it would drop on the next write, so a
// file with such a line is refused whole and stays as it is.
TEST(PointerStore, AFileThatIsNoStoreIsNeverWrittenOver) {
  // Empty text, comments, blank lines, CRLF endings and an empty name all parse. Free text, a
  // value before any section, a line without '=' and a text ending in a NUL byte do not.
  const std::pair<std::string, bool> texts[] = {
      {"", true},
      {"; notes\n\n[Control Panel\\Mouse]\r\nMouseSensitivity = 10\r\n", true},
      {"[Control Panel\\Desktop]\n=empty name\n", true},
      {"These are my notes.\n", false},
      {"MouseSensitivity=10\n[Control Panel\\Mouse]\n", false},
      {"[Control Panel\\Mouse]\nMouseSensitivity\n", false},
      {std::string("[Control Panel\\Mouse]\nA=1\0", 26), false},
  };
  TempFolder folder;
  for (const auto& [text, isStore] : texts) {
    EXPECT_EQ(!pointerStoreTextProblem(text), isStore) << text;
    const auto file = folder.path() / "pointer.ini";
    // Binary mode keeps CR, LF and NUL bytes exactly as given, so the later byte-for-byte
    // comparison holds.
    std::ofstream(file, std::ios::binary) << text;
    FilePointerStore store(file);
    EXPECT_EQ(!store.problem(), isStore) << text;
    EXPECT_EQ(store.readKey(kMouseKey).has_value(), isStore) << text;
    if (isStore) continue;
    // On a refused file writeValues reports a problem, and the file's bytes must match the
    // original text afterwards.
    EXPECT_TRUE(store.writeValues(kMouseKey, {{"MouseSensitivity", "12"}})) << text;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }
}

// A stand-in `gsettings` that records its arguments, to see what the GNOME applier runs.
TEST(GnomeApplier, RunsGsettingsWithTheMappedValues) {
  TempFolder folder;
  const auto log = folder.path() / "calls.log";
  const auto program = folder.path() / "gsettings";
  {
    std::ofstream script(program);
    // The script answers the speed, accel-profile and double-click get queries with fixed values.
    // It appends every other argument list to calls.log, so the log holds the list-keys probe and
    // the set commands only.
    script << "#!/bin/sh\n"
           << "case \"$1 $3\" in\n"
           << "  'get speed') echo 0.5 ;;\n"
           << "  'get accel-profile') echo \"'flat'\" ;;\n"
           << "  'get double-click') echo 400 ;;\n"
           << "  *) echo \"$@\" >> '" << log.string() << "' ;;\n"
           << "esac\n";
  }
  // owner_all gives the owner execute permission, which running the script requires.
  fs::permissions(program, fs::perms::owner_all);
  auto applier = makeGnomePointerApplier(program);
  ASSERT_TRUE(applier);
  // Sensitivity 20 is sent as speed 1.00. setMouse with nonzero values sends accel-profile
  // 'adaptive', and with all zeros it sends 'flat'.
  EXPECT_TRUE(applier->setMouseSpeed(20).applied);
  EXPECT_TRUE(applier->setMouse(6, 10, 1).applied);
  EXPECT_TRUE(applier->setMouse(0, 0, 0).applied);
  EXPECT_TRUE(applier->setDoubleClickTime(480).applied);
  const auto wheel = applier->setWheelScrollLines(3);
  EXPECT_FALSE(wheel.applied) << "GNOME has no wheel lines; the page says so";
  std::ifstream in(log);
  std::stringstream calls;
  calls << in.rdbuf();
  EXPECT_EQ(calls.str(),
            "list-keys org.gnome.desktop.peripherals.mouse\n"
            "set org.gnome.desktop.peripherals.mouse speed 1.00\n"
            "set org.gnome.desktop.peripherals.mouse accel-profile 'adaptive'\n"
            "set org.gnome.desktop.peripherals.mouse accel-profile 'flat'\n"
            "set org.gnome.desktop.peripherals.mouse double-click 480\n");
  // Sensitivity 1 maps to -0.9 and 10 to 0.0, consistent with 20 mapping to 1.00: each sensitivity
  // step moves the speed by 0.1.
  EXPECT_DOUBLE_EQ(gnomeSpeedOfSensitivity(1), -0.9);
  EXPECT_DOUBLE_EQ(gnomeSpeedOfSensitivity(10), 0.0);

  // From the script's answers of speed 0.5, 'flat' and 400, the applier reports sensitivity 15,
  // MouseSpeed 0 and double-click 400.
  const auto desktop = applier->currentMouseValues();
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->at("MouseSensitivity"), "15");
  EXPECT_EQ(desktop->at("MouseSpeed"), "0");
  EXPECT_EQ(desktop->at("DoubleClickSpeed"), "400");

  const auto missing = folder.path() / "absent";
  EXPECT_FALSE(makeGnomePointerApplier(missing)) << "no program, no GNOME applier";
  // An unavailable applier is still returned, but its setMouseSpeed reports not applied.
  const auto none = makeUnavailablePointerApplier("no desktop settings service");
  EXPECT_FALSE(none->setMouseSpeed(10).applied);
}

}  // namespace
}  // namespace qmtr::settings
