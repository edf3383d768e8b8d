/*
 * Handles the three fire keys: it clamps typed repeat and interval digits, builds and reads
 * fire-key button codes, and writes a changed key to the mouse. Two places hold each key's values,
 * the identity block and the code of every button named after that key. setFireKey names all
 * buttons against the settings last stored and only then stores the new settings. It then gives
 * each named button its key's fresh code and sends the tables and identity. If that send fails, it
 * puts the copy back as it was.
 */
#include "core/fire/fire_keys.h"

#include <algorithm>

#include "core/keys/function_names.h"
#include "core/shell/language_table.h"

namespace qmtr::fire {

namespace {

// Language keys for fire keys 1, 2 and 3, in that order; fireKeyName picks entry n - 1.
constexpr std::array<std::string_view, keys::kFireKeyCount> kNameKeys{"Str231", "Str232", "Str233"};
// Repeat - 1, interval high, interval low per key, after the identity block's two leading bytes.
constexpr std::size_t kFirstFireKeyInIdentity = 2;
// Key k takes bytes 2 + 3k to 4 + 3k of the block. Key 0 sits at 2..4 and key 2 at 8..10, which is
// 292..300 for a block at 290.
constexpr std::size_t kFireKeyBytes = 3;

// Digits as a number; a text too long for any edit counts as very large.
long long digitsValue(std::string_view digits) {
  // Characters other than digits are skipped, so "1a5" counts as 15.
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') continue;
    // The cap is applied at every step, so no length of input can overflow a long long.
    value = std::min(value * 10 + (c - '0'), 1'000'000LL);
  }
  return value;
}

// Which fire key (0..2) a name stands for; -1 for none. The first match wins,
// as naming does.
int fireKeyOfName(std::string_view name, const shell::LanguageTable* language) {
  // An empty name never matches, even where a language text is empty, so buttons without a name
  // are never taken for fire keys.
  if (name.empty() || language == nullptr) return -1;
  for (int n = 1; n <= static_cast<int>(keys::kFireKeyCount); ++n) {
    if (name == fireKeyName(*language, n)) return n - 1;
  }
  return -1;
}

// Writes all three settings. Each one is repeat minus one, then the interval high byte first. For
// example, repeat 3 with interval 1000 (0x03E8) gives 2, 0x03, 0xE8.
void storeInIdentity(image::IdentityBlock& identity, const FireKeySettings& settings) {
  for (std::size_t k = 0; k < settings.size(); ++k) {
    const auto at = kFirstFireKeyInIdentity + kFireKeyBytes * k;
    const auto interval = static_cast<unsigned>(std::clamp(settings[k].interval, 0, 0xFFFF));
    identity[at] = static_cast<std::uint8_t>(std::clamp(settings[k].repeat, 1, keys::fire_key::kMaximumRepeat) - 1);
    identity[at + 1] = static_cast<std::uint8_t>(interval >> 8);
    identity[at + 2] = static_cast<std::uint8_t>(interval & 0xFF);
  }
}

}  // namespace

int repeatAfterTyping(std::string_view digits) {
  const auto value = digitsValue(digits);
  // Nothing, or a 0 no digit can follow, is no repeat the mouse takes.
  if (value == 0) return kLeastRepeat;
  // "20" gives 15 and "7" gives 7. A lone "1" passes through as 1 because only 0 is replaced.
  return static_cast<int>(std::min<long long>(value, kMostRepeat));
}

int repeatOnLeaving(int repeat) { return std::clamp(repeat, kLeastRepeat, kMostRepeat); }

int intervalAfterTyping(std::string_view digits) {
  // "5000" gives 4094, and "" or "0" gives 1.
  return static_cast<int>(std::clamp<long long>(digitsValue(digits), kLeastInterval, kMostInterval));
}

std::string_view fireKeyName(const shell::LanguageTable& language, int n) {
  // A number outside 1..3 gives an empty view, which fireKeyOfName never matches.
  if (n < 1 || n > static_cast<int>(keys::kFireKeyCount)) return {};
  return language.text(kNameKeys[static_cast<std::size_t>(n - 1)]);
}

