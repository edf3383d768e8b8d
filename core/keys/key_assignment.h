#pragma once
// Giving a button a new function from the key menu, the macro list or the
// key-combination dialog, on the key page and on the engineer page. Each
// operation changes the working copy and the captions it is given, writes
// both tables unless edits are suppressed, and says what the page shows.

#include <optional>
#include <string>
#include <vector>

#include "core/device/connection.h"
#include "core/keys/code_parameters.h"
#include "core/keys/key_entry_dialogs.h"
#include "core/keys/key_function_name.h"
#include "core/keys/profile_tables.h"

namespace qmtr::shell {
class LanguageTable;
}

namespace qmtr::keys {

inline constexpr std::string_view kLeftKeyNameKey = "Str210";
inline constexpr std::string_view kKeepLeftKeyMessageKey = "Str108";
inline constexpr std::string_view kKeyOffNameKey = "Str277";

// The key page as the assignments see it: the profile shown (`rb_1` / `rb_2`)
// and the captions of `Key1` ... `Key12`.
struct KeyPageView {
  int profile = 1;
  ProfileNames captions;
};

enum class AssignmentStatus {
  Assigned,      // the button has its new code
  KeptLeftKey,   // the last Left Key of profile 1 stays; the page shows `messageKey`
  Ignored,       // the choice would remove the last Left Key: nothing happens
  NoCode,        // the choice gives no code for this mouse: nothing changes
};

struct AssignmentOutcome {
  AssignmentStatus status = AssignmentStatus::Assigned;
  std::string caption;          // the button's caption now (and its engineer mirror's)
  std::string messageKey;       // a message the page shows, empty for none
  bool wrote = false;           // the tables were sent
  device::LinkResult link;      // how the write went

  bool refused() const { return status == AssignmentStatus::KeptLeftKey || status == AssignmentStatus::Ignored; }
};

// Button 1..12 of the shown profile takes the function of menu tag `tag`.
AssignmentOutcome assignButton(device::Connection& connection, KeyPageView& page, int button, int tag,
                                   const CodeParameters& parameters, const shell::LanguageTable& language);

// Button 1..12 plays stored macro `macroIndex` of `macros`.
AssignmentOutcome assignStoredMacro(device::Connection& connection, KeyPageView& page, int button,
                               std::size_t macroIndex, const std::vector<StoredMacroName>& macros,
                               const shell::LanguageTable& language);

// Whether the button may take a key combination (false when it holds the
// last Left Key, which must stay).
bool keyCombinationAllowed(const KeyPageView& page, int button, const shell::LanguageTable& language);

// The button takes the key combination chosen for it.
AssignmentOutcome assignKeyCombination(device::Connection& connection, KeyPageView& page, int button,
                                         const KeyCombinationResult& result, const shell::LanguageTable& language);

// Engineer-page buttons: 1..9 the combination slots, 101..112 profile 1,
// 201..212 profile 2. No Left Key check.
enum class EngineerTarget { CombinationSlot, Profile1, Profile2, None };
struct EngineerButton {
  EngineerTarget target = EngineerTarget::None;
  int index = 0;  // slot 1..9 or button 1..12
};
EngineerButton engineerButton(int number);
// The number from the last three characters of a control's name, -1 when they are no number.
int engineerButtonNumber(std::string_view controlName);

AssignmentOutcome assignEngineerButton(device::Connection& connection, int buttonNumber, int tag,
                                           CodeParameters parameters, const shell::LanguageTable& language);
// Profile button 101..112 or 201..212 plays stored macro `macroIndex`; a
// combination slot has no macro to play.
AssignmentOutcome assignEngineerStoredMacro(device::Connection& connection, int buttonNumber, std::size_t macroIndex,
                                            const std::vector<StoredMacroName>& macros);
// A code chosen by its own means (a fire macro of the fire macro file).
AssignmentOutcome assignEngineerCode(device::Connection& connection, int buttonNumber, const KeyFunctionCode& code,
                                     std::string caption);
AssignmentOutcome assignEngineerKeyCombination(device::Connection& connection, int buttonNumber,
                                                 const KeyCombinationResult& result,
                                                 const shell::LanguageTable& language);

// "10" + address + "00": a button that plays a stored macro.
KeyFunctionCode macroCode(std::uint16_t address);

}  // namespace qmtr::keys
