// The engineer page's Operator tab: its fire-key rows are the advanced
// page's rows in the tab's fire key group, and send what the core sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>

#include "gui/pages/advanced_page.h"
#include "gui/pages/engineer_page.h"
#include "tests/gui/oracle_mice.h"

namespace qmtr::gui {
namespace {

namespace fs = std::filesystem;

// The folder sits in the system temp directory, and its name ends with the process id, so runs in
// separate processes get separate folders.
fs::path testFolder(const char* name) { return fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid())); }

// Opens the window, connects the simulated mouse and opens the engineer page under the name
// "Engineer" before taking its fire-key rows. The trace is cleared last, so the frames sent while
// setting up are not counted.
class EngineerOperatorTest : public WindowFixture {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow(testFolder("qmtr-engineer-operator-").string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    page = window->findChild<EngineerPage*>(QStringLiteral("gbPage7"));
    ASSERT_NE(page, nullptr);
    page->opened(QStringLiteral("Engineer"));
    rows = page->fireKeyRows();
    trace.clear();
  }
  EngineerPage* page = nullptr;
  FireKeyRows* rows = nullptr;
};

TEST_F(EngineerOperatorTest, FireKeyRowsSitInTheFireKeyGroupAndShowTheCopy) {
  ASSERT_NE(rows, nullptr);
  // Samples one control of each kind from different rows. Each must sit directly in the gbFireKey
  // group box.
  for (QWidget* control : std::initializer_list<QWidget*>{rows->repeatEdit(1), rows->intervalEdit(3), rows->continueTick(2)}) {
    EXPECT_EQ(control->parentWidget()->objectName(), QStringLiteral("gbFireKey")) << control->objectName().toStdString();
  }
  // Page index 2 of the window is expected to be the advanced page. Its rows are redrawn from the
  // copy before comparing, so both row sets show the same held values.
  auto* advanced = qobject_cast<AdvancedPage*>(window->page(2));
  ASSERT_NE(advanced, nullptr);
  advanced->fireKeyRows()->redraw();
  // Fire keys are numbered 1 to 3 in both row sets.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(rows->repeatEdit(n)->text(), advanced->fireKeyRows()->repeatEdit(n)->text()) << n;
    EXPECT_EQ(rows->intervalEdit(n)->text(), advanced->fireKeyRows()->intervalEdit(n)->text()) << n;
  }
  EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("lbl_FireKey"))->text().isEmpty());
}

TEST_F(EngineerOperatorTest, FireKeyRowChangesSendWhatTheCoreSends) {
  FireKeyOracle oracle;
  ASSERT_NO_FATAL_FAILURE(oracle.open(testFolder("qmtr-engineer-operator-oracle-").string()));
  auto& expected = oracle.frames;
  struct Case {
    const char* what;
    int n;
    std::function<void(keys::FireKeySetting&)> change;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"interval of fire key 2", 2, [](keys::FireKeySetting& s) { s.interval = 250; },
       [&] {
         // setText alone does not emit textEdited in Qt, so the signal is emitted by hand to act
         // like typing.
         rows->intervalEdit(2)->setText(QStringLiteral("250"));
         emit rows->intervalEdit(2)->textEdited(QStringLiteral("250"));
       }},
      {"repeat of fire key 3", 3, [](keys::FireKeySetting& s) { s.repeat = 9; },
       [&] {
         rows->repeatEdit(3)->setText(QStringLiteral("9"));
         emit rows->repeatEdit(3)->textEdited(QStringLiteral("9"));
       }},
      {"continue of fire key 1", 1, [](keys::FireKeySetting& s) { s.continues = !s.continues; },
       [&] { QTest::mouseClick(rows->continueTick(1), Qt::LeftButton); }},
  };
  // For each case, the fire key's shown setting is copied from slot n - 1, changed, and set on the
  // oracle. The matching gesture on the window must then send exactly the oracle's frames.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expected.clear();
    trace.clear();
    // The copy keeps every other field as shown, so only the changed field differs. The continue
    // case negates its flag, so it changes whatever the starting value.
    auto setting = oracle.shown[static_cast<std::size_t>(c.n - 1)];
    c.change(setting);
    ASSERT_NO_FATAL_FAILURE(oracle.set(c.n, setting));
    c.act();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(trace, expected);
  }
  // After all three cases, both simulated mice must hold the same image.
  EXPECT_EQ(session.simulatedMouse()->image(), oracle.session.simulatedMouse()->image());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace qmtr::gui
