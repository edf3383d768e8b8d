#pragma once
// What a macro operation tells the user. The window shows the language text
// of `messageKey` when there is one, else `outcome.message` unless the
// operation is one that quietly does nothing there (no selection, a full
// list); qmtrctl always prints `outcome.message`.

#include <string>
#include <string_view>

#include "core/common/outcome.h"

namespace qmtr::macros {

// The message texts of the language table the macro operations use.
inline constexpr std::string_view kMacroTooLongKey = "Str103";  // "Macro bin length out of range"
inline constexpr std::string_view kMacroExistsKey = "Str106";   // "This macro already exists"
inline constexpr std::string_view kMacroTooLongText = "Macro bin length out of range";
inline constexpr std::string_view kMacroExistsText = "This macro already exists";
// Shown in a plain message box with an empty caption, in every language.
inline constexpr std::string_view kMacroContentErrorText = "Macro Content Error";

struct [[nodiscard]] MacroResult {
  Outcome outcome;
  std::string_view messageKey;  // language key of the window's message, empty when none
  bool quietInWindow = false;   // the window shows nothing for this refusal

  bool ok() const { return outcome.ok(); }

  static MacroResult done(std::string text = {}) { return {Outcome::done(std::move(text)), {}, false}; }
  static MacroResult refused(std::string text) {
    return {Outcome::failure(OutcomeKind::Refused, std::move(text)), {}, false};
  }
  // A refusal the window answers with a language text.
  static MacroResult refusedWith(std::string_view key, std::string_view text) {
    return {Outcome::failure(OutcomeKind::Refused, std::string(text)), key, false};
  }
  // A refusal the window passes over in silence (qmtrctl still says why).
  static MacroResult quiet(std::string text) {
    return {Outcome::failure(OutcomeKind::Refused, std::move(text)), {}, true};
  }
  static MacroResult failure(OutcomeKind kind, std::string text) {
    return {Outcome::failure(kind, std::move(text)), {}, false};
  }
};

}  // namespace qmtr::macros
