/*
 * Assigns a function code to a button and returns an AssignmentOutcome for the page to show. It
 * handles both the key page, where buttons are captions of the page's profile, and the engineer
 * page, where a number selects a combination slot or a profile button. A code can come from a menu
 * tag, a stored macro, a confirmed key combination or a ready code. Each path stores the code in
 * the connection's image, then sends the profile tables unless edits are suppressed. The key-page
 * paths also enforce the rule that profile 1 keeps at least one Left Key.
 */
#include "core/keys/key_assignment.h"

#include <charconv>

#include "core/keys/menu_tags.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {

namespace {

constexpr int kProfile1ButtonBase = 100;
constexpr int kProfile2ButtonBase = 200;

std::string text(const shell::LanguageTable& language, std::string_view key) { return std::string(language.text(key)); }

std::string& captionOf(KeyPageView& page, int button) { return page.captions.at(static_cast<std::size_t>(button - 1)); }

// The button holds the profile's only Left Key (by caption).
bool holdsLastLeftKey(const KeyPageView& page, int button, const std::string& leftKey) {
  // True only when the button's caption is the Left Key and no other caption in the page is; the
  // page's profile is not checked.
  return page.captions.at(static_cast<std::size_t>(button - 1)) == leftKey && CountLeftKeys(page.captions, leftKey) == 1;
}

void writeUnlessSuppressed(device::Connection& connection, AssignmentOutcome& outcome) {
  if (connection.suppressEdits()) return;
  outcome.link = WriteProfileTables(connection);
  outcome.wrote = true;
}

AssignmentOutcome assignToEngineerButton(device::Connection& connection, int buttonNumber,
                                         const KeyFunctionCode& code, std::string caption) {
  AssignmentOutcome outcome;
  const auto target = engineerButton(buttonNumber);
  auto& image = connection.image();
  // A number that maps to no target stores nothing and sends nothing.
  switch (target.target) {
    case EngineerTarget::None:
      outcome.status = AssignmentStatus::NoCode;
      return outcome;
    case EngineerTarget::CombinationSlot:
      storeCombinationSlot(image, target.index, code);
      if (!connection.suppressEdits()) {
        // A combination slot is sent at once as a four-byte write at its own offset, then the
        // tables follow; a profile button is only stored and reaches the mouse with the tables.
        outcome.link.merge(connection.transport().WriteImageQuad(combinationSlotOffset(target.index), code.bytes));
      }
      break;
    case EngineerTarget::Profile1:
    case EngineerTarget::Profile2:
      storeButtonCode(image, target.target == EngineerTarget::Profile1 ? 1 : 2, target.index, code);
      break;
  }
  outcome.caption = std::move(caption);
  if (!connection.suppressEdits()) {
    outcome.link.andThen([&] { return WriteProfileTables(connection); });
    outcome.wrote = true;
  }
  return outcome;
}

}  // namespace

KeyFunctionCode macroCode(std::uint16_t address) {
  // Address 0x1234 gives B1 0x12 and B2 0x34, with the macro marker in B3.
  return makeCode(type::kMacro, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF),
                  kMacroBaseMarker);
}

AssignmentOutcome assignButton(device::Connection& connection, KeyPageView& page, int button, int tag,
                                   const CodeParameters& parameters, const shell::LanguageTable& language) {
  AssignmentOutcome outcome;
  const auto* entry = findMenuTag(tag);
  const auto code = CodeForMenuTag(tag, parameters);
  // An unknown tag or a tag without a code leaves the caption and the image unchanged.
  if (entry == nullptr || !code) {
    outcome.status = AssignmentStatus::NoCode;
    outcome.caption = captionOf(page, button);
    return outcome;
  }
  const auto leftKey = text(language, kLeftKeyNameKey);
  // The new caption is set first so the count below sees the page as it would be after the change.
  captionOf(page, button) = text(language, entry->captionKey);
  // If profile 1 would be left with no Left Key, the caption is restored and the code is not
  // stored; other profiles are not checked.
  if (page.profile == 1 && CountLeftKeys(page.captions, leftKey) == 0) {
    // The last Left Key stays; the unchanged tables are still sent.
    captionOf(page, button) = leftKey;
    outcome.status = AssignmentStatus::KeptLeftKey;
    outcome.messageKey = std::string(kKeepLeftKeyMessageKey);
  } else {
    storeButtonCode(connection.image(), page.profile, button, *code);
  }
  outcome.caption = captionOf(page, button);
  writeUnlessSuppressed(connection, outcome);
  return outcome;
}

AssignmentOutcome assignStoredMacro(device::Connection& connection, KeyPageView& page, int button, std::size_t macroIndex,
                               const std::vector<StoredMacroName>& macros, const shell::LanguageTable& language) {
  AssignmentOutcome outcome;
  outcome.caption = captionOf(page, button);
  // Refused on any profile when the button holds the page's only Left Key.
  if (holdsLastLeftKey(page, button, text(language, kLeftKeyNameKey))) {
    outcome.status = AssignmentStatus::Ignored;
    return outcome;
  }
  // Only these controllers play stored macros; for others the button keeps its function.
  if (macroIndex >= macros.size() || macros[macroIndex].length == 0 ||
      !image::hasImage(connection.deviceInterfaceType())) {
    outcome.status = AssignmentStatus::NoCode;
    return outcome;
  }
  captionOf(page, button) = macros[macroIndex].name;
  outcome.caption = macros[macroIndex].name;
  storeButtonCode(connection.image(), page.profile, button, macroCode(macros[macroIndex].address));
  writeUnlessSuppressed(connection, outcome);
  return outcome;
}

