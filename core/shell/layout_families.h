#pragma once
// Which skinned button each numbered layout family places. The command
// buttons exist once per page (`Btn_<family>_1` ... `_5`, the engineer page
// `_6`) and every copy is placed by the same keys: `Btn_A<n>_Enable/_X/_Y`
// and `Btn_B<n>_Enable/_X/_Y`. Their pictures are `<family>S_01/_02/_03`.

#include <array>
#include <string_view>

namespace qmtr::shell {

struct ButtonSlot {
  std::string_view layoutFamily;  // e.g. "Btn_A2"
  std::string_view buttonFamily;  // e.g. "Confirm1" -> Btn_Confirm1_1, Img_Confirm1_1
  std::string_view captionKey;    // language key of its caption, empty when it shows only a picture
};

// Restore buttons 1 and 2, exit, restore button 3 and minimise.
inline constexpr std::array<ButtonSlot, 5> kButtonGroupA{{
    {"Btn_A2", "Confirm1", "Str001"},
    {"Btn_A3", "Confirm2", "Str002"},
    {"Btn_A4", "Exit", ""},
    {"Btn_A5", "Confirm3", "Str016"},
    {"Btn_A6", "Mini", ""},
}};

// The page buttons, save, load and the three language buttons. The language
// buttons are moved right by `Btn_Space_F`; the web buttons, placed by
// `Web_X`/`Web_Y` of [org], by `Btn_Space_B`.
inline constexpr std::array<ButtonSlot, 12> kButtonGroupB{{
    {"Btn_B1", "Main", "Str004"},
    {"Btn_B2", "Switch", "Str005"},
    {"Btn_B3", "Fixed", "Str006"},
    {"Btn_B4", "Adv", "Str007"},
    {"Btn_B5", "Breath", "Str008"},
    {"Btn_B6", "Macro", "Str014"},
    {"Btn_B7", "Update", "Str015"},
    {"Btn_B8", "Save", "Str009"},
    {"Btn_B9", "Load", "Str010"},
    {"Btn_B10", "Lang1", "Str011"},
    {"Btn_B11", "Lang2", "Str012"},
    {"Btn_B12", "Lang3", "Str013"},
}};

inline constexpr std::string_view kLanguageButtonSpacingKey = "Btn_Space_F";
inline constexpr std::string_view kWebButtonSpacingKey = "Btn_Space_B";

}  // namespace qmtr::shell
