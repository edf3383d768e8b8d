// The engineer unlock in the window: double-clicks on the logo and on the gun
// page's background share one count, the password is asked on every fifth,
// and what the code unlocks shows up as the engineer button, the engineer
// page's size and its tabs.
#include <QTabWidget>
#include <QTest>

#include "gui/pages/engineer_page.h"
#include "gui/password_dialog.h"
#include "tests/gui/window_fixture.h"

namespace qmtr::gui {
namespace {

class EngineerUnlockTest : public WindowFixture {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow((std::filesystem::temp_directory_path() /
                                        ("qmtr-engineer-unlock-" + std::to_string(::getpid()))).string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    PasswordDialog::testHook() = [this]() -> std::optional<std::string> {
      ++prompts;
      if (typed.empty()) return std::nullopt;  // Cancel
      std::string text = typed.front();
      typed.erase(typed.begin());
      return text;
    };
  }
  void TearDown() override {
    PasswordDialog::testHook() = nullptr;
    WindowFixture::TearDown();
  }
  // A real double-click on the logo of the page on view.
  void doubleClickLogo() {
    PageWidget* shown = window->page(window->currentPage());
    QTest::mouseDClick(shown, Qt::LeftButton, {}, PageWidget::kLogoArea.center());
  }
  void doubleClickLogo(int times) {
    for (int i = 0; i < times; ++i) doubleClickLogo();
  }
  bool engineerButtonShown() const { return window->commandButton(QStringLiteral("Engineer"))->isVisible(); }
  QTabWidget* tabs() const { return window->page(7)->findChild<QTabWidget*>(QStringLiteral("Pg_Parameter")); }

  int prompts = 0;
  std::vector<std::string> typed;  // what the password dialogs are answered with, in turn
};

TEST_F(EngineerUnlockTest, ThePasswordIsAskedOnEveryFifthDoubleClickAndAWrongCodeChangesNothing) {
  doubleClickLogo(4);
  EXPECT_EQ(prompts, 0);
  typed = {"kestrawin"};  // the case counts
  doubleClickLogo();
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(engineerButtonShown());
  doubleClickLogo(4);
  EXPECT_EQ(prompts, 1);
  typed = {std::string(engineer::kFullCode)};
  doubleClickLogo();
  EXPECT_EQ(prompts, 2);
  EXPECT_TRUE(engineerButtonShown());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

TEST_F(EngineerUnlockTest, EachCodeShowsItsOwnShareOfThePage) {
  struct Case {
    std::string code;
    bool hiddenTabs;
  };
  const std::vector<Case> cases = {{std::string(engineer::kIdentityCode), false},
                                   {std::string(engineer::kFullCode), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    typed = {c.code};
    doubleClickLogo(5);
    ASSERT_TRUE(engineerButtonShown());
    window->pageButtonClicked(QStringLiteral("Engineer"));
    ASSERT_EQ(window->currentPage(), 7);
    EXPECT_EQ(window->size(), EngineerPage::kPageSize);
    EXPECT_EQ(window->page(7)->size(), EngineerPage::kPageSize);
    EXPECT_EQ(tabs()->isTabVisible(1), c.hiddenTabs);
    EXPECT_EQ(tabs()->isTabVisible(2), c.hiddenTabs);
    EXPECT_FALSE(window->page(7)->findChild<QWidget*>(QStringLiteral("edt_VendorID_Rd"))->isHidden());
    // The top bar's buttons keep to the right edge of the larger window.
    const auto* exit = window->commandButton(QStringLiteral("Exit"));
    EXPECT_GT(exit->geometry().right(), EngineerPage::kPageSize.width() - 60);

    // Another double-click locks again and leaves the engineer page.
    doubleClickLogo();
    EXPECT_FALSE(engineerButtonShown());
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(window->size(), QSize(1030, 662));
    EXPECT_LT(exit->geometry().right(), 1030);
  }
}

TEST_F(EngineerUnlockTest, TheGunPageBackgroundSharesTheCountButOnlyTheShortCodeUnlocksThere) {
  PageWidget* gunPage = window->page(6);
  doubleClickLogo(3);
  typed = {std::string(engineer::kFullCode)};
  emit gunPage->backgroundDoubleClicked();
  EXPECT_EQ(prompts, 0);
  emit gunPage->backgroundDoubleClicked();
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(engineerButtonShown());
  EXPECT_FALSE(window->engineerAccess().unlocked());
}

TEST_F(EngineerUnlockTest, TheEngineerButtonKeepsThePageGuards) {
  typed = {std::string(engineer::kFullCode)};
  doubleClickLogo(5);
  session.connection().transport().closeLink();
  window->pageButtonClicked(QStringLiteral("Engineer"));
  EXPECT_EQ(window->currentPage(), 1);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.front(), window->languageText("Str022"));
}

}  // namespace
}  // namespace qmtr::gui
