/*
 * Exercises the code that puts a chosen function on a mouse button and then sends the changed
 * profile tables to a simulated mouse, along with the key-page options that change several codes
 * together. Each test builds a Harness, which connects to a simulated mouse loaded with the first
 * default image. It then calls an assign or option function with the connection and checks the
 * host image, the frame trace taken from the link and the bytes the simulated mouse now holds.
 * takeTrace empties the trace, so each check sees only the frames of the calls since the last
 * take.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/fire/game_mode.h"
#include "core/image/checksum.h"
#include "core/image/default_images.h"
#include "core/keys/combo_options.h"
#include "core/keys/key_assignment.h"
#include "core/keys/macro_reassignment.h"
#include "core/keys/menu_tags.h"
#include "core/keys/profile_switch_parameters.h"
#include "core/keys/profile_tables.h"
#include "core/shell/language_table.h"
#include "tests/support/sim_fixture.h"

namespace qmtr::keys {
namespace {

// The built-in languages are loaded once per process, and table 1 supplies the English captions
// and messages the tests compare against.
const shell::LanguageTable& english() {
  static const auto load = shell::Languages::loadBuiltIn();
  return load.languages->table(1);
}

// Copies the first default image into a plain byte vector, the form the simulated mouse takes and
// the form the last test edits before planting it.
std::vector<std::uint8_t> defaultImage() {
  const auto bytes = image::DefaultImage(1);
  return {bytes->begin(), bytes->end()};
}

struct Harness : testing::ConnectedMouse {
  explicit Harness(device::SimulatedMouseOptions options = {}) : ConnectedMouse(defaultImage(), options) {
    // One poll lets the connection read the mouse, so h.image matches the mouse before any
    // assignment.
    pollOnce();
  }
  // Only the English table and the connection's interface type are filled in; tests that need
  // macros or fire keys add them to a copy.
  KeyNamingInputs naming() const {
    KeyNamingInputs in;
    in.language = &english();
    in.interfaceType = connection.deviceInterfaceType();
    return in;
  }
  KeyPageView page(int profile) const { return {profile, ButtonNames(image, profile, naming())}; }
  ButtonNameTable names() const { return ButtonNamesOfBothProfiles(image, naming()); }
  // Reads four bytes of the image the simulated mouse holds. By the tests, profile 1 button n sits
  // at 192 + 4*(n-1) and profile 2 button n at 241 + 4*(n-1), so profile 1 button 4 is at 204 and
  // profile 2 button 3 at 249.
  std::string mouseCode(std::size_t offset) const {
    const auto bytes = link.mouse->image();
    return KeyFunctionCode::fromBytes(std::span(bytes).subspan(offset, 4)).text();
  }
};

// The frames every assignment ends with.
void expectProfileTableWrite(const std::vector<std::string>& trace, std::uint8_t modeByte) {
  // Of the 22 frames, four are fixed by index (0, 15, 20, 21) and the other 18 are 14 "> 41"
  // writes and 4 "< 41" answers; the last frame carries the mode byte the caller passes, the
  // image's first user byte.
  ASSERT_EQ(trace.size(), 22u);
  EXPECT_EQ(trace[0], "> 40 07 00 C0 00 62 00 00");
  EXPECT_EQ(std::ranges::count_if(trace, [](const auto& line) { return line.starts_with("> 41"); }), 14);
  EXPECT_EQ(trace[15], "> 40 06 00 A4 00 1C 00 00");
  EXPECT_EQ(std::ranges::count_if(trace, [](const auto& line) { return line.starts_with("< 41"); }), 4);
  EXPECT_EQ(trace[20], "> 40 05 00 A4 0F 00 00 01");
  char last[32];
  std::snprintf(last, sizeof last, "> 40 05 00 A4 %02X 00 00 01", modeByte);
  EXPECT_EQ(trace[21], last);
}

TEST(Assignment, MenuItemStoresTheCodeAndWritesBothTables) {
  Harness h;
  auto page = h.page(1);
  CodeParameters parameters;
  // DpiUp's combination bits are set to 0x08, which shows up as the last byte of the stored code
  // "09010008".
  parameters.combinationBits[static_cast<std::size_t>(ComboFunction::DpiUp)] = 0x08;
  const auto outcome = assignButton(h.connection, page, 4, tag::kDpiUp, parameters, english());
  EXPECT_EQ(outcome.status, AssignmentStatus::Assigned);
  EXPECT_EQ(outcome.caption, "DPI +");
  EXPECT_TRUE(outcome.link);
  // The host image is checked first, then the frames, then the mouse's copy, whose checksum over
  // the 49 bytes from 192 must still hold.
  EXPECT_EQ(h.image.keyCodeString(4), "09010008");
  expectProfileTableWrite(h.link.takeTrace(), h.image.user[0]);
  EXPECT_EQ(h.mouseCode(204), "09010008");
  const auto mouse = h.link.mouse->image();
  EXPECT_TRUE(image::checksumValid(std::span(mouse).subspan(192, 49)));
}

TEST(Assignment, TheLastLeftKeyOfProfile1Stays) {
  Harness h;
  auto page = h.page(1);
  // Profile 1 button 1 holds the default image's only Left Key there, so giving it Right is
  // refused with KeptLeftKey and caption and code stay as they were.
  const auto outcome = assignButton(h.connection, page, 1, tag::kRight, {}, english());
  EXPECT_EQ(outcome.status, AssignmentStatus::KeptLeftKey);
  EXPECT_EQ(english().text(outcome.messageKey), "Please keep a Left Key");
  EXPECT_EQ(page.captions[0], "Left Key");
  EXPECT_EQ(h.image.keyCodeString(1), "01010000");
  // Even after the refusal, the profile tables are written in full.
  expectProfileTableWrite(h.link.takeTrace(), h.image.user[0]) ;

  // Through the macro list and the key-combination dialog the click is ignored.
  const std::vector<StoredMacroName> macros{{512, 17, "m"}};
  EXPECT_EQ(assignStoredMacro(h.connection, page, 1, 0, macros, english()).status, AssignmentStatus::Ignored);
  EXPECT_FALSE(keyCombinationAllowed(page, 1, english()));
  EXPECT_TRUE(keyCombinationAllowed(page, 2, english()));
  // Neither the macro path nor the combination check sent a frame.
  EXPECT_TRUE(h.link.takeTrace().empty());

  // Profile 2 has no Left Key rule, so its button 1 takes Right Key and the new code appears at
  // 241.
  auto game = h.page(2);
  EXPECT_TRUE(keyCombinationAllowed(game, 1, english()));
  EXPECT_EQ(assignButton(h.connection, game, 1, tag::kRight, {}, english()).status, AssignmentStatus::Assigned);
  EXPECT_EQ(h.mouseCode(241), "01020000");
}

TEST(Assignment, MacroAndKeyCombinationChoices) {
  Harness h;
  auto page = h.page(2);
  const std::vector<StoredMacroName> macros{{512, 40, "first"}, {552, 30, "second"}};
  // Index 1 picks "second", whose first field is 552; its code's third byte 0x28 is 40, that is
  // 552 - 512, while a macro at 512 gives "10020000" in the repoint test.
  const auto macro = assignStoredMacro(h.connection, page, 3, 1, macros, english());
  EXPECT_EQ(macro.caption, "second");
  EXPECT_EQ(h.mouseCode(249), "10022800");

  // A confirmed result with empty display text and an all-zero code is captioned Key Off.
  const auto empty = assignKeyCombination(h.connection, page, 5, KeyCombinationResult{true, "", "00000000"}, english());
  EXPECT_EQ(empty.caption, "Key Off");
  EXPECT_EQ(h.mouseCode(257), "00000000");
  const auto keys = assignKeyCombination(h.connection, page, 6, KeyCombinationResult{true, "Alt+F4", "02043D00"}, english());
  EXPECT_EQ(keys.caption, "Alt+F4");
  EXPECT_EQ(h.mouseCode(261), "02043D00");
}

TEST(Assignment, EngineerButtonsAndCombinationSlots) {
  Harness h;
  // The number is parsed from the digits after the name prefix, and a non-digit there gives -1.
  EXPECT_EQ(engineerButtonNumber("btn_Key212"), 212);
  EXPECT_EQ(engineerButtonNumber("btn_ComboKey003"), 3);
  EXPECT_EQ(engineerButtonNumber("btn_Keyx1"), -1);
  CodeParameters parameters;
  parameters.offset = 0x18;
  // Engineer button 3 is a combination slot, and the offset 0x18 becomes the last byte of the slot
  // frame.
  const auto slot = assignEngineerButton(h.connection, 3, tag::kProfile1, parameters, english());
  EXPECT_EQ(slot.caption, "Office Mode");
  const auto trace = h.link.takeTrace();
  // The 23 frames are the slot frame, sent first, then the 22 profile-table frames.
  ASSERT_EQ(trace.size(), 23u);
  EXPECT_EQ(trace[0], "> 40 05 01 87 07 80 00 18") << "the slot at 135, at once";
  EXPECT_EQ(assignEngineerButton(h.connection, 101, tag::kRight, parameters, english()).status,
            AssignmentStatus::Assigned)
      << "no Left Key check on the engineer page";
  // Button 101 lands at 192, profile 1 button 1, and button 205 below lands at 241 + 4*4, profile
  // 2 button 5: the hundreds digit picks the profile and the rest the button.
  EXPECT_EQ(h.mouseCode(192), "01020000");

  const std::vector<StoredMacroName> macros{{512, 40, "first"}, {0, 0, ""}, {552, 30, "second"}};
  // The index counts the free entry at 1 as well, so index 2 still picks "second" by its list
  // position.
  const auto macro = assignEngineerStoredMacro(h.connection, 205, 2, macros);
  EXPECT_EQ(macro.caption, "second");
  EXPECT_TRUE(macro.wrote);
  EXPECT_EQ(h.mouseCode(241 + 4 * 4), "10022800");
  h.link.takeTrace();
  // Each returns NoCode and sends nothing: button 3 is a slot, index 1 is the free entry and index
  // 7 is past the three-entry list.
  for (const auto& [button, index] : {std::pair{3, std::size_t{0}}, {101, std::size_t{1}}, {101, std::size_t{7}}}) {
    EXPECT_EQ(assignEngineerStoredMacro(h.connection, button, index, macros).status, AssignmentStatus::NoCode)
        << button << " " << index << ": a slot, a free entry, no entry";
  }
  EXPECT_TRUE(h.link.takeTrace().empty());
}

TEST(Assignment, NothingIsSentWhileEditsAreSuppressed) {
  Harness h;
  // Image index n is profile 1 button n and 12 + n is profile 2 button n, so index 14, profile 2
  // button 2, must keep its code while edits are suppressed.
  h.connection.setSuppressEdits(true);
  auto page = h.page(2);
  EXPECT_FALSE(assignButton(h.connection, page, 2, tag::kMute, {}, english()).wrote);
  EXPECT_EQ(h.image.keyCodeString(14), "0300E200");
  EXPECT_TRUE(h.link.takeTrace().empty());
}

TEST(Assignment, AFailedReadBackIsNotWrittenBack) {
  // A throwaway harness counts the answers the mouse gives while connecting, so the failure can be
  // aimed at a fixed answer after that.
  std::size_t answersToRead = 0;
  {
    Harness probe;
    answersToRead = probe.link.mouse->counters().answersRead;
  }
  device::SimulatedMouseOptions options;
  options.failAnswer = answersToRead + 2;  // the second answer of the read-back
  Harness h(options);
  const auto before = h.image.user;
  // The write reports failure and no "> 40 05" frame follows, so the user bytes are neither sent
  // nor changed on the host.
  EXPECT_FALSE(WriteProfileTables(h.connection));
  const auto trace = h.link.takeTrace();
  EXPECT_EQ(std::ranges::count_if(trace, [](const auto& line) { return line.starts_with("> 40 05"); }), 0);
  EXPECT_EQ(h.image.user, before);
}

TEST(Assignment, DeletedMacroButtonsAreRepointed) {
  Harness h;
  auto naming = h.naming();
  naming.macros = {{512, 40, "first"}, {552, 30, "second"}, {582, 50, "third"}};
  // Profile 2 button 3 points at "second" and profile 1 button 2 at "first"; profile 1 button 6
  // gets the Forward code, whose caption matches the macro named Forward added below.
  storeButtonCode(h.image, 2, 3, macroCode(552));
  storeButtonCode(h.image, 1, 2, macroCode(512));
  storeButtonCode(h.image, 1, 6, *KeyFunctionCode::fromText("01100000"));  // "Forward", like no macro
  naming.macros.push_back({630, 20, "Forward"});
  // The buttons are remembered against the old list, before it changes.
  const auto kept = rememberMacroButtons(h.image, naming);
  // The new list drops "first" and moves the rest down by 40, so "second" now starts at 512.
  const std::vector<StoredMacroName> after{{512, 30, "second"}, {542, 50, "third"}, {592, 20, "Forward"}};
  // The button that held "second" follows it to 512, the button on the deleted macro is switched
  // off, and Forward stays a key function.
  EXPECT_TRUE(repointMacroButtons(h.connection, kept, after));
  EXPECT_EQ(h.image.keyCodeString(15), "10020000");
  EXPECT_EQ(h.image.keyCodeString(2), "00000000");
  EXPECT_EQ(h.image.keyCodeString(6), "01100000") << "a button is kept by its code, not by a shared name";
  EXPECT_EQ(h.mouseCode(249), "10020000");
}

TEST(Options, GameModeSwitchBytes) {
  Harness h;
  FunctionNames functions(english());
  KeyOptionState state;
  // Offset 0x12 becomes the last byte of the switch code written at image index 28.
  state.code.offset = 0x12;
  storeButtonCode(h.image, 1, 8, *KeyFunctionCode::fromText("09000008"));
  storeButtonCode(h.image, 2, 10, *KeyFunctionCode::fromText("0B120100"));
  const auto names = h.names();
  // Item 1 writes the switch code, ticks combination 1, sets profile 1 button 7 to 01040008 and
  // clears the last byte of button 8's 09000008.
  const auto result = fire::setGameModeSwitch(h.connection, state, 1, names, functions);
  EXPECT_TRUE(result.link);
  EXPECT_EQ(h.image.keyCodeString(26), "00000000");
  EXPECT_EQ(h.image.keyCodeString(28), "07D1F012");
  EXPECT_EQ(h.image.keyCodeString(7), "01040008");
  EXPECT_EQ(h.image.keyCodeString(8), "09000000");
  EXPECT_EQ(state.comboTicks, (std::array<bool, 8>{false, true, false, false, false, false, false, false}));
  const auto trace = h.link.takeTrace();
  // 55 frames for the Vendor section come before the 22 profile-table frames.
  EXPECT_EQ(trace.size(), 55u + 22u) << "the Vendor section, then both tables";
  EXPECT_EQ(h.mouseCode(139), "07D1F012");

  // Gun keys on set the last byte of profile 2 button 10 to 08; item 6 changes that byte to 02 and
  // puts the switch code at index 26, and item 0 clears all three.
  fire::setGunKeysSwitch(h.connection, state, true, names, functions);
  EXPECT_EQ(h.image.keyCodeString(22), "0B120108");
  fire::setGameModeSwitch(h.connection, state, 6, names, functions);
  EXPECT_EQ(h.image.keyCodeString(22), "0B120102");
  EXPECT_EQ(h.image.keyCodeString(26), "07D1F012");
  fire::setGameModeSwitch(h.connection, state, 0, names, functions);
  EXPECT_EQ(h.image.keyCodeString(22), "0B120100");
  EXPECT_EQ(h.image.keyCodeString(26), "00000000");
  EXPECT_EQ(h.image.keyCodeString(28), "00000000");
}

TEST(Options, DecodingTheGameModeSwitch) {
  Harness h;
  FunctionNames functions(english());
  KeyOptionState state;
  storeButtonCode(h.image, 1, 7, *KeyFunctionCode::fromText("01040008"));
  // Profile 2 button 3 holds a code whose bit would point to another item, and the decoder must
  // not use it.
  storeButtonCode(h.image, 2, 3, *KeyFunctionCode::fromText("09020000"));  // its bit would decide otherwise
  fire::decodeGameModeSwitch(h.image, state, h.names(), functions);
  // The default slot 4 holds no game-mode switch, so the item stays 0.
  EXPECT_EQ(state.gameModeItem, 0) << "slot 4 does not switch to game mode";
  // Only once slot 4 holds a game-mode switch code does the decoder pick item 1 and tick its
  // combination.
  storeCombinationSlot(h.image, 4, fire::gameModeSwitchCode(0x18));
  fire::decodeGameModeSwitch(h.image, state, h.names(), functions);
  EXPECT_EQ(state.gameModeItem, 1);
  EXPECT_TRUE(state.comboTicks[1]);
  // Bit 08 decodes back to selector item 4, since item n stands for bit 1 << (n-1).
  fire::decodeFireFunctions(h.image, state, h.names(), functions);
  EXPECT_EQ(state.decodedCombination[0], "08");
  EXPECT_EQ(state.code.combinationItems[0], 4);
}

TEST(Options, KeyPageOptions) {
  Harness h;
  FunctionNames functions(english());
  KeyOptionState state;
  // With profile 1 button 5 turned into Forward there is no backward button, so option 1 does
  // nothing and sends nothing.
  storeButtonCode(h.image, 1, 5, *KeyFunctionCode::fromText("01100000"));  // profile 1 loses its backward
  EXPECT_FALSE(toggleComboOption(h.connection, state, 1, 1, h.names(), functions).acted);
  EXPECT_TRUE(h.link.takeTrace().empty());

  storeButtonCode(h.image, 1, 8, *KeyFunctionCode::fromText("09000000"));
  // Toggling 2 then 3 leaves item 2 with one tick; toggling 3 again clears the game-mode item.
  toggleComboOption(h.connection, state, 2, 1, h.names(), functions);
  toggleComboOption(h.connection, state, 3, 1, h.names(), functions);
  EXPECT_EQ(state.gameModeItem, 2);
  EXPECT_EQ(std::ranges::count(state.comboTicks, true), 1);
  EXPECT_TRUE(state.comboTicks[2]);
  toggleComboOption(h.connection, state, 3, 1, h.names(), functions);
  EXPECT_EQ(state.gameModeItem, 0);

  // The LED mode switch clears any game-mode item and writes LED Mode at index 26 and on profile 2
  // button 5 (index 17).
  state.gameModeItem = 5;
  setLedModeSwitch(h.connection, state, 1, h.names(), functions);
  EXPECT_EQ(state.gameModeItem, 0);
  EXPECT_EQ(h.image.keyCodeString(26), "0E000000");
  EXPECT_EQ(h.image.keyCodeString(17), "01080002") << "profile 2's backward button";
  decodeLedModeSwitch(h.image, state, h.names(), functions);
  EXPECT_EQ(state.ledModeSwitchItem, 1);
}

TEST(Options, AimKeyProfileSwitchesAndTheCurrentProfile) {
  Harness h;
  FunctionNames functions(english());
  KeyOptionState state;
  // With no AIM Key on either profile the step is refused, and the message is the language key
  // Str105.
  EXPECT_EQ(setAimKeyStep(h.connection, state, 7, h.names(), functions).message, "Str105");
  EXPECT_EQ(aimDisplay(state.aimStep, english()).label, "200");
  storeButtonCode(h.image, 1, 2, *KeyFunctionCode::fromText("05000000"));
  storeButtonCode(h.image, 2, 11, *KeyFunctionCode::fromText("05000000"));
  h.link.takeTrace();
  // Once profile 1 button 2 and profile 2 button 11 hold AIM Key codes, step 7 rewrites both to
  // 05060000, at 196 and 281.
  EXPECT_TRUE(setAimKeyStep(h.connection, state, 7, h.names(), functions).wrote);
  EXPECT_EQ(h.mouseCode(196), "05060000");
  EXPECT_EQ(h.mouseCode(281), "05060000");
  EXPECT_EQ(decodeAimKey(h.image, state, 2, h.names(), functions).label, "1600");

  // Return to zero, change colour, offset 0x18 and colour item 3 turn profile 1 button 9's
  // 07810000 into 07D13018.
  storeButtonCode(h.image, 1, 9, *KeyFunctionCode::fromText("07810000"));
  state.code.returnToZero = true;
  state.code.changeColour = true;
  state.code.offset = 0x18;
  setProfileSwitchColour(h.connection, state, 2, 3, h.names(), functions);
  EXPECT_EQ(h.image.keyCodeString(9), "07D13018");

  h.link.takeTrace();
  ProfileChoice choice;
  // Colour item 10 comes out as F0 in the last frame.
  choice.colourItem = 10;
  EXPECT_TRUE(writeProfileChoice(h.connection, choice).link);
  EXPECT_EQ(h.link.takeTrace().back(), "> 40 05 00 A4 F0 00 00 01");
  choice = ProfileChoice{};
  choice.profile = 1;
  choice.offset = 0x18;
  (void)writeProfileChoice(h.connection, choice);
  const auto trace = h.link.takeTrace();
  // Profile 1 with offset 0x18 sends five frames; the offset is in the fourth and the profile
  // number in the last.
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[1], "> 40 05 00 A8 0F 00 00 01");
  EXPECT_EQ(trace[3], "> 40 05 00 AA 18 00 00 01");
  EXPECT_EQ(trace[4], "> 40 05 00 A4 01 00 00 01");
}

// Re-choosing a profile switch for a slot keeps what the mouse's codes carry.
TEST(Assignment, AReChosenProfileSwitchKeepsItsColourFlagsAndOffset) {
  // Each case plants a slot-3 code in a fresh image and makes the mouse hand it over. It then
  // re-chooses the switch from the controls decoded out of that image.
  struct Case {
    std::array<std::uint8_t, 4> held;  // slot 3 as the mouse holds it
    int tag;
    std::string frame;  // the slot written again
  };
  const Case cases[] = {
      {{0x07, 0x81, 0xF0, 0x18}, tag::kProfile2, "> 40 05 01 87 07 81 F0 18"},  // as shipped
      {{0x07, 0xD2, 0x30, 0x05}, tag::kProfile3, "> 40 05 01 87 07 D2 30 05"},  // return to zero, change colour
      {{0x07, 0x80, 0x00, 0x18}, tag::kProfile1, "> 40 05 01 87 07 80 00 18"},
  };
  for (const auto& c : cases) {
    auto bytes = defaultImage();
    // Slot 3 occupies the four bytes from 135.
    std::ranges::copy(c.held, bytes.begin() + 135);
    // The checksum over the first 164 bytes is recomputed, so the planted bytes still form a valid
    // image.
    image::storeChecksum(std::span(bytes).first(164));
    Harness h;
    // Unplugging and plugging in again, with a poll after each, makes the connection read the new
    // image from scratch.
    h.link.mouse->setImage(bytes);
    h.link.mouse->unplug();
    h.pollOnce();
    h.link.mouse->plugIn();
    h.pollOnce();
    ASSERT_EQ(combinationSlotCode(h.image, 3).text(), KeyFunctionCode{c.held}.text());
    CodeOptionControls controls;
    // Decoding into controls and collecting them into parameters carries the slot's colour, flags
    // and offset into the new code.
    decodeProfileSwitchControls(h.image, controls);
    CodeParameters parameters = CollectCodeParameters(controls);
    (void)h.link.takeTrace();
    (void)assignEngineerButton(h.connection, 3, c.tag, parameters, english());
    const auto trace = h.link.takeTrace();
    ASSERT_FALSE(trace.empty());
    // The first frame written must repeat the planted bytes unchanged.
    EXPECT_EQ(trace[0], c.frame);
  }
}

}  // namespace
}  // namespace qmtr::keys
