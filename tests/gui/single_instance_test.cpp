/*
 * Checks that a second SingleInstance on the same key reaches the first one: before the first
 * listens the request finds nobody, and once it listens the request runs its callback exactly
 * once.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "gui/single_instance.h"

namespace qmtr::gui {
namespace {

TEST(SingleInstance, ASecondStartRaisesTheFirstAndEnds) {
  // The process id in the key keeps parallel test runs off each other's instance.
  const QString key = QStringLiteral("test-instance-%1").arg(QCoreApplication::applicationPid());
  SingleInstance first(key);
  EXPECT_FALSE(first.askRunningInstanceToRaise()) << "nobody runs yet";
  int raised = 0;
  ASSERT_TRUE(first.listen([&] { ++raised; }));

  SingleInstance second(key);
  EXPECT_TRUE(second.askRunningInstanceToRaise());
  QElapsedTimer clock;
  clock.start();
  while (raised == 0 && clock.elapsed() < 3000) QCoreApplication::processEvents();
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace qmtr::gui