keys::KeyFunctionCode fireKeyCode(const keys::FireKeySetting& setting) {
  const int repeat = std::clamp(setting.repeat, 1, keys::fire_key::kMaximumRepeat);
  const auto interval = static_cast<unsigned>(std::clamp(setting.interval, 0, 0xFFFF));
  // The repeat is stored minus one above the base. For example, repeat 3 adds 2, and continue adds
  // its flag on top.
  const auto b1 = static_cast<std::uint8_t>(keys::fire_key::kRepeatBase + (repeat - 1) +
                                            (setting.continues ? keys::fire_key::kContinue : 0));
  return keys::makeCode(keys::type::kFireKey, b1, static_cast<std::uint8_t>(interval >> 8),
                        static_cast<std::uint8_t>(interval & 0xFF));
}

int profileOnView(const image::ConfigurationImage& image) {
  // image.user starts at the user section's offset, so the mode byte's address is taken relative
  // to it. Only the low nibble chooses the profile.
  switch (image.user[image::offset::kModeAndProfile - image::kUserSection.offset] & 0x0F) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
  }
}

FireKeySettings decodeFireKeys(const image::ConfigurationImage& image, int profile,
                               const keys::KeyNamingInputs& naming) {
  FireKeySettings settings = keys::fireKeysInIdentity(image.identity);
  // For the third mode or any other number, the values come from the identity block alone and no
  // button is looked at.
  if (profile != 1 && profile != 2) return settings;
  auto inputs = naming;
  // Naming compares button codes with the identity settings, so the inputs carry those settings.
  inputs.fireKeys = settings;
  const auto names = keys::ButtonNames(image, profile, inputs);
  // When several buttons use the same fire key, the last one in button order decides what is
  // shown.
  for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
    const int k = fireKeyOfName(names[static_cast<std::size_t>(button - 1)], naming.language);
    if (k < 0) continue;
    const auto code = keys::buttonCode(image, profile, button);
    auto& setting = settings[static_cast<std::size_t>(k)];
    setting.continues = (code.b1() & keys::fire_key::kContinue) != 0;
    setting.repeat = (code.b1() & keys::fire_key::kRepeatMask) + 1;
    setting.interval = code.b2() << 8 | code.b3();
  }
  return settings;
}

FireKeyOutcome setFireKey(device::Connection& connection, FireKeySettings& shown, int n,
                          const keys::FireKeySetting& setting, const keys::KeyNamingInputs& naming) {
  // An out-of-range key number changes nothing in `shown` or the copy.
  if (n < 1 || n > static_cast<int>(keys::kFireKeyCount)) return {false, device::LinkError::BadArgument};
  shown[static_cast<std::size_t>(n - 1)] = setting;
  auto& image = connection.image();
  const auto profile1 = image.profile1;
  const auto profile2 = image.profile2;
  // Copies taken before any change, so that a failed send can restore them.
  const auto identity = image.identity;

  // The names come from the codes as they are, compared with the settings
  // last written, before the new ones replace them.
  auto inputs = naming;
  inputs.fireKeys = keys::fireKeysInIdentity(image.identity);
  const auto names = keys::ButtonNamesOfBothProfiles(image, inputs);
  // All three shown settings are stored, not only key n.
  storeInIdentity(image.identity, shown);
  keys::rewriteNamedButtons(image, names, [&](int, const std::string& name, keys::KeyFunctionCode)
                                                  -> std::optional<keys::KeyFunctionCode> {
    const int k = fireKeyOfName(name, naming.language);
    if (k < 0) return std::nullopt;
    return fireKeyCode(shown[static_cast<std::size_t>(k)]);
  });

  // While edits are held back, the copy keeps the change but nothing is sent, and `wrote` stays
  // false.
  if (connection.suppressEdits()) return {};
  FireKeyOutcome outcome{true, keys::WriteProfileTablesAndIdentity(connection)};
  if (!outcome.link) {
    // The copy keeps what the mouse holds; part of the write may have landed.
    image.profile1 = profile1;
    image.profile2 = profile2;
    image.identity = identity;
    // The restored tables get their code texts rebuilt to match, and the mouse is read again to
    // learn what actually landed.
    image.rebuildKeyCodeStrings();
    connection.rereadAtNextPoll();
  }
  return outcome;
}

}  // namespace qmtr::fire
