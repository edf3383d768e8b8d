#pragma once
// The keys every language table carries: "FontName", "Title" and the text
// keys Str001 ... Str861 the windows and dialogs are captioned from.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qmtr::shell {

inline constexpr int kLanguageCount = 3;  // 1 English, 2 Russian, 3 Simplified Chinese

inline constexpr std::string_view kFontNameKey = "FontName";
inline constexpr std::string_view kTitleKey = "Title";

// "Str" followed by the number with three digits, as the tables spell it.
std::string textKey(int number);

// Every text key the program reads, ascending (233 keys).
std::span<const std::string> textKeys();

// The keys whose texts name a button function (the captions a language change
// translates again through FindTextKey): mouse buttons, DPI, fire, power,
// profile, special, media, browser and application keys, "User-defined" and
// the gun presets.
std::span<const std::string> keyFunctionNameKeys();

}  // namespace qmtr::shell
