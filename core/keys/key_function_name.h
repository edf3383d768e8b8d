#pragma once
// What a code is called on screen. Naming also tells the caller about two
// controls the code decides: a fire key's "continue" box and a profile
// switch's colour selector. They come back as data; the caller applies them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/image/interface_type.h"
#include "core/keys/code_parameters.h"
#include "core/keys/key_function_code.h"

namespace qmtr::shell {
class LanguageTable;
}

namespace qmtr::keys {

inline constexpr std::size_t kFireMacroFileCodes = 10;

// One stored macro as the macro directory and the name list hold it.
struct StoredMacroName {
  std::uint16_t address = 0;
  std::uint16_t length = 0;  // 0: a free entry
  std::string name;
};

// Everything naming reads besides the code. Lookups that have nothing to
// look in (no table, no macros, no fire macro file) find nothing.
struct KeyNamingInputs {
  const shell::LanguageTable* language = nullptr;
  image::InterfaceType interfaceType = image::InterfaceType::None;
  std::array<FireKeySetting, kFireKeyCount> fireKeys{};  // repeat and interval as last written
  bool fireKeysUpdating = false;  // the fire-key settings are being written: leave their boxes alone
  std::optional<std::array<KeyFunctionCode, kFireMacroFileCodes>> fireMacroFile;
  std::vector<StoredMacroName> macros;  // directory entries 0..14 with their names
};

struct FireContinueUpdate {
  int fireKey = 1;  // 1..3
  bool ticked = false;
};

struct ProfileColourUpdate {
  int profile = 1;  // 1..3
  int item = 0;     // 0..10
};

struct KeyName {
  std::string text;  // empty when nothing names the code
  std::optional<FireContinueUpdate> fireContinue;
  std::optional<ProfileColourUpdate> profileColour;
};

// KeyFunctionName, every rule in order.
KeyName KeyFunctionName(const KeyFunctionCode& code, const KeyNamingInputs& inputs);
// A code text that is not eight hexadecimal digits has no name.
KeyName KeyFunctionName(std::string_view codeText, const KeyNamingInputs& inputs);

// "Fire Macro" + k, the names of the fire macro file's codes.
std::string fireMacroName(int number);

// "Ctrl+Shift+A": the modifiers, then the keys of a keyboard code. A key the
// usage table has no name for is written as `unnamed` gives it, when given.
std::string keyCombinationText(const KeyFunctionCode& code, std::string (*unnamed)(std::uint8_t usage) = nullptr);

}  // namespace qmtr::keys
