/*
 * Checks the engineer profile options that rewrite button codes and the current profile on a
 * simulated mouse. imageWithButtons places four-byte codes into the two profile tables and then
 * restores their checksums. The Harness builds a ProfileOptionsView from the harness's image. Each
 * test calls one operation with the connection and that view, then compares the mouse's codes, the
 * frames sent or the view's state.
 */
#include "core/engineer/profile_options.h"

#include <gtest/gtest.h>

#include "core/shell/language_table.h"
#include "tests/settings/settings_fixture.h"

namespace qmtr::engineer {
namespace {

using settings::testing::byteWrite;
using settings::testing::SettingsHarness;
using Frames = std::vector<std::string>;

const shell::LanguageTable& english() {
  // The static load runs once per process and keeps alive the table the returned reference points
  // into.
  static const auto load = shell::Languages::loadBuiltIn();
  return load.languages->table(1);
}

struct Code {
  int profile, button;
  std::array<std::uint8_t, 4> bytes;
};

// A valid image whose buttons hold these codes, every section's check intact.
std::vector<std::uint8_t> imageWithButtons(std::initializer_list<Code> codes, std::uint8_t offset = 0) {
  auto image = settings::testing::imageWith({{170, offset}});
  for (const auto& code : codes) {
    // Profile 1 buttons start at 192 and profile 2 at 241, four bytes each; for example, profile 2
    // button 7 lands at 241 + 24 = 265.
    const auto at = (code.profile == 1 ? 192u : 241u) + 4u * static_cast<unsigned>(code.button - 1);
    std::ranges::copy(code.bytes, image.begin() + at);
  }
  // Checksums are stored only after every code is copied in, so both profile sections stay valid.
  for (const auto region : {image::kProfile1Section, image::kProfile2Section}) {
    image::storeChecksum(std::span(image).subspan(region.offset, region.size));
  }
  return image;
}

struct Harness : SettingsHarness {
  explicit Harness(std::vector<std::uint8_t> mouseImage)
      : SettingsHarness(std::move(mouseImage)), view(image, image::InterfaceType::I2C, 1, english()) {}
  // Reads the simulated mouse rather than the working copy, so tests see what was really written.
  std::array<std::uint8_t, 4> mouseCode(int profile, int button) const {
    const auto mouse = link.mouse->image();
    const auto at = (profile == 1 ? 192u : 241u) + 4u * static_cast<unsigned>(button - 1);
    return {mouse[at], mouse[at + 1], mouse[at + 2], mouse[at + 3]};
  }
  ProfileOptionsView view;
};

constexpr std::array<std::uint8_t, 4> kMiddle{0x01, 0x04, 0x00, 0x00};
constexpr std::array<std::uint8_t, 4> kBackwardHeld{0x01, 0x08, 0x00, 0x08};
constexpr std::array<std::uint8_t, 4> kToGameMode{0x07, 0x81, 0x00, 0x00};

TEST(ProfileOptions, ProfileSwitchKeysTakeColourFlagsAndOffsetTogether) {
  struct Case {
    const char* what;
    ProfileSwitchChange change;
    std::array<std::uint8_t, 4> code;
  };
  const std::vector<Case> cases = {
      {"colour 3 for every switch", {.colourItem = 3}, {0x07, 0x81, 0x30, 0x00}},
      {"the fixed colour", {.colourItem = 10}, {0x07, 0x81, 0xF0, 0x00}},
      {"a colour for another switch leaves this one", {.colourItem = 3, .colourSwitch = 1}, {0x07, 0x81, 0x00, 0x00}},
      {"return to zero and change colour", {.returnToZero = true, .changeColour = true}, {0x07, 0xD1, 0x00, 0x00}},
      {"adjust XY and an offset", {.adjustXY = true, .offset = 0x2A}, {0x07, 0xA1, 0x00, 0x2A}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both profiles hold the game-mode key, at profile 1 button 5 and profile 2 button 7, and each
    // case expects the same new code in both.
    Harness h(imageWithButtons({{1, 5, kToGameMode}, {2, 7, kToGameMode}}));
    const auto outcome = changeProfileSwitches(h.connection, h.view, c.change);
    EXPECT_TRUE(outcome.link.succeeded());
    EXPECT_EQ(h.mouseCode(1, 5), c.code);
    EXPECT_EQ(h.mouseCode(2, 7), c.code);
  }
}

TEST(ProfileOptions, ACombinationBitChangesOneFunctionAndKeepsTheOthers) {
  Harness h(imageWithButtons({{1, 3, kMiddle}, {1, 4, kBackwardHeld}}));
  // 0x04 is accepted; only button 3, holding the middle function, changes, while button 4 keeps
  // its code.
  ASSERT_TRUE(setCombinationBit(h.connection, h.view, keys::ComboFunction::Middle, 0x04).link);
  EXPECT_EQ(h.mouseCode(1, 3), (std::array<std::uint8_t, 4>{0x01, 0x04, 0x00, 0x04}));
  EXPECT_EQ(h.mouseCode(1, 4), kBackwardHeld);

  // Drains the accepted write's frames so the refused call can be shown to send none.
  h.frames();
  const auto refused = setCombinationBit(h.connection, h.view, keys::ComboFunction::Middle, 0x03);
  // 0x03 is refused with BadArgument before any frame.
  EXPECT_EQ(refused.link.error(), device::LinkError::BadArgument);
  EXPECT_TRUE(h.frames().empty());
}

TEST(ProfileOptions, CurrentProfileAndColourAreSingleByteWritesEndingWithTheModeByte) {
  struct Case {
    int profile;
    std::optional<int> colour;
    Frames frames;
  };
  const std::vector<Case> cases = {
      {1, 3, {byteWrite(167, {0}), byteWrite(168, {0}), byteWrite(169, {0}), byteWrite(170, {0}), byteWrite(164, {0x30})}},
      {2, 10, {byteWrite(167, {0}), byteWrite(168, {15}), byteWrite(169, {0}), byteWrite(170, {0x2A}),
               byteWrite(164, {0xF1})}},
      {3, 0, {byteWrite(167, {0}), byteWrite(168, {0}), byteWrite(169, {0}), byteWrite(170, {0}), byteWrite(164, {0x02})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    // Every case starts from an image holding 0x2A at byte 170.
    Harness h(imageWithButtons({}, 0x2A));
    const auto outcome = setCurrentProfile(h.connection, h.view, {}, c.profile, c.colour);
    EXPECT_TRUE(outcome.link.succeeded());
    // Each call is five single-byte writes, 167 to 170 in order, then 164 last.
    EXPECT_EQ(h.frames(), c.frames);
    // profileItem is zero-based, so profile 3 shows as item 2.
    EXPECT_EQ(h.view.profileItem, c.profile - 1);
  }
  Harness h(imageWithButtons({}));
  // Profile 4 lies outside the accepted profiles and is refused without a frame.
  EXPECT_EQ(setCurrentProfile(h.connection, h.view, {}, 4, std::nullopt).link.error(), device::LinkError::BadArgument);
  EXPECT_TRUE(h.frames().empty());
}

}  // namespace
}  // namespace qmtr::engineer
