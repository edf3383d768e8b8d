/*
 * Builds the setup diagnosis from files alone. diagnoseSetup lists the hidraw interfaces with the
 * requested ids through HidrawBackend and records one MouseNode for each: whether it is the
 * configuration interface, whether it is present and openable, its udev tags and seat, and who
 * holds its lock. It then searches the udev rule folders for a rule naming the ids. Next it walks
 * the nodes and the rule search, adding Findings through Report and choosing each Problem's fix
 * from what the earlier checks found. It ends with the input and pointer checks. Every path comes
 * from SystemPaths, and the access test can be swapped through DoctorRequest::mayAccess.
 */
#include "core/device/setup_doctor.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "core/common/file_lock.h"
#include "core/device/frame.h"
#include "core/device/hidraw_backend.h"

namespace qmtr::device {
namespace fs = std::filesystem;

namespace {

// The texts, with %1, %2 where a path, an id or a name goes. The window finds
// each translation by this English wording, so a change here needs the same
// change in the language tables.
constexpr std::string_view kNoMouse = "No mouse with id %1 is plugged in.";
constexpr std::string_view kNoMouseFix = "Plug the mouse in.";
constexpr std::string_view kNoConfigInterface =
    "A device with id %1 is plugged in, but none of its interfaces is the one this program configures.";
constexpr std::string_view kNoConfigInterfaceFix =
    "Plug it in again; if that does not help, it is another model that shares the id.";
constexpr std::string_view kNodeMissing = "%1 is missing, although the kernel has the mouse.";
constexpr std::string_view kNodeMissingFix =
    "Check that systemd-udevd is running, then plug the mouse in again.";
constexpr std::string_view kNodeOpenable = "%1 is the mouse, and this user may open it.";
constexpr std::string_view kNodeDenied = "This user may not open %1.";
constexpr std::string_view kDeniedNeedsRule = "Install the udev rule (see below) and plug the mouse in again.";
constexpr std::string_view kDeniedNeedsTrigger =
    "Apply the udev rule: sudo udevadm control --reload && sudo udevadm trigger";
constexpr std::string_view kDeniedNeedsSeat =
    "Use the mouse from the desktop session at the seat; uaccess does not reach other logins.";
constexpr std::string_view kDeniedOther = "Ask the administrator to let this user read and write %1.";
constexpr std::string_view kHeld = "%1 is in use by %2.";
constexpr std::string_view kHeldFix = "Close %1, then try again.";
constexpr std::string_view kRuleGood = "The udev rule %1 hands the mouse %2 to the user at the seat.";
constexpr std::string_view kRuleMissing = "No udev rule for the mouse %1 is installed.";
constexpr std::string_view kRuleMissingFix =
    "Install it (sudo cmake --install build, or copy 70-qmtr-mouse.rules to /etc/udev/rules.d), then run "
    "sudo udevadm control --reload && sudo udevadm trigger";
constexpr std::string_view kRuleOtherIds = "The udev rule %1 is for %2, not for this mouse %3.";
constexpr std::string_view kRuleOtherIdsFix =
    "Install the rule this build makes (sudo cmake --install build), then run "
    "sudo udevadm control --reload && sudo udevadm trigger";
constexpr std::string_view kRuleUnread = "The udev rule %1 is installed where udev does not read it.";
constexpr std::string_view kRuleUnreadFix =
    "sudo cp %1 /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger";
constexpr std::string_view kNoRecord = "udev keeps no record of %1, so its tags cannot be checked.";
constexpr std::string_view kNoRecordFix = "Check that systemd-udevd is running.";
constexpr std::string_view kTagged = "%1 carries the uaccess tag, so the user at %2 gets it.";
constexpr std::string_view kUntagged = "%1 lacks the uaccess tag, so the user at the seat does not get it.";
constexpr std::string_view kUntaggedFix =
    "After installing the rule, run sudo udevadm control --reload && sudo udevadm trigger";
constexpr std::string_view kSeatYours = "This user is the active user at %1.";
constexpr std::string_view kSeatEmpty = "No login session is active at %1.";
constexpr std::string_view kSeatOther = "Another user (uid %2) is active at %1.";
constexpr std::string_view kSeatFix = "Log in at the desktop of %1 as this user.";
constexpr std::string_view kInputReadable = "System-wide macro recording can read %1 input devices.";
constexpr std::string_view kInputDenied =
    "This user may not read the keyboards and mice, so macros are recorded inside the window only.";
constexpr std::string_view kInputDeniedFix =
    "For system-wide recording: sudo usermod -aG input $USER, then log in again (that group can read "
    "every key typed).";
constexpr std::string_view kInputNone = "No keyboard or mouse shows under %1.";
// Used only by a build without libevdev.
[[maybe_unused]] constexpr std::string_view kInputUnbuilt =
    "This build records macros inside its window only (it was built without libevdev).";
[[maybe_unused]] constexpr std::string_view kInputUnbuiltFix = "Rebuild with libevdev-dev installed.";
constexpr std::string_view kPointerApplies = "Pointer settings go to %1.";
constexpr std::string_view kPointerKept = "Pointer settings: %1.";
constexpr std::string_view kPointerKeptFix =
    "On GNOME, install gsettings (package libglib2.0-bin) and start the program inside the desktop session.";

constexpr std::string_view kDefaultSeat = "seat0";
constexpr std::string_view kUaccessTag = "uaccess";

// Replaces each %N, for N from 1 to 9, with the N-th value. A placeholder beyond the values given
// is dropped, and a % not followed by a digit from 1 to 9 is kept. Example: fill("Close %1, then
// %2.", {"x"}) gives "Close x, then .". Inserted values are never scanned again, so a % inside a
// path is not expanded.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < values.size()) out += *(values.begin() + index);
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Gives four lower-case hex digits on each side, so vendor 0x1209 and product 0xABCD give
// "1209:abcd". diagnoseSetup cuts this string at fixed offsets, so the width must stay four.
std::string idText(std::uint16_t vendor, std::uint16_t product) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", vendor, product);
  return text;
}

// Stops at 10000 lines. A missing or unreadable file gives an empty list, which each caller treats
// like a file without a matching line.
std::vector<std::string> readLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; lines.size() < 10000 && std::getline(file, line);) lines.push_back(std::move(line));
  return lines;
}

