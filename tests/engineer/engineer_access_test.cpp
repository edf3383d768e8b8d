/*
 * Drives EngineerAccess through scripted double-clicks on the logo and the gun page. It checks
 * when the password is asked, whether access ends unlocked and which view flags are on. play feeds
 * each Click in order and records the 1-based number of every click whose prompt callback ran.
 * That callback returns the typed text, or nothing for Cancel.
 */
#include "core/engineer/engineer_access.h"

#include <gtest/gtest.h>

#include <vector>

namespace qmtr::engineer {
namespace {

// One double-click and, if the password is asked, what is typed (nothing: Cancel).
struct Click {
  UnlockPlace place;
  std::optional<std::string> typed = std::nullopt;
};

constexpr auto Logo = UnlockPlace::Logo;
constexpr auto Gun = UnlockPlace::GunPage;

struct Run {
  std::vector<int> prompts;  // which double-clicks (1-based) asked for the password
  EngineerAccess access;
};

Run play(const std::vector<Click>& clicks) {
  Run run;
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    // The callback captures i by reference, so it records the right number only if doubleClick
    // calls it during this same call.
    run.access.doubleClick(clicks[i].place, [&]() {
      run.prompts.push_back(static_cast<int>(i + 1));
      return clicks[i].typed;
    });
  }
  return run;
}

// Every click built here carries no typed text, so a prompt reached within it is cancelled.
std::vector<Click> times(int n, UnlockPlace place) { return std::vector<Click>(static_cast<std::size_t>(n), {place}); }

// Takes the left list by value, so chained sums append onto a fresh copy and leave the operands
// untouched.
std::vector<Click> operator+(std::vector<Click> a, const std::vector<Click>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(EngineerAccess, DoubleClicksAskOnEveryFifthAndCodesUnlockWhatTheyShould) {
  const std::string code1(kIdentityCode);
  const std::string code2(kFullCode);
  struct Case {
    const char* what;
    std::vector<Click> clicks;
    std::vector<int> prompts;
    bool unlocked;
    AccessView view;
  };
  // Trace of the last case: click 5 prompts and unlocks, and click 6 locks without being counted.
  // Clicks 7 to 10 are counted sixth to ninth, so the tenth counted click is click 11. In the
  // shared-counter case, three logo clicks and one gun click make four, so the fifth, on the gun
  // page, asks.
  const std::vector<Case> cases = {
      {"the fourth double-click does nothing", times(4, Logo), {}, false, {}},
      {"the fifth asks; Cancel changes nothing", times(5, Logo), {5}, false, {}},
      {"a wrong code, then the tenth asks again",
       times(4, Logo) + std::vector<Click>{{Logo, "wrong"}} + times(4, Logo) + std::vector<Click>{{Logo, code1}},
       {5, 10}, true, {.identityDisplay = true}},
      {"codes are case-sensitive", times(4, Logo) + std::vector<Click>{{Logo, "kestrawin"}}, {5}, false, {}},
      {"code 1 on the logo shows the identity only", times(4, Logo) + std::vector<Click>{{Logo, code1}}, {5}, true,
       {.identityDisplay = true}},
      {"code 2 on the logo shows the tabs as well", times(4, Logo) + std::vector<Click>{{Logo, code2}}, {5}, true,
       {.identityDisplay = true, .hiddenTabs = true, .ledTypeChoice = true, .lightingGroups = true}},
      {"the logo and the gun page share one counter", times(3, Logo) + times(1, Gun) + std::vector<Click>{{Gun, code1}},
       {5}, true, {.gunRecording = true}},
      {"code 2 does not unlock the gun page", times(4, Gun) + std::vector<Click>{{Gun, code2}}, {5}, false, {}},
      {"the logo locks again without asking",
       times(4, Logo) + std::vector<Click>{{Logo, code2}} + times(1, Logo), {5}, false,
       {.lightingGroups = true}},
      {"locking from the gun page leaves the tabs shown",
       times(4, Logo) + std::vector<Click>{{Logo, code2}} + times(1, Gun), {5}, false,
       {.identityDisplay = true, .hiddenTabs = true, .ledTypeChoice = true, .lightingGroups = true}},
      {"a lock does not count: the next prompt is still on the tenth counted double-click",
       times(4, Logo) + std::vector<Click>{{Logo, code1}} + times(1, Logo) + times(4, Logo) +
           std::vector<Click>{{Logo, code1}},
       {5, 11}, true, {.identityDisplay = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = play(c.clicks);
    EXPECT_EQ(run.prompts, c.prompts);
    // Unlocked state and view are checked apart because a lock can leave view flags on, as both
    // locking cases expect.
    EXPECT_EQ(run.access.unlocked(), c.unlocked);
    const auto& v = run.access.view();
    EXPECT_EQ(v.identityDisplay, c.view.identityDisplay);
    EXPECT_EQ(v.hiddenTabs, c.view.hiddenTabs);
    EXPECT_EQ(v.ledTypeChoice, c.view.ledTypeChoice);
    EXPECT_EQ(v.lightingGroups, c.view.lightingGroups);
    EXPECT_EQ(v.gunRecording, c.view.gunRecording);
  }
}

TEST(EngineerAccess, EveryRunStartsLockedWithNothingCounted) {
  // Built without any click, it has counted nothing and holds no unlock.
  const EngineerAccess fresh;
  EXPECT_FALSE(fresh.unlocked());
  EXPECT_EQ(fresh.doubleClicks(), 0);
}

}  // namespace
}  // namespace qmtr::engineer
