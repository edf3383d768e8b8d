#pragma once
// The built-in caption table: 157 captions of the advanced and engineer
// pages, by code 0 ... 156, in an English and a Simplified Chinese column.
// The column is chosen once at start from the system locale.

#include <optional>
#include <string_view>

namespace qmtr::shell {

inline constexpr int kBuiltInCaptionCount = 157;

// The captions of the table are set in this font whichever column is used.
inline constexpr std::string_view kBuiltInCaptionFont = "MS Sans Serif";

enum class CaptionColumn { English, Chinese };

// Chinese (China) selects the Chinese column, every other locale English.
CaptionColumn captionColumnForLocale(bool localeIsChineseChina);

// BuiltInCaption: the caption of `code` in `column`; nullopt for a code the
// table does not hold, in which case the caller leaves its target unchanged.
std::optional<std::string_view> builtInCaption(int code, CaptionColumn column);

}  // namespace qmtr::shell
