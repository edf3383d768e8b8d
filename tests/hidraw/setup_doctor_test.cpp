// The setup check over fake systems: each case breaks one thing a user's
// machine gets wrong and expects the diagnosis to name it with its fix.
#include "core/device/setup_doctor.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "core/common/file_lock.h"
#include "tests/hidraw/fake_sysfs.h"

namespace qmtr::device {
namespace {
namespace fs = std::filesystem;

constexpr uid_t kUser = 1000;
const std::string kGoodRule =
    "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"0001\", "
    "TAG+=\"uaccess\"\n";

// A machine where everything is as it should be; each case then spoils it.
struct Machine {
  FakeSystem fake;
  std::set<fs::path> denied;
  std::optional<PointerService> pointer = PointerService{true, "GNOME (org.gnome.desktop.peripherals.mouse)"};

  Machine() {
    // The mouse shows two interfaces: the pointer and the configuration one.
    fake.add({.number = 0, .hidDevice = "0003:1209:0001.0001", .uevent = hidUevent("0003:00001209:00000001"),
              .descriptor = kKeyboardDescriptor});
    fake.add({.number = 1, .hidDevice = "0003:1209:0001.0002", .uevent = hidUevent("0003:00001209:00000001"),
              .descriptor = kMouseDescriptor});
    rule("etc/udev/rules.d/70-qmtr-mouse.rules", kGoodRule);
    fake.put("run/udev/data/c243:1", "I:1234\nE:ID_PATH=pci-0000:00:14.0-usb-0:1:1.1\nG:uaccess\nQ:uaccess\n");
    seat("seat0", kUser);
    fake.put("dev/input/event0", "");
  }
  void rule(const fs::path& relative, const std::string& text) { fake.put(relative, "# made here\n" + text); }
  void seat(const std::string& name, uid_t active) {
    fake.put("run/systemd/seats/" + name, "IS_SEAT0=1\nACTIVE=c2\nACTIVE_UID=" + std::to_string(active) + "\n");
  }
  fs::path node() const { return fake.dev() / "hidraw1"; }

