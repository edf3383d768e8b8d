#pragma once
// Why the mouse is not found, in words a user can act on: its hidraw nodes
// and whether this user may open them, the udev rule that should hand them to
// the user at the seat, the node's uaccess tag and seat, another program
// holding the mouse, and the two optional services (input devices for
// system-wide macro recording, the desktop's pointer settings).
//
// Everything is read from files, never from the running services, so every
// root is a parameter and the whole diagnosis runs over a fake tree in tests.
// udev's own database (/run/udev/data) is read directly rather than through
// libudev: its line format ("Q:tag", "E:KEY=value") is what libudev itself
// parses, and reading it keeps the check free of another library and able to
// look at any tree.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/device/connection.h"

namespace qmtr::device {

enum class Severity {
  Ok,       // as it should be
  Note,     // a feature works in a lesser way; the mouse itself is fine
  Problem,  // the program cannot use the mouse until this is mended
};

// One line of the diagnosis. Texts are English as written here; the window
// translates them like every other text of the program.
struct Finding {
  std::string topic;  // "mouse", "node", "rule", "uaccess", "seat", "holder", "input", "pointer"
  Severity severity = Severity::Ok;
  std::string text;   // what was found
  std::string fix;    // one line saying what to do; empty when nothing is to be done
};

struct MouseNode {
  std::string path;            // /dev/hidrawN
  bool configuration = false;  // the interface the program talks to (its feature report length fits)
  bool present = false;        // the node exists under the device folder
  bool openable = false;       // this user may open it for reading and writing
  std::optional<bool> uaccess; // nothing when udev keeps no record of the node
  std::string seat;            // from udev's record; "seat0" unless it names another
  std::optional<long> holder;  // the process holding its lock, other than this one
};

struct Diagnosis {
  std::vector<MouseNode> nodes;
  std::vector<Finding> findings;

  bool healthy() const;  // no finding is a Problem
};

// Where the system keeps what the diagnosis reads. The defaults are the real
// system's places.
struct SystemPaths {
  std::filesystem::path sys = "/sys";
  std::filesystem::path dev = "/dev";
  std::filesystem::path udevData = "/run/udev/data";
  std::filesystem::path seats = "/run/systemd/seats";
  std::filesystem::path input = "/dev/input";
  // The folders udev reads rules from, the one that wins first.
  std::vector<std::filesystem::path> udevRuleFolders = {
      "/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
      "/lib/udev/rules.d"};
  // Where this build installs its rule, when udev does not read that folder.
  std::optional<std::filesystem::path> installedRuleFolder;

  // The same places under another root (a mounted system, or a test's tree).
  static SystemPaths under(const std::filesystem::path& root);
  // The real system, with this build's install folder.
  static SystemPaths system();
};

// What the desktop does with the pointer settings, as the settings page says it.
struct PointerService {
  bool applies = false;
  std::string description;  // who takes them, or why nobody does
};

struct DoctorRequest {
  DeviceIdPair ids;
  SystemPaths paths;
  std::optional<PointerService> pointer;  // nothing: not asked
  uid_t user = 0;
  pid_t self = 0;  // a lock this process holds is not another program's
  // May this user open the file with the access mode (R_OK, W_OK)? access(2) by default.
  std::function<bool(const std::filesystem::path&, int)> mayAccess;
};

// A request for this user and process on the real system.
DoctorRequest systemDoctorRequest(DeviceIdPair ids);

Diagnosis diagnoseSetup(const DoctorRequest& request);

// The file name the build installs its rule under.
inline constexpr std::string_view kUdevRuleFileName = "70-qmtr-mouse.rules";

}  // namespace qmtr::device
