/*
 * Tests lighting: first the pure encoders for byte 165 (LED type and mode), the offered-mode mask
 * in byte 42, step pictures, controller steps and the controller-LED checksum; then the session
 * calls that turn page edits into writes. The session tests build a simulated mouse from a few set
 * bytes and drain each call's frames with frames(). They check the frames in order and, where it
 * matters, the working copy, the mouse's image and the page view.
 */
#include "core/settings/lighting.h"

#include "tests/settings/settings_fixture.h"

namespace qmtr::settings {
namespace {

using image::InterfaceType;
using image::LedType;
using testing::byteWrite;
using testing::hexLine;
using testing::imageWith;
using testing::SettingsHarness;
using Frames = std::vector<std::string>;

// RGB and Sync store the mode one below its number, so 0x02 reads as 3 and 0x05 as 6, and a value
// out of range reads as 0. MCULED stores the mode as given, so 0x83 reads as 3 and 0x80 as 0.
TEST(LightingEncoding, TypeAndModeFromByte165) {
  struct Case {
    std::uint8_t byte;
    InterfaceType interfaceType;
    LedType type;
    int mode;
  };
  const std::vector<Case> cases = {
      {0x02, InterfaceType::I2C, LedType::RGB, 3},     {0x05, InterfaceType::I2C, LedType::RGB, 6},
      {0x07, InterfaceType::I2C, LedType::RGB, 0},     {0x42, InterfaceType::I2C, LedType::Sync, 3},
      {0x7F, InterfaceType::I2C, LedType::Sync, 0},    {0x83, InterfaceType::I2C, LedType::MCULED, 3},
      {0x80, InterfaceType::I2C, LedType::MCULED, 0},  {0x9F, InterfaceType::I2C, LedType::Sync, 0},
      {0x05, InterfaceType::RV914, LedType::SPITLED, 5},
  };
  for (const auto& c : cases) {
    const auto type = decodeLedType(c.byte, c.interfaceType, LedType::Sync);
    EXPECT_EQ(type, c.type) << int{c.byte};
    EXPECT_EQ(decodeSelectedMode(type, c.byte), c.mode) << int{c.byte};
  }
  // Each of these keeps the old type bits and places the mode as decoding expects: MCULED mode 5
  // gives 0x85, RGB mode 1 gives 0x00, and Sync mode 3 gives 0x42.
  EXPECT_EQ(userModeByte(LedType::MCULED, 0x83, 5), 0x85);
  EXPECT_EQ(userModeByte(LedType::RGB, 0x02, 1), 0x00);
  EXPECT_EQ(userModeByte(LedType::Sync, 0x40, 3), 0x42);
}

// Tick n sets bit n-1 for RGB (ticks 2 and 6 give 0x22) and bit n for MCULED (ticks 1 and 7 give
// 0x82). Sync, with three modes, gives only 0x07 for all ticks. Decoding a mask and encoding it
// again returns the same mask.
TEST(LightingEncoding, ModeMaskPerTypeReadsBackAsWritten) {
  struct Case {
    LedType type;
    ModeTicks ticks;
    std::uint8_t mask;
  };
  const std::vector<Case> cases = {
      {LedType::RGB, {true, true, true, true, true, true, true}, 0x3F},
      {LedType::RGB, {false, true, false, false, false, true, false}, 0x22},
      {LedType::Sync, {true, true, true, true, true, true, true}, 0x07},
      {LedType::MCULED, {true, true, true, true, true, true, true}, 0xFE},
      {LedType::MCULED, {true, false, false, false, false, false, true}, 0x82},
      {LedType::SPITLED, {true, true, true, true, true, true, true}, 0x37},
  };
  for (const auto& c : cases) {
    const auto mask = encodeModeMask(c.type, c.ticks);
    EXPECT_EQ(mask, c.mask) << image::ledTypeName(c.type);
    EXPECT_EQ(encodeModeMask(c.type, decodeModeMask(c.type, mask)), mask) << image::ledTypeName(c.type);
  }
}

TEST(LightingEncoding, StepsPicturesAndChecksum) {
  EXPECT_EQ(stepTimeOfPicture(10), 50);
  // A step time maps to a picture by rounding up in fives: 0 to 5 give picture 1, and anything
  // past 45 gives picture 10.
  for (const auto& [stepTime, picture] : std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {5, 1}, {6, 2}, {45, 9}, {46, 10}, {255, 10}}) {
    EXPECT_EQ(stepPictureOfStepTime(static_cast<std::uint8_t>(stepTime)), picture) << stepTime;
  }
  EXPECT_EQ(litStepPictures(3, shell::DpiLedStyle::Sliders), (std::array<bool, 10>{false, false, true}));
  EXPECT_EQ(litStepPictures(3, shell::DpiLedStyle::ProgressBars), (std::array<bool, 10>{true, true, true}));
  // Each step survives a round trip through its SPIT byte and through its RGB step time. SPIT
  // bytes are one-hot, so step 7 is 64 and the byte 3 names no step.
  for (int i = 0; i < kControllerSteps; ++i) {
    EXPECT_EQ(spitStepIndex(spitStepByte(i)), i);
    EXPECT_EQ(rgbStepStop(rgbStepTime(i)), i);
  }
  EXPECT_EQ(spitStepByte(7), 64);
  EXPECT_FALSE(spitStepIndex(3));
  // The MCULED ruler runs backwards, so stop 0 is step 7.
  EXPECT_EQ(controllerStepOfStop(LedType::MCULED, 0), 7);
  EXPECT_EQ(controllerStepOfStop(LedType::SPITLED, 9), 7) << "a stop past the ruler is its last";
  EXPECT_EQ(stepRulerCaptions(shell::StepRulerNumbering::Descending)->front(), 7);
  EXPECT_FALSE(stepRulerCaptions(shell::StepRulerNumbering::Hidden));

