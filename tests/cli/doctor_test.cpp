// qmtrctl doctor over a fake system tree: the exit status says whether the
// mouse can be used, and --json carries each finding with its fix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/hidraw/fake_sysfs.h"
#include "tests/support/qmtrctl_runner.h"

namespace qmtr::device {
namespace {

TEST(QmtrctlDoctor, ExitsOneOnAProblemAndNamesItsFix) {
  FakeSystem fake;
  fake.add({.number = 1, .hidDevice = "0003:1209:0001.0002", .uevent = hidUevent("0003:00001209:00000001"),
            .descriptor = kMouseDescriptor});
  const auto stderrFile = fake.root() / "stderr";
  const std::string root = "doctor --root '" + fake.root().string() + "'";

  // No rule, but this user may open the node (the test made it): usable, the
  // missing rule only a note.
  auto run = testing::runQmtrctl(root + " --json", stderrFile);
  ASSERT_EQ(run.status, 0) << run.out;
  auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json["nodes"].size(), 1u);
  EXPECT_EQ(json["nodes"][0]["configuration"], true);

  // Another id pair: no mouse, a problem with its fix, exit status 1.
  run = testing::runQmtrctl("--device 1209:0002 " + root + " --json", stderrFile);
  EXPECT_EQ(run.status, 1);
  json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["healthy"], false);
  EXPECT_EQ(json["findings"][0]["topic"], "mouse");
  EXPECT_EQ(json["findings"][0]["severity"], "problem");
  EXPECT_EQ(json["findings"][0]["fix"], "Plug the mouse in.");

  run = testing::runQmtrctl("--device 1209:0002 " + root, stderrFile);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("PROBLEM  No mouse with id 1209:0002 is plugged in."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("fix: Plug the mouse in."), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qmtr::device