bool keyCombinationAllowed(const KeyPageView& page, int button, const shell::LanguageTable& language) {
  // Only profile 1 forbids replacing its last Left Key with a key combination; this check is
  // separate from assignKeyCombination.
  return page.profile != 1 || !holdsLastLeftKey(page, button, text(language, kLeftKeyNameKey));
}

AssignmentOutcome assignKeyCombination(device::Connection& connection, KeyPageView& page, int button,
                                         const KeyCombinationResult& result, const shell::LanguageTable& language) {
  AssignmentOutcome outcome;
  const auto code = KeyFunctionCode::fromText(result.codeText);
  // An unconfirmed result, or a code text that does not parse, stores nothing.
  if (!result.confirmed || !code) {
    outcome.status = AssignmentStatus::NoCode;
    outcome.caption = captionOf(page, button);
    return outcome;
  }
  // An empty display text is shown as the Key Off name.
  captionOf(page, button) = result.displayText.empty() ? text(language, kKeyOffNameKey) : result.displayText;
  outcome.caption = captionOf(page, button);
  storeButtonCode(connection.image(), page.profile, button, *code);
  writeUnlessSuppressed(connection, outcome);
  return outcome;
}

EngineerButton engineerButton(int number) {
  // Numbers 1..kCombinationSlotCount are slots, 101 upwards profile 1 buttons and 201 upwards
  // profile 2 buttons: 103 is profile 1 button 3 and 200 maps to none.
  if (number >= 1 && number <= kCombinationSlotCount) return {EngineerTarget::CombinationSlot, number};
  if (number > kProfile1ButtonBase && number <= kProfile1ButtonBase + kButtonsPerProfile) {
    return {EngineerTarget::Profile1, number - kProfile1ButtonBase};
  }
  if (number > kProfile2ButtonBase && number <= kProfile2ButtonBase + kButtonsPerProfile) {
    return {EngineerTarget::Profile2, number - kProfile2ButtonBase};
  }
  return {};
}

int engineerButtonNumber(std::string_view controlName) {
  if (controlName.size() < 3) return -1;
  // Only the last three characters are parsed: "Button103" gives 103, while "Btn1a3" and names
  // shorter than three characters give -1.
  const auto digits = controlName.substr(controlName.size() - 3);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return number;
}

AssignmentOutcome assignEngineerButton(device::Connection& connection, int buttonNumber, int tag,
                                           CodeParameters parameters, const shell::LanguageTable& language) {
  // Set before the code is built so CodeForMenuTag can tell a combination slot from a profile
  // button.
  parameters.fromCombinationSlot = engineerButton(buttonNumber).target == EngineerTarget::CombinationSlot;
  const auto* entry = findMenuTag(tag);
  const auto code = CodeForMenuTag(tag, parameters);
  if (entry == nullptr || !code) return {AssignmentStatus::NoCode, {}, {}, false, {}};
  return assignToEngineerButton(connection, buttonNumber, *code, text(language, entry->captionKey));
}

AssignmentOutcome assignEngineerStoredMacro(device::Connection& connection, int buttonNumber, std::size_t macroIndex,
                                            const std::vector<StoredMacroName>& macros) {
  const auto target = engineerButton(buttonNumber).target;
  // Stored macros go only to profile buttons; combination slots and unknown numbers are refused.
  const bool profileButton = target == EngineerTarget::Profile1 || target == EngineerTarget::Profile2;
  if (!profileButton || macroIndex >= macros.size() || macros[macroIndex].length == 0 ||
      !image::hasImage(connection.deviceInterfaceType())) {
    return {AssignmentStatus::NoCode, {}, {}, false, {}};
  }
  const auto& macro = macros[macroIndex];
  return assignToEngineerButton(connection, buttonNumber, macroCode(macro.address), macro.name);
}

AssignmentOutcome assignEngineerCode(device::Connection& connection, int buttonNumber, const KeyFunctionCode& code,
                                     std::string caption) {
  return assignToEngineerButton(connection, buttonNumber, code, std::move(caption));
}

AssignmentOutcome assignEngineerKeyCombination(device::Connection& connection, int buttonNumber,
                                                 const KeyCombinationResult& result,
                                                 const shell::LanguageTable& language) {
  const auto code = KeyFunctionCode::fromText(result.codeText);
  if (!result.confirmed || !code) return {AssignmentStatus::NoCode, {}, {}, false, {}};
  // As on the key page, an empty display text takes the Key Off name.
  auto caption = result.displayText.empty() ? text(language, kKeyOffNameKey) : result.displayText;
  return assignToEngineerButton(connection, buttonNumber, *code, std::move(caption));
}

}  // namespace qmtr::keys