  // The controller settings sit at offset 8 of the 16-byte block that the checksum covers.
  std::array<std::uint8_t, 16> block{};
  const std::array<std::uint8_t, 7> settings{0x03, 0x81, 0, 0, 0, 0, 0};
  std::ranges::copy(settings, block.begin() + 8);
  EXPECT_EQ(controllerLedChecksum(block), 0xDE);
}

// A mode click rewrites only byte 165, placing the mode as userModeByte does, and both the view
// and the state select it.
TEST(Lighting, ModeClicksWriteTheModeNibble) {
  struct Case {
    std::uint8_t typeAndMode;
    int mode;
    std::uint8_t written;
  };
  for (const auto& c : std::vector<Case>{{0x83, 5, 0x85}, {0x02, 1, 0x00}, {0x41, 3, 0x42}}) {
    SettingsHarness h(imageWith({{165, c.typeAndMode}, {42, 0xFF}}));
    auto& lighting = h.session.lighting();
    EXPECT_TRUE(lighting.setMode(c.mode));
    EXPECT_EQ(h.frames(), Frames{byteWrite(165, {c.written})});
    EXPECT_EQ(lighting.view().modes[static_cast<std::size_t>(c.mode - 1)].selected, true);
    EXPECT_EQ(lighting.state().modeItem, c.mode - 1);
  }
}

// Byte 165 = 0x41 with mask 0x7F reads as Sync. That hides the colour controls on both the
// lighting and the DPI page, shows only the first three modes, and uses step pictures.
TEST(Lighting, SyncHidesColoursAndOffersThreeModes) {
  SettingsHarness h(imageWith({{165, 0x41}, {42, 0x7F}, {43, 5}}));
  const auto view = h.session.lighting().view();
  EXPECT_EQ(h.connection.lighting().ledType, LedType::Sync);
  EXPECT_FALSE(view.coloursShown);
  EXPECT_FALSE(*h.session.dpi().state().coloursShown);
  for (std::size_t mode = 0; mode < 7; ++mode) EXPECT_EQ(view.modes[mode].shown, mode < 3) << mode;
  EXPECT_EQ(view.modes[1].caption.builtInCode, 34);
  EXPECT_EQ(view.stepControl, StepControl::Pictures);
}

// A type change writes the new type's full mask from the table above, then byte 165, and moves the
// package option to that type's item.
TEST(Lighting, TypeChangeOffersEveryModeAndWritesMaskAndMode) {
  struct Case {
    LedType type;
    std::uint8_t mask;
    std::uint8_t mode;
    int package;
  };
  for (const auto& c : std::vector<Case>{{LedType::RGB, 0x3F, 0x05, 2},
                                         {LedType::Sync, 0x07, 0x42, 0},
                                         {LedType::MCULED, 0xFE, 0x85, 0},
                                         {LedType::SPITLED, 0x37, 0x05, 2}}) {
    SettingsHarness h;
    const auto change = h.session.changeLedType(c.type);
    EXPECT_TRUE(change.link);
    EXPECT_EQ(h.frames(), (Frames{byteWrite(42, {c.mask}), byteWrite(165, {c.mode})})) << image::ledTypeName(c.type);
    EXPECT_EQ(h.session.options().shownItem(packageField()), c.package);
    EXPECT_EQ(h.connection.lighting().ledType, c.type);
  }
}

// Clearing every tick ends with mask 0, which leaves every item empty, so choosing one sends
// nothing. Unticking the selected MCULED mode 3 clears bit 3 (0xFE becomes 0xF6) and then selects
// mode 1 as 0x81.
TEST(Lighting, UntickingEveryModeLeavesNothingToChoose) {
  SettingsHarness h(imageWith({{165, 0x83}, {42, 0xFE}}));
  auto& lighting = h.session.lighting();
  for (int mode = 1; mode <= 7; ++mode) EXPECT_TRUE(lighting.setModeOffered(mode, false));
  const auto frames = h.frames();
  EXPECT_EQ(frames.back(), byteWrite(42, {0x00}));
  for (const auto& item : lighting.modeItems()) EXPECT_FALSE(item) << "every item reads ------";
  EXPECT_TRUE(lighting.setEngineerMode(1));
  EXPECT_TRUE(h.frames().empty()) << "a ------ item cannot be chosen";

  // Unticking the selected mode moves the choice to the first one offered.
  SettingsHarness g(imageWith({{165, 0x83}, {42, 0xFE}}));
  EXPECT_TRUE(g.session.lighting().setModeOffered(3, false));
  EXPECT_EQ(g.frames(), (Frames{byteWrite(42, {0xF6}), byteWrite(165, {0x81})}));
}

// Picture 10 writes step time 50. Breathing values are clamped: lower time 5000 becomes 4094 at
// byte 52, and upper 70000 becomes 0xFFFF at byte 50. Colour 1 sends its changed blue byte 59 and
// then bytes 57 to 59. Step time 300 becomes 255.
TEST(Lighting, StepPicturesBreathingAndColours) {
  SettingsHarness h(imageWith({{56, 3}, {57, 0}, {58, 0}, {59, 0}}));
  auto& lighting = h.session.lighting();
  EXPECT_EQ(lighting.view().stepPicture, 1);
  EXPECT_TRUE(lighting.setStepTimeLevel(10));
  EXPECT_TRUE(lighting.setBreathing(BreathField::LowerTime, 5000));
  EXPECT_TRUE(lighting.setBreathing(BreathField::Upper, 70000));
  EXPECT_TRUE(lighting.setColour(1, {0, 0, 255}));
  EXPECT_TRUE(lighting.setStepTime(300));
  EXPECT_EQ(h.frames(), (Frames{byteWrite(56, {50}), byteWrite(52, {0x0F, 0xFE}), byteWrite(50, {0xFF, 0xFF}),
                                byteWrite(59, {255}), byteWrite(57, {0, 0, 255}), byteWrite(56, {255})}));
  EXPECT_EQ(lighting.state().breathing.lowerTime, 4094);
  EXPECT_EQ(lighting.view().stepPicture, 10);
}

// The controller-LED step of each kind of mouse, as the step slider sends it.
TEST(Lighting, StepSliderSendsEachControllersFrames) {
  {
    // MCULED on an I2C mouse: the slider runs backwards; the block, then three data-memory writes.
    SettingsHarness h(imageWith({{165, 0x81}, {1016, 3}, {1017, 0x81}}));
    auto& lighting = h.session.lighting();
    // Step byte 3 shows as stop 4 on the reversed ruler, and stop 2 stores 5; each pair adds up to
    // 7.
    EXPECT_EQ(lighting.state().stepStop, 4);
    EXPECT_TRUE(lighting.setLightingStep(2));
    const auto frames = h.frames();
    ASSERT_EQ(frames.size(), 1u + 3u + 3u);
    EXPECT_EQ(frames[0], hexLine({0x40, 0x07, 0x03, 0xF0, 0x00, 0x10, 0x00, 0x00}));
    EXPECT_EQ(frames[4], hexLine({0x40, 0x01, 0x07, 0xC4, 5, 0, 0, 0}));
    EXPECT_EQ(frames[5], hexLine({0x40, 0x01, 0x07, 0xC5, 0x81, 0, 0, 0}));
    EXPECT_EQ(frames[6], hexLine({0x40, 0x01, 0x07, 0xB4, 0x30, 0, 0, 0}));
    const auto mouse = h.link.mouse->image();
    EXPECT_EQ(mouse[1016], 5);
    // The eight controller bytes from 1016 carry their own checksum, and the macro buffer, offset
    // 496 from the image, mirrors them.
    EXPECT_TRUE(image::checksumValid(std::span(mouse).subspan(1016, 8)));
    EXPECT_EQ(h.image.macroBuffer[1023 - 496], mouse[1023]) << "the macro buffer carries the same LED bytes";
    // Turning full brightness off clears the top bit of byte 1017, taking 0x81 to 0x01.
    EXPECT_TRUE(lighting.setControllerBrightness(false));
    EXPECT_EQ(h.link.mouse->image()[1017], 0x01);
    EXPECT_FALSE(lighting.view().fullBrightness);
  }
  {
    // RGB on an I2C mouse: byte 56 from the step list, then the first section's checksum.
    SettingsHarness h(imageWith({{165, 0x02}}));
    EXPECT_TRUE(h.session.lighting().setLightingStep(7));
    const auto frames = h.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], byteWrite(56, {220}));
    // Byte 56 belongs to the first section, so its checksum byte 163 follows, carrying the working
    // copy's new value.
    EXPECT_EQ(frames[1], byteWrite(163, {h.image.vendor[163]}));
    EXPECT_TRUE(image::checksumValid(h.image.vendor));
    EXPECT_EQ(h.session.lighting().state().stepStop, 7);
  }
  {
    // An RV914 mouse: one-hot step, LED numbers, breathing step, then one data-memory write.
    SettingsHarness h(imageWith({{1016, 4}, {1017, 0x2F}}), InterfaceType::RV914);
    auto& lighting = h.session.lighting();
    EXPECT_EQ(lighting.state().ledType, LedType::SPITLED);
    EXPECT_EQ(lighting.state().stepStop, 3) << "the stop of one-hot 4, not 4";
    ControllerLedChoice choice = lighting.state().controller;
    choice.step = 7;
    choice.ledNumber = 2;
    choice.cpiLedNumber = kSpitNoCpiLed;
    choice.breathStep = 9;
    EXPECT_TRUE(lighting.setControllerLed(choice));
    const auto frames = h.frames();
    ASSERT_EQ(frames.size(), 1u + 3u + 1u);
    EXPECT_EQ(frames.back(), hexLine({0x40, 0x01, 0x07, 0xB4, 0x30, 0, 0, 0}));
    const auto mouse = h.link.mouse->image();
    // Step 7 is written as the one-hot 64 that spitStepByte gives, and the breathing step lands in
    // byte 1018.
    EXPECT_EQ(mouse[1016], 64);
    EXPECT_EQ(mouse[1017], 0x3F);
    EXPECT_EQ(mouse[1018], 9);
  }
}

// While edits are held, mode, step, breathing and type changes all succeed without sending a
// frame, and the page still shows the choice.
TEST(Lighting, NothingReachesTheMouseWhileEditsAreHeld) {
  SettingsHarness h(imageWith({{165, 0x81}}));
  h.connection.setSuppressEdits(true);
  auto& lighting = h.session.lighting();
  EXPECT_TRUE(lighting.setMode(2));
  EXPECT_TRUE(lighting.setLightingStep(0));
  EXPECT_TRUE(lighting.setBreathing(BreathField::Lower, 1));
  EXPECT_TRUE(h.session.changeLedType(LedType::RGB).link);
  EXPECT_TRUE(h.frames().empty());
  EXPECT_EQ(lighting.state().selectedMode, 2) << "the page still shows the choice";
}

}  // namespace
}  // namespace qmtr::settings
