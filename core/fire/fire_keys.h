#pragma once
// The three fire keys: a button set to fire key n clicks `repeat` times,
// `interval` milliseconds apart, and with "continue" keeps going while held.
//
// The mouse keeps each key's repeat and interval twice: in the identity
// block (bytes 292..300, what naming compares codes with) and in the code of
// every button set to it. The number of the fire key is not in a button's
// code, so a button is found by the name its code goes by; changing a fire
// key rewrites every such button of both profiles.
//
// API for the pages and qmtrctl:
//   decodeFireKeys(image, profile, naming)   what the controls show
//   setFireKey(connection, shown, n, setting, naming)   change fire key n and write it
//   repeatAfterTyping / repeatOnLeaving / intervalAfterTyping   the edits' clamps

#include <array>
#include <string_view>

#include "core/device/connection.h"
#include "core/keys/code_parameters.h"
#include "core/keys/key_function_name.h"
#include "core/keys/profile_tables.h"

namespace qmtr::shell {
class LanguageTable;
}

namespace qmtr::fire {

using FireKeySettings = std::array<keys::FireKeySetting, keys::kFireKeyCount>;

inline constexpr int kLeastRepeat = 2;
inline constexpr int kMostRepeat = 15;
inline constexpr int kLeastInterval = 1;
inline constexpr int kMostInterval = 4094;

// A repeat edit while typing: empty or 0 gives 2, above 15 gives 15. A lone 1 is
// kept, since it may be the start of "12"; leaving the edit turns it into 2.
int repeatAfterTyping(std::string_view digits);
int repeatOnLeaving(int repeat);
// An interval edit: empty or 0 gives 1, above 4094 gives 4094.
int intervalAfterTyping(std::string_view digits);

// The name a button set to fire key n (1..3) goes by: "Fire Key1" ... in the language.
std::string_view fireKeyName(const shell::LanguageTable& language, int n);

// The fire-key code a button holds: 06, 0x10 + repeat - 1 (+ 0x80 to continue), interval high, low.
keys::KeyFunctionCode fireKeyCode(const keys::FireKeySetting& setting);

// What the fire-key controls show for the profile on view (1 or 2; 0 for the
// third mode, which has no table): repeat and interval from the identity
// block, then from the profile's buttons set to each key; "continue" only
// from those buttons, so a key no button uses shows it cleared.
FireKeySettings decodeFireKeys(const image::ConfigurationImage& image, int profile,
                               const keys::KeyNamingInputs& naming);

// The profile the mouse runs, from the mode byte (164): 1, 2, or 0 for the
// third mode, which has no table of its own.
int profileOnView(const image::ConfigurationImage& image);

struct [[nodiscard]] FireKeyOutcome {
  bool wrote = false;  // something was sent (false while edits are held back)
  device::LinkResult link;
};

// Fire key n (1..3) takes `setting` (repeat 1..15, interval 0..65535; the
// callers clamp as the edits do): bytes 292..300, every button of both
// profiles named after a fire key gets its key's code, then both tables, the
// 12 bytes at 290 and the profile reload go to the mouse. `shown` holds the
// three settings as the controls show them and is updated. When the mouse
// does not take the write, the copy is put back and read again at the next poll.
FireKeyOutcome setFireKey(device::Connection& connection, FireKeySettings& shown, int n,
                          const keys::FireKeySetting& setting, const keys::KeyNamingInputs& naming);

}  // namespace qmtr::fire
