#pragma once
// The leaf items of the key menu: their tags, control names, caption keys,
// and the code each one gives a button.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/keys/code_parameters.h"
#include "core/keys/key_function_code.h"

namespace qmtr::keys {

namespace tag {
inline constexpr int kNone = 0;
inline constexpr int kLeft = 900;
inline constexpr int kRight = 901;
inline constexpr int kMiddle = 902;
inline constexpr int kBackward = 903;
inline constexpr int kForward = 904;
inline constexpr int kAim = 1000;
inline constexpr int kLedMode = 1001;
inline constexpr int kLedSwitch = 1002;
inline constexpr int kButtonEffect = 1003;
inline constexpr int kReportRate = 1004;
inline constexpr int kFireMacroKey = 1005;
inline constexpr int kFireMacroOff = 1006;
inline constexpr int kKeyOff = 1007;
inline constexpr int kPlayPause = 1100;
inline constexpr int kMute = 1106;
inline constexpr int kWwwHome = 1200;
inline constexpr int kWwwFavorites = 1206;
inline constexpr int kComputer = 1300;
inline constexpr int kCalculator = 1301;
inline constexpr int kEMail = 1302;
inline constexpr int kDesktop = 1303;
inline constexpr int kDpiLoop = 2000;
inline constexpr int kDpiUp = 2001;
inline constexpr int kDpiDown = 2002;
inline constexpr int kFire1 = 2100;
inline constexpr int kFire3 = 2102;
inline constexpr int kPowerDown = 2200;
inline constexpr int kSleep = 2201;
inline constexpr int kWakeUp = 2202;
inline constexpr int kProfile1 = 2300;
inline constexpr int kProfile2 = 2301;
inline constexpr int kProfile3 = 2302;
inline constexpr int kProfileLoop = 2303;
inline constexpr int kAdjustXYFn = 2400;
inline constexpr int kAdjustXYSwitch = 2401;
}  // namespace tag

struct MenuTagEntry {
  int tag;
  std::string_view control;     // "Key_Left"
  std::string_view captionKey;  // language key of the item's text, "Str210"
};

// Every leaf tag, in tag order (tag 0 is not an item).
std::span<const MenuTagEntry> menuTagEntries();
const MenuTagEntry* findMenuTag(int tag);
// By control name with or without "Key_", case-insensitive: "Left", "key_cpii".
const MenuTagEntry* findMenuTagByName(std::string_view name);

// CodeForMenuTag: the code a leaf item gives; nullopt for a tag that gives
// none (an unknown tag, or the fire macro key on a mouse without that kind
// of interface), in which case nothing is assigned.
std::optional<KeyFunctionCode> CodeForMenuTag(int tag, const CodeParameters& parameters);

// The same as code text, empty when there is no code.
std::string CodeTextForMenuTag(int tag, const CodeParameters& parameters);

// B1 of a fire-key code.
std::uint8_t fireKeyRepeatByte(const FireKeySetting& setting);

}  // namespace qmtr::keys
