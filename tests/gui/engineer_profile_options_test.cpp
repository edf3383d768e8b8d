// The engineer page's AIM DPI and LED-mode switch combos send what the key
// page's operations send, and show what the mouse holds afterwards.
#include <gtest/gtest.h>

#include "core/engineer/profile_options.h"
#include "core/keys/combo_options.h"
#include "core/keys/key_assignment.h"
#include "core/keys/key_context.h"
#include "core/keys/menu_tags.h"
#include "tests/gui/engineer_fixture.h"

namespace qmtr::gui {
namespace {

namespace fs = std::filesystem;

// Profile 1's fifth button becomes an AIM key, through the engineer key table's core operation.
void giveAimKey(app::MouseSession& session, const shell::LanguageTable& language) {
  // Builds the profile options view and the key naming from the session's image. It then derives
  // the code parameters for profile 1 and assigns the AIM tag through the engineer operation. The
  // link must succeed, or the helper fails the test.
  auto& connection = session.connection();
  const engineer::ProfileOptionsView view(session.image(), connection.deviceInterfaceType(),
                                          connection.activeProfile(), language);
  const auto naming = keys::imageNaming(session.image(), connection.deviceInterfaceType(), language);
  const auto parameters = keys::codeParametersFor(session.image(), view.state, naming, 1, session.general().gunDisplay);
  ASSERT_TRUE(keys::assignEngineerButton(connection, 105, keys::tag::kAim, parameters, language).link);
}

// Each test starts with the engineer page open on its own simulated mouse.
class EngineerProfileOptionsTest : public EngineerPageFixture {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openEngineerPage("qmtr-engineer-options-")); }
};

TEST_F(EngineerProfileOptionsTest, AimAndLedSwitchSendWhatTheKeyPageOperationsSend) {
  app::MouseSession oracle;
  ASSERT_NO_FATAL_FAILURE(openOracle(oracle, engineerTestFolder("qmtr-engineer-options-oracle-").string()));
  auto loaded = shell::Languages::loadBuiltIn();
  ASSERT_TRUE(loaded.languages);
  const auto& english = loaded.languages->current();
  // Both mice get the same AIM key. The page is refreshed because the key was written outside it
  // and the AIM combo needs one.
  ASSERT_NO_FATAL_FAILURE(giveAimKey(session, english));
  ASSERT_NO_FATAL_FAILURE(giveAimKey(oracle, english));
  page->refresh();
  std::vector<std::string> expected;
  // Frames the oracle sends are collected into `expected`.
  oracle.transport().setTrace(device::FrameTrace::collecting(expected));
  // The view is rebuilt for every case, so it reflects the oracle's image after the previous
  // case's write.
  const auto oracleView = [&] {
    return engineer::ProfileOptionsView(oracle.image(), oracle.connection().deviceInterfaceType(),
                                        oracle.connection().activeProfile(), english);
  };
  struct Case {
    const char* control;
    int item;
    std::function<keys::OptionOutcome(engineer::ProfileOptionsView&)> core;
  };
  // An AIM combo item i sets step i + 1, as in item 6 to step 7 and item 14 to step 15. The LED
  // switch item is passed as the value itself.
  const std::vector<Case> cases = {
      {"cb_AIM", 6, [&](auto& v) { return keys::setAimKeyStep(oracle.connection(), v.state, 7, v.names, v.functions); }},
      {"cb_AIM", 14, [&](auto& v) { return keys::setAimKeyStep(oracle.connection(), v.state, 15, v.names, v.functions); }},
      {"cb_ChangeLEDModeFun", 1,
       [&](auto& v) { return keys::setLedModeSwitch(oracle.connection(), v.state, 1, v.names, v.functions); }},
      {"cb_ChangeLEDModeFun", 0,
       [&](auto& v) { return keys::setLedModeSwitch(oracle.connection(), v.state, 0, v.names, v.functions); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " item " + std::to_string(c.item));
    expected.clear();
    trace.clear();
    auto view = oracleView();
    const auto outcome = c.core(view);
    // The oracle's operation must both write and keep the link, so the expected frames describe a
    // real write.
    ASSERT_TRUE(outcome.wrote && outcome.link);
    ASSERT_NE(box(QLatin1String(c.control)), nullptr);
    choose(box(QLatin1String(c.control)), c.item);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(trace, expected);
    // After the write, the combo is redrawn from the copy and must still show the chosen item.
    EXPECT_EQ(box(QLatin1String(c.control))->currentIndex(), c.item) << "redrawn from the copy";
  }
  // Both mice must end with equal images, and the oracle's folder is removed afterwards.
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.simulatedMouse()->image());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
  fs::remove_all(oracle.dataFolder());
}

// No AIM key is given here, so choosing an AIM step sends nothing. It raises one message asking
// for an AIM key, and the combo returns to its earlier item.
TEST_F(EngineerProfileOptionsTest, AnAimChoiceWithoutAnAimKeyAsksForOneAndKeepsTheCombo) {
  ASSERT_NE(box(QStringLiteral("cb_AIM")), nullptr);
  const int before = box(QStringLiteral("cb_AIM"))->currentIndex();
  choose(box(QStringLiteral("cb_AIM")), 4);
  EXPECT_TRUE(trace.empty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Please select a AIM Key in Profile1 to Profile3")))
      << messages[0].toStdString();
  EXPECT_EQ(box(QStringLiteral("cb_AIM"))->currentIndex(), before);
}

TEST_F(EngineerProfileOptionsTest, TheAimItemsAreTheDpiValueTexts) {
  ASSERT_NE(box(QStringLiteral("cb_AIM")), nullptr);
  // The AIM combo holds kAimStepCount items, and the first one reads "200".
  ASSERT_EQ(box(QStringLiteral("cb_AIM"))->count(), keys::kAimStepCount);
  EXPECT_EQ(box(QStringLiteral("cb_AIM"))->itemText(0), QStringLiteral("200"));
  EXPECT_FALSE(box(QStringLiteral("cb_ChangeLEDModeFun"))->itemText(1).isEmpty());
}

}  // namespace
}  // namespace qmtr::gui