// Gives nothing when the file cannot be opened or is empty. The line comes back without its
// newline.
std::optional<std::string> firstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  return line;
}

// What udev recorded about a device node: its tags and its seat.
struct UdevRecord {
  std::vector<std::string> tags;
  // Stays seat0 when the record has no ID_SEAT entry or an empty one.
  std::string seat{kDefaultSeat};
};

// Gives nothing when sysfs has no dev file for the node or udev has no record file. A record that
// lists no tags still comes back, with an empty tag list, so the caller reads it as untagged
// rather than unknown.
std::optional<UdevRecord> udevRecord(const SystemPaths& paths, const std::string& nodeName) {
  // The kernel names the node's numbers in sysfs ("243:3"); udev files its
  // record under "c" for a character device and those numbers.
  const auto numbers = firstLine(paths.sys / "class" / "hidraw" / nodeName / "dev");
  if (!numbers || numbers->empty()) return std::nullopt;
  const fs::path file = paths.udevData / ("c" + *numbers);
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  UdevRecord record;
  for (const auto& line : readLines(file)) {
    // "G:" lists every tag the device ever had, "Q:" those it has now; older
    // udev writes only "G:".
    if (line.starts_with("G:") || line.starts_with("Q:")) record.tags.push_back(line.substr(2));
    // "E:ID_SEAT=" is 10 characters, so the rest of the line is the seat name. The size check
    // keeps an empty value from replacing seat0.
    if (line.starts_with("E:ID_SEAT=") && line.size() > 10) record.seat = line.substr(10);
  }
  return record;
}