  Diagnosis diagnose() const {
    DoctorRequest request;
    request.ids = {0x1209, 0x0001};
    request.paths = SystemPaths::under(fake.root());
    request.paths.installedRuleFolder = fake.root() / "opt/qmtr/lib/udev/rules.d";
    request.pointer = pointer;
    request.user = kUser;
    request.self = ::getpid();
    request.mayAccess = [this](const fs::path& path, int) { return !denied.contains(path); };
    return diagnose(request);
  }
  static Diagnosis diagnose(const DoctorRequest& request) { return diagnoseSetup(request); }
};

struct Expected {
  std::string topic;
  Severity severity;
  std::string says;  // a part of the text or of the fix
};

struct Case {
  std::string name;
  std::function<void(Machine&)> spoil;
  bool healthy;
  std::vector<Expected> findings;  // those that matter for the case; others may be there too
};

const Finding* find(const Diagnosis& diagnosis, const std::string& topic) {
  for (const auto& finding : diagnosis.findings) {
    if (finding.topic == topic) return &finding;
  }
  return nullptr;
}

TEST(SetupDoctor, NamesWhatIsWrongAndHowToMendIt) {
  const std::vector<Case> cases = {
      {"all well", [](Machine&) {}, true,
       {{"node", Severity::Ok, "hidraw1 is the mouse"},
        {"rule", Severity::Ok, "70-qmtr-mouse.rules hands the mouse 1209:0001"},
        {"uaccess", Severity::Ok, "carries the uaccess tag"},
        {"seat", Severity::Ok, "active user at seat0"},
        {"pointer", Severity::Ok, "GNOME"}}},
      {"mouse unplugged",
       [](Machine& m) {
         fs::remove_all(m.fake.sys() / "class" / "hidraw");
         fs::create_directories(m.fake.sys() / "class" / "hidraw");
       },
       false, {{"mouse", Severity::Problem, "No mouse with id 1209:0001"}, {"rule", Severity::Ok, ""}}},
      {"only the pointer interface",
       [](Machine& m) { fs::remove(m.fake.sys() / "class" / "hidraw" / "hidraw1"); }, false,
       {{"mouse", Severity::Problem, "none of its interfaces"}}},
      {"no rule, so no tag and no access",
       [](Machine& m) {
         fs::remove(m.fake.root() / "etc/udev/rules.d/70-qmtr-mouse.rules");
         m.fake.put("run/udev/data/c243:1", "I:1234\n");
         m.denied.insert(m.node());
       },
       false,
       {{"node", Severity::Problem, "Install the udev rule"},
        {"rule", Severity::Problem, "No udev rule for the mouse 1209:0001"},
        {"uaccess", Severity::Problem, "lacks the uaccess tag"}}},
      {"rule for another id pair",
       [](Machine& m) {
         m.rule("etc/udev/rules.d/70-qmtr-mouse.rules",
                "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"0002\", TAG+=\"uaccess\"\n");
         m.denied.insert(m.node());
       },
       false, {{"rule", Severity::Problem, "is for 1209:0002, not for this mouse 1209:0001"}}},
      {"a rule of the user's own naming the mouse counts",
       [](Machine& m) {
         fs::remove(m.fake.root() / "etc/udev/rules.d/70-qmtr-mouse.rules");
         m.rule("usr/lib/udev/rules.d/99-my-mice.rules",
                "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"0001\", MODE=\"0666\"\n");
       },
       true, {{"rule", Severity::Ok, "99-my-mice.rules"}}},
      {"rule installed where udev does not look",
       [](Machine& m) {
         fs::remove(m.fake.root() / "etc/udev/rules.d/70-qmtr-mouse.rules");
         m.rule("opt/qmtr/lib/udev/rules.d/70-qmtr-mouse.rules", kGoodRule);
         m.denied.insert(m.node());
       },
       false, {{"rule", Severity::Problem, "where udev does not read it"}}},
      {"rule installed after the mouse was plugged in",
       [](Machine& m) {
         m.fake.put("run/udev/data/c243:1", "I:1234\n");
         m.denied.insert(m.node());
       },
       false,
       {{"node", Severity::Problem, "udevadm trigger"}, {"uaccess", Severity::Problem, "lacks the uaccess tag"}}},
      {"another user at the seat",
       [](Machine& m) {
         m.seat("seat0", 1001);
         m.denied.insert(m.node());
       },
       false,
       {{"node", Severity::Problem, "desktop session at the seat"},
        {"seat", Severity::Problem, "Another user (uid 1001) is active at seat0"}}},
      {"the node's own seat is the one that counts",
       [](Machine& m) {
         m.fake.put("run/udev/data/c243:1", "E:ID_SEAT=seat1\nQ:uaccess\n");
         m.denied.insert(m.node());
       },
       false, {{"seat", Severity::Problem, "No login session is active at seat1"}}},
      {"no rule but the user may open the node anyway",
       [](Machine& m) { fs::remove(m.fake.root() / "etc/udev/rules.d/70-qmtr-mouse.rules"); }, true,
       {{"node", Severity::Ok, ""}, {"rule", Severity::Note, "No udev rule"}}},
      {"udev made no node", [](Machine& m) { fs::remove(m.node()); }, false,
       {{"node", Severity::Problem, "hidraw1 is missing"}}},
      {"udev keeps no record", [](Machine& m) { fs::remove_all(m.fake.root() / "run/udev"); }, true,
       {{"uaccess", Severity::Note, "no record"}}},
      {"input devices out of reach and no desktop settings",
       [](Machine& m) {
         m.denied.insert(m.fake.dev() / "input" / "event0");
         m.pointer = PointerService{false, "they are kept by this program only, because no desktop session is running"};
       },
       true, {{"pointer", Severity::Note, "Pointer settings: they are kept by this program only"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    c.spoil(machine);
    const auto diagnosis = machine.diagnose();
    EXPECT_EQ(diagnosis.healthy(), c.healthy);
    for (const auto& expected : c.findings) {
      const Finding* finding = find(diagnosis, expected.topic);
      ASSERT_NE(finding, nullptr) << expected.topic;
      EXPECT_EQ(finding->severity, expected.severity) << expected.topic << ": " << finding->text;
      EXPECT_NE((finding->text + " " + finding->fix).find(expected.says), std::string::npos)
          << expected.topic << ": " << finding->text << " / " << finding->fix;
      // A problem always comes with what to do about it.
      if (finding->severity == Severity::Problem) {
        EXPECT_FALSE(finding->fix.empty()) << expected.topic;
      }
    }
  }
}

TEST(SetupDoctor, ListsEveryInterfaceOfTheMouseAndWhichOneIsConfigured) {
  Machine machine;
  const auto diagnosis = machine.diagnose();
  ASSERT_EQ(diagnosis.nodes.size(), 2u);
  EXPECT_FALSE(diagnosis.nodes[0].configuration);
  EXPECT_TRUE(diagnosis.nodes[1].configuration);
  EXPECT_EQ(diagnosis.nodes[1].path, machine.node().string());
  EXPECT_EQ(diagnosis.nodes[1].uaccess, true);
  EXPECT_EQ(diagnosis.nodes[1].seat, "seat0");
}

TEST(SetupDoctor, NamesTheProgramHoldingTheMouse) {
  Machine machine;
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const auto lock = lockPath(machine.node());
    char byte = lock.lock.held() ? 1 : 0;
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(done[0], &byte, 1);  // hold until the parent has looked
    ::_exit(0);
  }
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 1);

  const auto diagnosis = machine.diagnose();
  char byte = 0;
  (void)!::write(done[1], &byte, 1);
  ::waitpid(holder, nullptr, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

  EXPECT_FALSE(diagnosis.healthy());
  const Finding* held = find(diagnosis, "holder");
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held->text.find("in use by PID " + std::to_string(holder)), std::string::npos) << held->text;
  EXPECT_NE(held->fix.find("PID " + std::to_string(holder)), std::string::npos) << held->fix;

  // A lock this process holds itself is no other program's.
  const auto own = lockPath(machine.node());
  ASSERT_TRUE(own.lock.held());
  EXPECT_EQ(find(machine.diagnose(), "holder"), nullptr);
}

}  // namespace
}  // namespace qmtr::device
