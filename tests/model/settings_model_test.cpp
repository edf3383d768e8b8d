// The settings model against images: what decode reads, encode writes back
// exactly, and the JSON form carries every setting both ways.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "core/image/checksum.h"
#include "core/image/default_images.h"
#include "core/model/settings_json.h"

namespace {

using namespace qmtr;
using model::MouseSettings;

// The three default images plus 40 random ones from a fixed seed, so any failure repeats. The
// random images put arbitrary bytes, often out of range, into every setting.
std::vector<image::ImageBytes> sampleImages() {
  std::vector<image::ImageBytes> images;
  for (int n = 1; n <= 3; ++n) images.push_back(*image::DefaultImage(n));
  std::mt19937 random(11);
  for (int i = 0; i < 40; ++i) {
    image::ImageBytes bytes;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    // RV914, I2C and neither in turn, so the identity block moves or is missing.
    bytes[image::kIdentityRV914.last()] = i % 3 == 0 ? image::kInterfaceCodeRV914 : 0;
    bytes[image::kIdentityI2C.last()] = i % 3 == 1 ? image::kInterfaceCodeI2C : 0;
    images.push_back(bytes);
  }
  return images;
}

// Values the mouse takes, different from what image 1 holds, one per part.
MouseSettings editedSettings(const image::ImageBytes& base) {
  auto settings = model::decode(base);
  // The last byte, 0xE9, tries a product-string character above 127.
  settings.identity.usbString = "Renamed \xE9";
  settings.modeAndProfile = 0x01;
  settings.modeParameters = model::ModeParameters{15, 0x18};
  settings.buttons.profiles[1][4] = keys::makeCode(keys::type::kDpi, keys::dpi_key::kUp, 0, 0x08);
  settings.buttons.combinationSlots[8] = keys::makeCode(keys::type::kKeyboard, keys::modifier::kCtrl, 0x04, 0);
  settings.dpi.count = 5;
  settings.dpi.current = 4;
  settings.dpi.levels[6] = {9, {1, 2, 3}};
  settings.sensor.reportRateHz = 250;
  settings.sensor.options["sensor-rotation"] = 0b01;
  settings.lighting.stepTime = 77;
  settings.lighting.colours[9] = {10, 20, 30};
  settings.lighting.breathing.upper = 40000;
  settings.lighting.controller = {3, false, 9, 5};
  settings.lighting.options["led-power"] = 1;
  // Fire key 2 is changed only when the decoded interface type has an identity block region.
  if (model::identityBlockRegion(settings.identity.interfaceType) != nullptr) settings.fireKeys[2] = {16, 65535};
  settings.comboKeySeconds = settings.comboKeySeconds == 2 ? 3 : 2;
  // In presets 0, 1 and 6, every program byte is XORed with 0x5A, so each byte changes. The
  // offsets are set to the ends of a signed byte, -128 and 127.
  for (const std::size_t n : {0, 1, 6}) {
    auto& preset = settings.gunPresets[n];
    for (auto& byte : preset.program) byte = static_cast<std::uint8_t>(byte ^ 0x5A);
    preset.xOffset = -128;
    preset.yOffset = 127;
  }
  return settings;
}

// The parts that differ, for a readable failure.
std::string differingParts(const MouseSettings& a, const MouseSettings& b) {
  const auto left = model::toJson(a);
  const auto right = model::toJson(b);
  std::string parts;
  // Compares top-level keys only, so a message names the part (e.g. dpi) and dumps both values.
  for (const auto& [key, value] : left.items()) {
    if (value != right[key]) parts += key + ": " + value.dump() + " vs " + right[key].dump() + "\n";
  }
  return parts;
}

// Re-encoding the decoded settings over the same image must return it unchanged, random images
// included, so encode alters nothing that did not change.
TEST(SettingsModel, EncodingOverTheImageReadChangesNoByte) {
  for (const auto& base : sampleImages()) {
    EXPECT_EQ(model::encode(model::decode(base), base), base);
  }
}

// Decoding an edited encode gives back exactly the edited settings, for every sample image.
TEST(SettingsModel, EditedSettingsReadBackAsWritten) {
  for (const auto& base : sampleImages()) {
    const auto settings = editedSettings(base);
    const auto written = model::encode(settings, base);
    const auto read = model::decode(written);
    EXPECT_TRUE(read == settings) << differingParts(read, settings);
  }
}

// A changed button in profiles[1] rewrites the profile 2 section with a valid checksum. The vendor
// and profile 1 sections stay byte for byte as in the base.
TEST(SettingsModel, ChangedSectionsGetFreshChecksumsAndOthersKeepTheirs) {
  const auto base = *image::DefaultImage(1);
  auto settings = model::decode(base);
  settings.buttons.profiles[1][0] = keys::makeCode(keys::type::kDpi, keys::dpi_key::kLoop, 0, 0);
  const auto written = model::encode(settings, base);
  const auto section = [&written](image::Region region) { return std::span(written).subspan(region.offset, region.size); };
  EXPECT_TRUE(image::checksumValid(section(image::kProfile2Section)));
  const auto differing = [&](image::Region region) {
    return !std::equal(written.begin() + static_cast<std::ptrdiff_t>(region.offset),
                       written.begin() + static_cast<std::ptrdiff_t>(region.end()),
                       base.begin() + static_cast<std::ptrdiff_t>(region.offset));
  };
  EXPECT_FALSE(differing(image::kVendorSection));
  EXPECT_FALSE(differing(image::kProfile1Section));
  EXPECT_TRUE(differing(image::kProfile2Section));
}

TEST(SettingsModel, JsonCarriesEverySettingBothWays) {
  for (const auto& base : sampleImages()) {
    for (const auto& settings : {model::decode(base), editedSettings(base)}) {
      // Through text, as a file would, so the product string's bytes above 127 are tried too.
      const auto read = model::fromJsonText(model::toJson(settings).dump());
      // Settings decoded from a random image can hold values out of range. Those must come back as
      // problems, and only settings that pass checkSettings must read back exactly.
      if (model::checkSettings(settings).empty()) {
        ASSERT_TRUE(read.ok()) << read.problems.front().path << " " << read.problems.front().message;
        EXPECT_TRUE(read.settings == settings) << differingParts(read.settings, settings);
      } else {
        EXPECT_FALSE(read.ok()) << "an image holding values out of range reads back as problems";
      }
    }
  }
}

// describeCode turns a code into words. The cases cover off, mouse buttons, keyboard, DPI, AIM,
// fire key, profile switch, macro and an unknown type.
TEST(SettingsModel, ButtonCodesReadAsFunctions) {
  struct Case {
    keys::KeyFunctionCode code;
    std::string words;
  };
  const std::vector<Case> cases = {
      {keys::kKeyOffCode, "off"},
      {keys::kLeftKeyCode, "mouse-button left"},
      {keys::makeCode(1, 4, 0, 0x08), "mouse-button middle, combination 0x08"},
      {keys::makeCode(2, 0x03, 0x04, 0), "keyboard Ctrl+Shift+A"},
      {keys::makeCode(9, 2, 0, 0x02), "dpi down, combination 0x02"},
      {keys::makeCode(5, 2, 0, 0), "aim step 3"},
      {keys::makeCode(6, 0x92, 0x00, 0x64), "fire-key 3 times every 100 ms, continues"},
      {keys::makeCode(7, 0x81, 0x30, 0), "profile-switch profile 2"},
      {keys::makeCode(7, 0xD0, 0xF0, 0), "profile-switch profile 1 with gun display"},
      {keys::makeCode(0x10, 0x02, 0x00, 0), "macro at 512"},
      {keys::makeCode(0x10, 0x01, 0x30, 0xFF), "macro fire macro key"},
      {keys::makeCode(0x77, 0, 0, 0), "unknown"},
  };
  for (const auto& [code, words] : cases) EXPECT_EQ(model::describeCode(code).words(), words) << code.text();
}

// readKeyOptions reads the switch options from button codes and slots together. A bit on a button
// counts only when the matching slot holds the switch code: bit 0x08 pairs with slot 4 and bit
// 0x02 with slot 2, as the cases show.
TEST(SettingsModel, KeyOptionsAreReadFromTheCodes) {
  using fire::GameModeSwitch;
  using keys::makeCode;
  const auto gameMode = fire::gameModeSwitchCode(0);
  const auto ledMode = makeCode(keys::type::kLedMode, 0, 0, 0);
  const auto backward = [](std::uint8_t bit) { return makeCode(1, keys::mouse_button::kBackward, 0, bit); };
  const auto gun = [](std::uint8_t bit) { return makeCode(keys::type::kFireMacro, 0x12, 1, bit); };
  struct Case {
    std::string what;
    std::vector<std::pair<int, keys::KeyFunctionCode>> profile1, profile2;  // button index, code
    std::vector<std::pair<int, keys::KeyFunctionCode>> slots;                // slot number, code
    model::KeyOptions expected;
  };
  // An AIM code's second byte plus one is its step, as describeCode reads 2 as step 3. So profile
  // 1's last AIM key (6) gives 7 and profile 2's (14) gives 15.
  const std::vector<Case> cases = {
      {"nothing set", {}, {}, {}, {}},
      {"holding middle switches", {{2, makeCode(1, keys::mouse_button::kMiddle, 0, 0x08)}}, {}, {{4, gameMode}},
       {false, GameModeSwitch::HoldMiddle, false, {}}},
      {"the bit without the slot does not", {{2, makeCode(1, keys::mouse_button::kMiddle, 0, 0x08)}}, {}, {},
       {}},
      {"right + forward, gun keys too", {{4, makeCode(1, keys::mouse_button::kForward, 0, 0x02)}, {7, gun(0x02)}},
       {}, {{2, gameMode}}, {false, GameModeSwitch::RightForward, true, {}}},
      {"a profile 2 gun key without the bit leaves it off", {{7, gun(0x02)}}, {{7, gun(0)}}, {{4, gameMode}},
       {}},
      {"holding DPI down, in profile 2", {}, {{5, makeCode(9, keys::dpi_key::kDown, 0, 0x08)}}, {{4, gameMode}},
       {false, GameModeSwitch::HoldDpiDown, false, {}}},
      {"right + backward switches the LED mode", {{3, backward(0x02)}}, {}, {{2, ledMode}},
       {true, GameModeSwitch::None, false, {}}},
      {"AIM steps, the last key deciding", {{8, makeCode(5, 2, 0, 0)}, {9, makeCode(5, 6, 0, 0)}},
       {{1, makeCode(5, 14, 0, 0)}}, {}, {false, GameModeSwitch::None, false, {7, 15}}},
  };
  for (const auto& each : cases) {
    model::ButtonSettings buttons;
    // Every button and slot starts off, so only the codes a case lists can set an option.
    for (auto& profile : buttons.profiles) profile.fill(keys::kKeyOffCode);
    buttons.combinationSlots.fill(keys::kKeyOffCode);
    for (const auto& [button, code] : each.profile1) buttons.profiles[0][static_cast<std::size_t>(button)] = code;
    for (const auto& [button, code] : each.profile2) buttons.profiles[1][static_cast<std::size_t>(button)] = code;
    // Slots are numbered from 1 in the cases, so slot 4 is combinationSlots[3].
    for (const auto& [slot, code] : each.slots) buttons.combinationSlots[static_cast<std::size_t>(slot - 1)] = code;
    const auto read = model::readKeyOptions(buttons);
    EXPECT_EQ(read.ledModeSwitch, each.expected.ledModeSwitch) << each.what;
    // The switch values are compared through their names, which also gives a readable failure.
    EXPECT_EQ(model::gameModeSwitchName(read.gameModeSwitch), model::gameModeSwitchName(each.expected.gameModeSwitch))
        << each.what;
    EXPECT_EQ(read.gunKeysSwitch, each.expected.gunKeysSwitch) << each.what;
    EXPECT_EQ(read.aimSteps, each.expected.aimSteps) << each.what;
  }
}

// A preset's program is read from its fire-key entry and its offsets from the user section.
TEST(SettingsModel, GunPresetsReadFromTheirEntriesAndTheUserSection) {
  const auto base = *image::DefaultImage(1);
  const auto settings = model::decode(base);
  // Gun 1 as shipped: left down, 6 ms; repeat { move (0, 7), 20 ms }; left up, 6 ms.
  const std::vector<std::uint8_t> gun1 = {0xA1, 0xFE, 0x00, 0x06, 0xFD, 0x00, 0x04, 0x00, 0x07, 0xFE, 0x00, 0x14,
                                          0xFC, 0x21, 0xFE, 0x00, 0x06};
  // Each program is one fire-key entry long, here for the I2C-or-neither layout of image 1.
  ASSERT_EQ(settings.gunPresets[0].program.size(), image::kFireKeyEntrySize);
  EXPECT_TRUE(std::equal(gun1.begin(), gun1.end(), settings.gunPresets[0].program.begin()));
  // Signed offsets, the X one of preset n at 171 + n - 1 and its Y at 181 + n - 1.
  auto edited = base;
  // 173 = 171 + 3 - 1 is preset 3's X offset, and 0xFB as a signed byte is -5. 183 = 181 + 3 - 1
  // is its Y offset, and 0x05 is 5.
  edited[173] = 0xFB;
  edited[183] = 0x05;
  // Preset 3 is gunPresets[2].
  EXPECT_EQ(model::decode(edited).gunPresets[2].xOffset, -5);
  EXPECT_EQ(model::decode(edited).gunPresets[2].yOffset, 5);
  // On an RV914 mouse the identity block covers the back half of preset 2, so that half is no preset.
  EXPECT_EQ(model::gunPresetProgramSize(1, image::InterfaceType::RV914), 12U);
  EXPECT_EQ(model::gunPresetProgramSize(1, image::InterfaceType::I2C), image::kFireKeyEntrySize);
}

// Each edit alone must make fromJson fail with its own path as the first problem. Then all the
// edits together must still report the paths, showing that problems are all collected.
TEST(SettingsJson, ProblemsAreNamedByTheirPathsAndAllCollected) {
  const auto valid = model::toJson(model::decode(*image::DefaultImage(1)));
  struct Case {
    std::string what;
    std::function<void(model::SettingsJson&)> edit;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"unknown key", [](auto& j) { j["colour"] = 1; }, "colour"},
      {"unknown nested key", [](auto& j) { j["dpi"]["levels"][2]["speed"] = 1; }, "dpi.levels[2].speed"},
      {"missing key", [](auto& j) { j["lighting"].erase("stepTime"); }, "lighting.stepTime"},
      {"wrong type", [](auto& j) { j["dpi"]["count"] = "five"; }, "dpi.count"},
      {"wrong type of element", [](auto& j) { j["fireKeys"][1] = 3; }, "fireKeys[1]"},
      {"out of range", [](auto& j) { j["dpi"]["levels"][7]["index"] = 16; }, "dpi.levels[7].index"},
      {"out of range fire key", [](auto& j) { j["fireKeys"][0]["repeat"] = 17; }, "fireKeys[0].repeat"},
      {"no such rate", [](auto& j) { j["sensor"]["reportRateHz"] = 300; }, "sensor.reportRateHz"},
      {"no such option item", [](auto& j) { j["sensor"]["options"]["ic-type"] = "9999"; }, "sensor.options.ic-type"},
      {"option of the other part", [](auto& j) { j["sensor"]["options"]["led-power"] = 0; }, "sensor.options.led-power"},
      {"function not matching code",
       [](auto& j) { j["profiles"][1]["buttons"][4]["function"]["kind"] = "macro"; }, "profiles[1].buttons[4].function"},
      {"not a code", [](auto& j) { j["combinationSlots"][0]["code"] = "XYZ"; }, "combinationSlots[0].code"},
      {"too few buttons", [](auto& j) { j["profiles"][0]["buttons"].erase(0); }, "profiles[0].buttons"},
      {"bad colour", [](auto& j) { j["lighting"]["colours"][3] = "red"; }, "lighting.colours[3]"},
      {"string too long", [](auto& j) { j["identity"]["usbString"] = std::string(17, 'x'); }, "identity.usbString"},
      {"character no byte stands for", [](auto& j) { j["identity"]["usbString"] = "\xE2\x82\xAC"; }, "identity.usbString"},
      {"another format", [](auto& j) { j["format"] = "qmtr-mouse-settings/2"; }, "format"},
      {"no such combo-key time", [](auto& j) { j["comboKeySeconds"] = 4; }, "comboKeySeconds"},
      {"option the codes do not give",
       [](auto& j) { j["keyOptions"]["gameModeSwitch"] = "right-forward"; }, "keyOptions.gameModeSwitch"},
      {"unknown option", [](auto& j) { j["keyOptions"]["turbo"] = true; }, "keyOptions.turbo"},
      {"preset colour not the lighting colour",
       [](auto& j) { j["gunPresets"][4]["colour"] = "#010203"; }, "gunPresets[4].colour"},
      {"preset program not bytes", [](auto& j) { j["gunPresets"][0]["program"] = "A1 F"; }, "gunPresets[0].program"},
      {"preset program too long",
       [](auto& j) { j["gunPresets"][3]["program"] = j["gunPresets"][3]["program"].template get<std::string>() + " 00"; },
       "gunPresets[3].program"},
      {"offset out of range", [](auto& j) { j["gunPresets"][6]["yOffset"] = 128; }, "gunPresets[6].yOffset"},
  };
  // Gathers every case's edit into one document for the combined check below.
  auto everything = valid;
  for (const auto& [what, edit, path] : cases) {
    auto json = valid;
    edit(json);
    const auto read = model::fromJson(json);
    ASSERT_FALSE(read.ok()) << what;
    EXPECT_EQ(read.problems.front().path, path) << what << ": " << read.problems.front().message;
    edit(everything);
  }
  // All at once: none hides another. (Some edits touch the same spot, so count the distinct paths.)
  const auto read = model::fromJson(everything);
  std::set<std::string> paths;
  for (const auto& problem : read.problems) paths.insert(problem.path);
  for (const auto& [what, edit, path] : cases) {
    if (what != "wrong type of element" && what != "unknown nested key") {
      EXPECT_TRUE(paths.contains(path)) << what;
    }
  }
}

// checkEncodable compares the settings with the base image and lists each change the image cannot
// hold. The lighting mode change is absent from the expected paths, so it is accepted.
TEST(SettingsModel, ChangesTheImageCannotTakeAreRefusedBeforeWriting) {
  const auto base = *image::DefaultImage(1);
  auto settings = model::decode(base);
  settings.identity.interfaceType = image::InterfaceType::RV914;
  settings.lighting.type = image::LedType::SPITLED;
  settings.lighting.mode = 1;
  // A new macro at offset 512, which the check refuses under "macros".
  settings.macros.push_back({512, "new", {"10 10"}});
  std::set<std::string> paths;
  for (const auto& problem : model::checkEncodable(settings, base)) paths.insert(problem.path);
  // On an RV914 mouse preset 2 is half as long (the identity block holds the rest), so its program no longer fits.
  EXPECT_EQ(paths, (std::set<std::string>{"identity.interfaceType", "macros", "lighting.type", "gunPresets[1].program"}));
}

}  // namespace