// "ATTRS{idVendor}=="1209"" -> "1209" (lower case); empty when the key is absent.
std::string matchValue(std::string_view line, std::string_view key) {
  const auto at = line.find(key);
  if (at == std::string_view::npos) return {};
  auto rest = line.substr(at + key.size());
  const auto equals = rest.find("==\"");
  // Only spaces may stand between the key and ==". So ATTRS{idVendor}!="1209", or
  // ATTRS{idVendor}="x" followed later by another key's ==", gives empty. Such a line is then not
  // taken as naming the ids. Only the first occurrence of the key in the line is looked at.
  if (equals == std::string_view::npos || rest.substr(0, equals).find_first_not_of(' ') != std::string_view::npos) {
    return {};
  }
  rest.remove_prefix(equals + 3);
  // The value runs to the next quote, or to the end of the line when no quote closes it. Folding
  // the case lets "ABCD" match idText's "abcd".
  std::string value(rest.substr(0, rest.find('"')));
  std::ranges::transform(value, value.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value;
}

struct RuleFile {
  fs::path path;
  std::optional<std::pair<std::string, std::string>> ids;  // the first vendor and product it names
  bool forMouse = false;                                   // some line names this mouse's ids
};

RuleFile readRule(const fs::path& path, const std::string& vendor, const std::string& product) {
  // Only lines naming both a vendor and a product count. ids keeps the first such pair, so a
  // finding can say whose ids the file holds. forMouse is set by any matching line, not just the
  // first.
  RuleFile rule{path, std::nullopt, false};
  for (const auto& line : readLines(path)) {
    if (line.starts_with("#")) continue;
    const auto ruleVendor = matchValue(line, "ATTRS{idVendor}");
    const auto ruleProduct = matchValue(line, "ATTRS{idProduct}");
    if (ruleVendor.empty() || ruleProduct.empty()) continue;
    if (!rule.ids) rule.ids = {ruleVendor, ruleProduct};
    if (ruleVendor == vendor && ruleProduct == product) rule.forMouse = true;
  }
  return rule;
}

std::vector<fs::path> ruleFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // A missing or unreadable folder gives an empty list rather than an error. Only the name's
  // extension is checked.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".rules") files.push_back(it->path());
  }
  // Sorting by path puts the files of one folder in name order.
  std::ranges::sort(files);
  return files;
}

// Our own rule by its name (the first folder wins, as in udev), else any
// rule that names the mouse.
struct RuleSearch {
  std::optional<RuleFile> own;
  std::optional<RuleFile> other;
  std::optional<fs::path> unread;  // our rule, but only where udev does not look
};

// Folders are visited in udevRuleFolders order and files in name order, so the first copy of our
// rule wins. other takes the first differently named file that names the mouse. unread is looked
// for only when no folder holds our rule file.
RuleSearch findRule(const SystemPaths& paths, const std::string& vendor, const std::string& product) {
  RuleSearch search;
  for (const auto& folder : paths.udevRuleFolders) {
    for (const auto& file : ruleFilesIn(folder)) {
      const bool own = file.filename() == kUdevRuleFileName;
      // Once a slot is filled, later files of that kind are skipped without being read.
      if (own && search.own) continue;
      if (!own && search.other) continue;
      auto rule = readRule(file, vendor, product);
      // Our file is kept even when it names other ids, so the report can say which ids it holds. A
      // file of another name is kept only if it names the mouse.
      if (own) {
        search.own = std::move(rule);
      } else if (rule.forMouse) {
        search.other = std::move(rule);
      }
    }
  }
  if (!search.own && paths.installedRuleFolder) {
    const fs::path installed = *paths.installedRuleFolder / kUdevRuleFileName;
    std::error_code error;
    if (fs::is_regular_file(installed, error)) search.unread = installed;
  }
  return search;
}

