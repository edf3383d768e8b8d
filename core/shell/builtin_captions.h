#pragma once
// The built-in caption table: 157 captions of the advanced and engineer
// pages, by code 0 ... 156, in an English, a Russian and a Simplified
// Chinese column, the order of the window's language tables. The column is
// chosen once at start from the system locale, not from the window's language.

#include <optional>
#include <string_view>

namespace qmtr::shell {

inline constexpr int kBuiltInCaptionCount = 157;

// The captions of the table are set in this font whichever column is used.
inline constexpr std::string_view kBuiltInCaptionFont = "MS Sans Serif";

enum class CaptionColumn { English, Russian, Chinese };

// The column for a locale given by its ISO language and territory codes as
// the locale names them ("zh", "CN"): Chinese for Chinese (China), Russian
// for Russian in any territory, English for every other locale.
CaptionColumn captionColumnForLocale(std::string_view language, std::string_view territory);

// BuiltInCaption: the caption of `code` in `column`; nullopt for a code the
// table does not hold, in which case the caller leaves its target unchanged.
std::optional<std::string_view> builtInCaption(int code, CaptionColumn column);

}  // namespace qmtr::shell
