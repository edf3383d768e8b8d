// The GNOME applier runs the `gsettings` program with an argument vector (no
// shell), so the core needs no GLib and nothing the user typed is ever parsed
// by a shell.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/pointer_applier.h"

// The process environment, passed to posix_spawn so the child sees the same variables, including
// the session bus address that sessionBusPresent checks.
extern char** environ;

namespace qmtr::settings {

namespace {

constexpr std::string_view kSchema = "org.gnome.desktop.peripherals.mouse";
// One deadline covers both reading the output and waiting for the exit, so a run takes at most
// about five seconds in all.
constexpr auto kProgramTimeout = std::chrono::seconds(5);
constexpr auto kWaitStep = std::chrono::milliseconds(10);
// Sensitivity 10 maps to GNOME speed 0, and each 10 steps away covers half of the -1..1 range.
constexpr int kMiddleSensitivity = 10;

// Runs a program with its arguments; true when it exits 0. Its output is
// discarded, or kept in `output` when that is given.
bool runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                std::string* output = nullptr) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // argv points into the buffers of `words`, so `words` must stay alive and unchanged until
  // posix_spawn has returned.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::array<int, 2> pipe{-1, -1};
  // The pipe is close-on-exec, but dup2 onto stdout gives the child a copy without that flag, so
  // the child keeps only its stdout end.
  if (output && pipe2(pipe.data(), O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // Stdin comes from /dev/null, so the child can never wait for terminal input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the program must be a full path such as the one
  // findProgram returns.
  const int spawned = posix_spawn(&pid, words.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so read sees end of file once the child closes stdout.
  if (output) close(pipe[1]);
  if (spawned != 0) {
    if (output) close(pipe[0]);
    return false;
  }

  // A desktop service that hangs must not hang the program with it.
  const auto deadline = std::chrono::steady_clock::now() + kProgramTimeout;
  if (output) {
    constexpr std::size_t kOutputLimit = 4096;
    std::array<char, 512> chunk{};
    pollfd readable{pipe[0], POLLIN, 0};
    // Reading stops after 4096 bytes, at the deadline, or on a poll error; each poll waits at most
    // 10 ms, so the deadline is checked that often.
    while (output->size() < kOutputLimit && std::chrono::steady_clock::now() < deadline &&
           poll(&readable, 1, static_cast<int>(kWaitStep.count())) >= 0) {
      if (readable.revents == 0) continue;
      const auto count = read(pipe[0], chunk.data(), chunk.size());
      // A count of 0 is end of file and a negative count is a read error; both end the reading.
      if (count <= 0) break;
      output->append(chunk.data(), static_cast<std::size_t>(count));
    }
    close(pipe[0]);
  }
  int status = 0;
  // The exit is polled with WNOHANG every 10 ms; past the deadline the child is killed and reaped,
  // so no zombie is left.
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(kWaitStep);
  }
  // A run that ended by a signal, or with any exit status other than 0, counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Searches the PATH folders in order and returns the first executable match. Empty entries are
// skipped rather than taken as the current folder, and an unset PATH falls back to /usr/bin:/bin.
std::optional<std::filesystem::path> findProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const auto colon = folders.find(':');
    const auto folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    if (folder.empty()) continue;
    const auto candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// A session counts as present when the bus address variable is non-empty, or when
// $XDG_RUNTIME_DIR/bus exists; an error from the existence check counts as absent.
bool sessionBusPresent() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code code;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", code);
}

// Fixed notation with two decimals, so 0.5 gives "0.50" and -1 gives "-1.00".
std::string decimal(double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
  return std::string(text.data(), result.ptr);
}

class GnomePointerApplier final : public PointerApplier {
public:
  explicit GnomePointerApplier(std::filesystem::path program) : program_(std::move(program)) {}

  std::string description() const override { return "GNOME (" + std::string(kSchema) + ")"; }

  AppliedSetting setMouseSpeed(int sensitivity) override {
    // Sensitivity 15 gives (15 - 10) / 10 = 0.5 and is sent as "0.50".
    return set("speed", "speed", decimal(gnomeSpeedOfSensitivity(sensitivity)));
  }
  AppliedSetting setMouse(int firstThreshold, int secondThreshold, int acceleration) override {
    // Any nonzero threshold or acceleration selects the adaptive profile; only all three at zero
    // gives flat. The quotes make the value a GVariant string for gsettings.
    const bool precision = firstThreshold != 0 || secondThreshold != 0 || acceleration != 0;
    return set("precision", "accel-profile", precision ? "'adaptive'" : "'flat'");
  }
  AppliedSetting setDoubleClickTime(int milliseconds) override {
    return set("double-click", "double-click", std::to_string(milliseconds));
  }
  AppliedSetting setWheelScrollLines(int) override {
    return {"wheel", false, "GNOME has no setting for wheel lines; kept in the settings file only"};
  }
  std::optional<StoreValues> currentMouseValues() override {
    const auto speed = get("speed");
    const auto profile = get("accel-profile");
    const auto doubleClick = get("double-click");
    if (!speed || !profile || !doubleClick) return std::nullopt;
    double value = 0;
    if (std::from_chars(speed->data(), speed->data() + speed->size(), value).ec != std::errc{}) return std::nullopt;
    // Inverse of gnomeSpeedOfSensitivity, rounding half up. Speed 0.5 gives 0.5*10 + 10 + 0.5 =
    // 15.5, which becomes 15. Speed -1.0 gives 0.5, which becomes 0 and is then clamped to 1.
    const int sensitivity = std::clamp(static_cast<int>(value * kMiddleSensitivity + kMiddleSensitivity + 0.5), 1, 20);
    // The profile is compared with the quoted text as gsettings prints it, so any profile other
    // than 'flat' counts as precision on.
    const bool flat = *profile == "'flat'";
    return StoreValues{{"MouseSensitivity", std::to_string(sensitivity)},
                       {"MouseSpeed", flat ? "0" : "1"},
                       {"MouseThreshold1", flat ? "0" : "6"},
                       {"MouseThreshold2", flat ? "0" : "10"},
                       {"DoubleClickSpeed", *doubleClick}};
  }

private:
  std::optional<std::string> get(const std::string& key) const {
    std::string output;
    if (!runProgram(program_, {"get", std::string(kSchema), key}, &output)) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
    // An integer value may come typed ("int32 400"); keep the number.
    if (const auto space = output.rfind(' '); space != std::string::npos && key == "double-click") {
      output.erase(0, space + 1);
    }
    return output;
  }

  AppliedSetting set(std::string_view setting, const std::string& key, const std::string& value) {
    // The value travels as a single argument, so callers pass it already in gsettings' value
    // syntax, for example with quotes around strings.
    if (runProgram(program_, {"set", std::string(kSchema), key, value})) {
      return {setting, true, key + " = " + value};
    }
    return {setting, false, "gsettings did not take " + key + " = " + value};
  }

  std::filesystem::path program_;
};

// Each setter reports failure with the stored reason, and reading back gives nothing.
class UnavailablePointerApplier final : public PointerApplier {
public:
  explicit UnavailablePointerApplier(std::string reason) : reason_(std::move(reason)) {}
  std::string description() const override { return reason_; }
  AppliedSetting setMouseSpeed(int) override { return {"speed", false, reason_}; }
  AppliedSetting setMouse(int, int, int) override { return {"precision", false, reason_}; }
  AppliedSetting setDoubleClickTime(int) override { return {"double-click", false, reason_}; }
  AppliedSetting setWheelScrollLines(int) override { return {"wheel", false, reason_}; }
  std::optional<StoreValues> currentMouseValues() override { return std::nullopt; }

private:
  std::string reason_;
};

}  // namespace

// Sensitivity 1 gives -0.9, 20 gives 1.0, and 25 would give 1.5, which is clamped to 1.0.
double gnomeSpeedOfSensitivity(int sensitivity) {
  return std::clamp(static_cast<double>(sensitivity - kMiddleSensitivity) / kMiddleSensitivity, -1.0, 1.0);
}

std::unique_ptr<PointerApplier> makeGnomePointerApplier(const std::filesystem::path& gsettings) {
  // Listing the schema's keys checks that gsettings runs and knows the mouse schema; any failure
  // yields no applier.
  if (!runProgram(gsettings, {"list-keys", std::string(kSchema)})) return nullptr;
  return std::make_unique<GnomePointerApplier>(gsettings);
}

std::unique_ptr<PointerApplier> makeUnavailablePointerApplier(std::string reason) {
  return std::make_unique<UnavailablePointerApplier>(std::move(reason));
}

// Checks run in order: the program is found, a session bus is present, and the schema answers. The
// first check that fails supplies a reason worded to follow "the settings are ...".
std::unique_ptr<PointerApplier> makeDesktopPointerApplier() {
  const auto gsettings = findProgram("gsettings");
  // Said to a user: what happens to the settings, then why.
  if (!gsettings) {
    return makeUnavailablePointerApplier(
        "they are kept by this program only, because the desktop's settings tool (gsettings) is not installed");
  }
  if (!sessionBusPresent()) {
    return makeUnavailablePointerApplier(
        "they are kept by this program only, because no desktop session is running");
  }
  if (auto gnome = makeGnomePointerApplier(*gsettings)) return gnome;
  return makeUnavailablePointerApplier(
      "they are kept by this program only, because this desktop has no mouse settings the program can change");
}

}  // namespace qmtr::settings
