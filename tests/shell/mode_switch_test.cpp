#include <gtest/gtest.h>

#include "core/shell/mode_switch.h"
#include "core/shell/rolling_caption.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::shell {
namespace {

TEST(ModeSwitch, BytesPerModeColourAndLayoutSwitches) {
  struct Case {
    ModeSwitchInputs in;
    std::vector<std::uint8_t> expected;  // 167, 168, 169, 170, 164
  };
  using M = MouseMode;
  const std::vector<Case> cases = {
      {{M::Office, 3, 2, false, false}, {0, 0, 0, 0, 0x20}},
      {{M::Office, 3, 10, true, false}, {3, 0, 0, 0, 0x00}},
      {{M::Game, 0, 10, false, false}, {0, 15, 0, 24, 0xF1}},
      {{M::Game, 0, 3, false, false}, {0, 15, 0, 24, 0x31}},
      {{M::Game, 0, 3, false, true}, {4, 15, 0, 24, 0x01}},
      {{M::Game, 2, 3, true, true}, {6, 15, 0, 24, 0x01}},
      {{M::Game, 2, 3, true, false}, {2, 15, 0, 24, 0x31}},
      {{M::Third, 1, 10, true, false}, {1, 0, 0, 0, 0xF2}},
      {{M::Third, 1, 4, false, false}, {0, 0, 0, 0, 0x42}},
  };
  for (const auto& c : cases) {
    const auto writes = modeSwitchWrites(c.in);
    ASSERT_EQ(writes.size(), 5u);
    const std::vector<std::size_t> offsets{167, 168, 169, 170, 164};
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(writes[i].offset, offsets[i]);
      EXPECT_EQ(writes[i].value, c.expected[i]) << "byte " << offsets[i] << " mode " << static_cast<int>(c.in.mode);
    }
  }
}

TEST(ModeSwitch, WritesOneFramePerByteAndUpdatesTheCopy) {
  testing::SimulatedLink link(testing::validImage());
  image::ConfigurationImage image;
  device::ConnectionConfig config;
  config.deviceIdTable[0] = {0x1209, 0x0001};
  device::Connection connection(link.transport, image, config);
  ASSERT_EQ(connection.poll().event, device::PollEvent::MouseFound);
  link.takeTrace();
  ASSERT_TRUE(switchMode(connection, {MouseMode::Game, 0, 10, false, false}));
  EXPECT_EQ(link.takeTrace(), (std::vector<std::string>{
                                  "> 40 05 00 A7 00 00 00 01", "> 40 05 00 A8 0F 00 00 01",
                                  "> 40 05 00 A9 00 00 00 01", "> 40 05 00 AA 18 00 00 01",
                                  "> 40 05 00 A4 F1 00 00 01"}));
  EXPECT_EQ(image.user[0], 0xF1);
}

TEST(PageGuards, NoMouseOfflineAndBusy) {
  EXPECT_EQ(pageGuard(false, false, false, false), PageGuard::NoDevice);
  EXPECT_EQ(pageGuard(true, true, false, false), PageGuard::Ignore);
  EXPECT_EQ(pageGuard(true, false, true, true), PageGuard::Ignore);
  EXPECT_EQ(pageGuard(true, false, true, false), PageGuard::Switch);
  EXPECT_EQ(pageGuard(true, false, false, true), PageGuard::Switch);
}

TEST(RollingCaption, RollsOneCharacterPerTickWithAGap) {
  RollingCaption caption;
  caption.start("Save");
  EXPECT_EQ(caption.tick(), "ave    S");
  EXPECT_EQ(caption.tick(), "ve    Sa");
  EXPECT_EQ(caption.tick(), "e    Sav");
  caption.start("Сброс");
  EXPECT_EQ(caption.tick(), "брос    С") << "whole characters, not bytes";
  EXPECT_EQ(caption.original(), "Сброс");
}

}  // namespace
}  // namespace qmtr::shell
