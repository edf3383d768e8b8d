// The setup check the veil offers while no mouse is found: there only, in the
// chosen language, and naming what keeps the mouse away on this machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>

#include "tests/gui/window_fixture.h"

namespace qmtr::gui {
namespace {

class SetupCheck : public WindowFixture {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow(
        (std::filesystem::temp_directory_path() / ("qmtr-gui-check-" + std::to_string(::getpid()))).string()));
  }
  QPushButton* button() const { return window->findChild<QPushButton*>(QStringLiteral("Btn_SetupCheck")); }
};

TEST_F(SetupCheck, IsOfferedOnlyWhileNoMouseIsFoundAndSpeaksTheChosenLanguage) {
  session.simulatedMouse()->unplug();
  window->pollDevice();
  ASSERT_NE(button(), nullptr);
  EXPECT_TRUE(button()->isVisible());

  const struct {
    int language;
    QString caption;
    QString heading;
  } languages[] = {
      {1, QStringLiteral("Why is no mouse found?"), QStringLiteral("What the setup check found:")},
      {2, QStringLiteral("Почему мышь не найдена?"), QStringLiteral("Результаты проверки настройки:")},
      {3, QStringLiteral("为什么找不到鼠标？"), QStringLiteral("设置检查结果：")},
  };
  for (const auto& each : languages) {
    SCOPED_TRACE(each.language);
    window->loadLanguage(each.language);
    EXPECT_EQ(button()->text(), each.caption);
    messages.clear();
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(each.heading)) << messages[0].toStdString();
    // The udev rule is always looked for, so a line about it is always there.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("udev"))) << messages[0].toStdString();
    // Every finding is translated; only paths and commands stay as they are.
    if (each.language != 1) {
      EXPECT_FALSE(messages[0].contains(QStringLiteral(" the "))) << messages[0].toStdString();
    }
  }

  window->loadLanguage(1);
  session.simulatedMouse()->plugIn();
  connectMouse();
  EXPECT_FALSE(button()->isVisible());
}

}  // namespace
}  // namespace qmtr::gui