// Reads the first ACTIVE_UID= line of the seat's state file under paths.seats. A missing file, a
// missing line, or a value stoul rejects gives nothing, which the caller reports as no active
// session. stoul stops at the first non-digit, so "1000x" gives 1000.
std::optional<uid_t> activeUser(const SystemPaths& paths, const std::string& seat) {
  for (const auto& line : readLines(paths.seats / seat)) {
    if (!line.starts_with("ACTIVE_UID=")) continue;
    try {
      return static_cast<uid_t>(std::stoul(line.substr(11)));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Appends findings in call order, so the order of the checks below is the order of
// diagnosis.findings. It holds a reference, and diagnoseSetup keeps the Diagnosis alive for as
// long as the Report is used.
class Report {
public:
  explicit Report(Diagnosis& diagnosis) : diagnosis_(diagnosis) {}
  void add(std::string_view topic, Severity severity, std::string text, std::string fix = {}) {
    diagnosis_.findings.push_back({std::string(topic), severity, std::move(text), std::move(fix)});
  }

private:
  Diagnosis& diagnosis_;
};

// Counts the entries of the input folder whose names start with "event", and how many of them
// mayAccess lets this user read. One readable device is enough for Ok, and the other outcomes are
// Notes, never Problems. It calls request.mayAccess directly, so the caller must set it.
void checkInput(const DoctorRequest& request, Report& report) {
#ifndef QMTR_HAVE_EVDEV
  (void)request;
  report.add("input", Severity::Note, std::string(kInputUnbuilt), std::string(kInputUnbuiltFix));
#else
  std::size_t devices = 0;
  std::size_t readable = 0;
  std::error_code error;
  for (fs::directory_iterator it(request.paths.input, error), end; !error && it != end; it.increment(error)) {
    if (!it->path().filename().string().starts_with("event")) continue;
    ++devices;
    if (request.mayAccess(it->path(), R_OK)) ++readable;
  }
  if (devices == 0) {
    report.add("input", Severity::Note, fill(kInputNone, {request.paths.input.string()}));
  } else if (readable == 0) {
    report.add("input", Severity::Note, std::string(kInputDenied), std::string(kInputDeniedFix));
  } else {
    report.add("input", Severity::Ok, fill(kInputReadable, {std::to_string(readable)}));
  }
#endif
}

}  // namespace

// Notes do not count against health, and a diagnosis with no findings is healthy.
bool Diagnosis::healthy() const {
  return std::ranges::none_of(findings, [](const Finding& f) { return f.severity == Severity::Problem; });
}

// Each default absolute path keeps its layout under root: with root /tmp/t, /run/udev/data becomes
// /tmp/t/run/udev/data. installedRuleFolder stays empty, so a tree built this way never reports an
// unread rule.
SystemPaths SystemPaths::under(const fs::path& root) {
  SystemPaths paths;
  const auto moved = [&](const fs::path& path) { return root / path.relative_path(); };
  paths.sys = moved(paths.sys);
  paths.dev = moved(paths.dev);
  paths.udevData = moved(paths.udevData);
  paths.seats = moved(paths.seats);
  paths.input = moved(paths.input);
  for (auto& folder : paths.udevRuleFolders) folder = moved(folder);
  return paths;
}

SystemPaths SystemPaths::system() {
  SystemPaths paths;
#ifdef QMTR_INSTALL_PREFIX
  // The install folder is recorded only when udev does not already read it, because a rule there
  // is found by the folder search instead. Without QMTR_INSTALL_PREFIX it stays empty.
  const fs::path installed = fs::path(QMTR_INSTALL_PREFIX) / "lib" / "udev" / "rules.d";
  if (std::ranges::find(paths.udevRuleFolders, installed) == paths.udevRuleFolders.end()) {
    paths.installedRuleFolder = installed;
  }
#endif
  return paths;
}

// user and self come from the calling process. mayAccess is left empty, so diagnoseSetup falls
// back to access(2).
DoctorRequest systemDoctorRequest(DeviceIdPair ids) {
  DoctorRequest request;
  request.ids = ids;
  request.paths = SystemPaths::system();
  request.user = ::getuid();
  request.self = ::getpid();
  return request;
}

Diagnosis diagnoseSetup(const DoctorRequest& request) {
  Diagnosis diagnosis;
  Report report(diagnosis);
  // access(2) checks against the real uid and gid. The function chosen here is handed on to
  // checkInput as well.
  const auto mayAccess = request.mayAccess ? request.mayAccess : [](const fs::path& path, int mode) {
    return ::access(path.c_str(), mode) == 0;
  };
  const std::string ids = idText(request.ids.vendorId, request.ids.productId);
  // Taking vendor and product from idText gives lower-case four-digit text, the same form
  // matchValue returns, so rule ids compare as plain strings.
  const std::string vendor = ids.substr(0, 4);
  const std::string product = ids.substr(5);

  HidrawBackend backend(request.paths.sys, request.paths.dev);
  for (const auto& info : backend.enumerate()) {
    if (info.vendorId != request.ids.vendorId || info.productId != request.ids.productId) continue;
    MouseNode node;
    node.path = info.path;
    // Only the interface whose feature report length equals the frame length counts for
    // configuration. Other interfaces with the same ids are still kept as nodes but are skipped by
    // the per-node checks.
    node.configuration = info.featureReportLength == kFeatureReportLength;
    std::error_code error;
    // With an error_code, fs::exists does not throw. A node that cannot be checked counts as
    // absent, and an absent node is never openable.
    node.present = fs::exists(node.path, error);
    node.openable = node.present && mayAccess(node.path, R_OK | W_OK);
    auto record = udevRecord(request.paths, fs::path(node.path).filename().string());
    // Without a record, uaccess stays empty and seat is never read, because the seat checks run
    // only for a tagged node.
    if (record) {
      node.uaccess = std::ranges::find(record->tags, kUaccessTag) != record->tags.end();
      node.seat = record->seat;
    }
    if (node.present) {
      node.holder = flockHolder(node.path);
      // A lock held by this process is cleared, so the program running the diagnosis is not
      // reported as holding its own mouse.
      if (node.holder && *node.holder == request.self) node.holder.reset();
    }
    diagnosis.nodes.push_back(std::move(node));
  }

  const auto rule = findRule(request.paths, vendor, product);
  // Either our rule naming these ids or any other rule naming them counts as good. It decides
  // whether a denied node is told to install a rule or to take a later step.
  const bool ruleGood = (rule.own && rule.own->forMouse) || rule.other;

  // No matching interface at all and matches without a configuration interface are separate
  // Problems.
  if (diagnosis.nodes.empty()) {
    report.add("mouse", Severity::Problem, fill(kNoMouse, {ids}), std::string(kNoMouseFix));
  } else if (std::ranges::none_of(diagnosis.nodes, &MouseNode::configuration)) {
    report.add("mouse", Severity::Problem, fill(kNoConfigInterface, {ids}), std::string(kNoConfigInterfaceFix));
  }
  bool someoneMayOpen = false;
  for (const auto& node : diagnosis.nodes) {
    if (!node.configuration) continue;
    someoneMayOpen = someoneMayOpen || node.openable;
    if (!node.present) {
      report.add("node", Severity::Problem, fill(kNodeMissing, {node.path}), std::string(kNodeMissingFix));
      continue;
    }
    std::optional<uid_t> seatUser;
    // The active user is looked up only for a tagged node; otherwise seatUser stays empty.
    if (node.uaccess.value_or(false)) seatUser = activeUser(request.paths, node.seat);
    if (node.openable) {
      report.add("node", Severity::Ok, fill(kNodeOpenable, {node.path}));
    } else {
      std::string fix;
      // The fix is the first missing link, checked as rule, then tag, then seat. Example: a good
      // rule, a uaccess tag and another user active at seat0 give kDeniedNeedsSeat. An empty
      // seatUser also differs from request.user. Only when all three are in place does the fix ask
      // the administrator.
      if (!ruleGood) {
        fix = kDeniedNeedsRule;
      } else if (!node.uaccess.value_or(false)) {
        fix = kDeniedNeedsTrigger;
      } else if (seatUser != request.user) {
        fix = kDeniedNeedsSeat;
      } else {
        fix = fill(kDeniedOther, {node.path});
      }
      report.add("node", Severity::Problem, fill(kNodeDenied, {node.path}), std::move(fix));
    }
    if (node.holder) {
      const std::string holder = describeHolder(node.holder);
      report.add("holder", Severity::Problem, fill(kHeld, {node.path, holder}), fill(kHeldFix, {holder}));
    }
    // Tags and seat matter only while the node is out of this user's reach.
    const Severity unmet = node.openable ? Severity::Note : Severity::Problem;
    // A missing udev record is a Note whatever the access. A present tag leads on to the seat
    // check, and a missing tag is judged by unmet.
    if (!node.uaccess) {
      report.add("uaccess", Severity::Note, fill(kNoRecord, {node.path}), std::string(kNoRecordFix));
    } else if (*node.uaccess) {
      report.add("uaccess", Severity::Ok, fill(kTagged, {node.path, node.seat}));
      if (seatUser == request.user) {
        report.add("seat", Severity::Ok, fill(kSeatYours, {node.seat}));
      } else if (!seatUser) {
        report.add("seat", unmet, fill(kSeatEmpty, {node.seat}), fill(kSeatFix, {node.seat}));
      } else {
        report.add("seat", unmet, fill(kSeatOther, {node.seat, std::to_string(*seatUser)}),
                   fill(kSeatFix, {node.seat}));
      }
    } else {
      report.add("uaccess", unmet, fill(kUntagged, {node.path}), std::string(kUntaggedFix));
    }
  }
  // Without a rule the mouse still works for a user who may open it anyway
  // (root, or a group the administrator set up).
  const Severity ruleMissing = someoneMayOpen ? Severity::Note : Severity::Problem;
  // Our rule naming the mouse comes first, then any other rule naming it. unread is filled only
  // when none of our rule files was found, so the own and unread branches never both apply.
  if (rule.own && rule.own->forMouse) {
    report.add("rule", Severity::Ok, fill(kRuleGood, {rule.own->path.string(), ids}));
  } else if (rule.other) {
    report.add("rule", Severity::Ok, fill(kRuleGood, {rule.other->path.string(), ids}));
  } else if (rule.own) {
    // named shows the first pair the file names, such as "1209:0001", or "no device" when no line
    // names both.
    const std::string named = rule.own->ids ? rule.own->ids->first + ":" + rule.own->ids->second : "no device";
    report.add("rule", ruleMissing, fill(kRuleOtherIds, {rule.own->path.string(), named, ids}),
               std::string(kRuleOtherIdsFix));
  } else if (rule.unread) {
    report.add("rule", ruleMissing, fill(kRuleUnread, {rule.unread->string()}),
               fill(kRuleUnreadFix, {rule.unread->string()}));
  } else {
    report.add("rule", ruleMissing, fill(kRuleMissing, {ids}), std::string(kRuleMissingFix));
  }

  // checkInput reads mayAccess from the request, so a copy carries the resolved function and the
  // caller's request stays unchanged.
  DoctorRequest withAccess = request;
  withAccess.mayAccess = mayAccess;
  checkInput(withAccess, report);

  // A pointer finding is added only when the caller passed a PointerService. Settings kept
  // unapplied are only a Note.
  if (request.pointer) {
    if (request.pointer->applies) {
      report.add("pointer", Severity::Ok, fill(kPointerApplies, {request.pointer->description}));
    } else {
      report.add("pointer", Severity::Note, fill(kPointerKept, {request.pointer->description}),
                 std::string(kPointerKeptFix));
    }
  }
  return diagnosis;
}

}  // namespace qmtr::device
