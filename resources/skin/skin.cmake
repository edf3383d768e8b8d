# The skin: every picture the window loads by name, drawn as SVG in this folder and
# rendered to PNG at build time, at scale 1 ("NAME") and scale 2 ("NAME@2x").
#
# Include this file from the project that builds the window. It provides
#   qmtr_skin          a target that renders every picture into ${CMAKE_BINARY_DIR}/skin/
#   QMTR_SKIN_QRC      ${CMAKE_BINARY_DIR}/skin/skin.qrc, prefix "/skin", one alias per
#                      picture name, so the program loads QPixmap(":/skin/MainS_01")
#   QMTR_SKIN_PNGS     the rendered files, for DEPENDS of whatever compiles the qrc
#
# A picture is one or more SVG layers painted in order (see tools/svg_render.cpp). Names
# that look alike share one rendered file: the page buttons share one set of three
# states, the three languages share their page backgrounds (their layouts put the
# panels in the same places), and the qrc gives the one file every name it serves.

find_package(Qt6 REQUIRED COMPONENTS Gui Svg)

set(QMTR_SKIN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QMTR_SKIN_OUTPUT_DIR ${CMAKE_BINARY_DIR}/skin)
file(MAKE_DIRECTORY ${QMTR_SKIN_OUTPUT_DIR})

if(NOT TARGET qmtr_svg_render)
  add_executable(qmtr_svg_render ${CMAKE_CURRENT_LIST_DIR}/../../tools/svg_render.cpp)
  target_link_libraries(qmtr_svg_render PRIVATE Qt6::Gui Qt6::Svg)
  if(COMMAND qmtr_warnings)
    qmtr_warnings(qmtr_svg_render)
  endif()
endif()

set_property(GLOBAL PROPERTY QMTR_SKIN_PNG_FILES "")
set_property(GLOBAL PROPERTY QMTR_SKIN_QRC_ENTRIES "")

# qmtr_skin_render(FILE SIZE LAYER...) renders FILE.png and FILE@2x.png. SIZE (WxH) is
# the size the window's layout assumes; the build fails when a source differs from it.
# LAYER is a source in this folder, optionally with :tint=#RRGGBB, :glow=R, :opacity=A.
function(qmtr_skin_render file size)
  set(layers "")
  set(sources "")
  foreach(layer IN LISTS ARGN)
    string(REGEX REPLACE ":.*$" "" source "${layer}")
    list(APPEND layers "${QMTR_SKIN_SOURCE_DIR}/${layer}")
    list(APPEND sources "${QMTR_SKIN_SOURCE_DIR}/${source}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  set(out1 ${QMTR_SKIN_OUTPUT_DIR}/${file}.png)
  set(out2 ${QMTR_SKIN_OUTPUT_DIR}/${file}@2x.png)
  add_custom_command(OUTPUT ${out1} ${out2}
    COMMAND qmtr_svg_render --expect ${size} ${out1} ${layers}
    COMMAND qmtr_svg_render --scale 2 --expect ${size} ${out2} ${layers}
    DEPENDS qmtr_svg_render ${sources}
    COMMENT "Rendering skin picture ${file}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QMTR_SKIN_PNG_FILES ${out1} ${out2})
endfunction()

# qmtr_skin_name(NAME FILE) makes the rendered FILE loadable as ":/skin/NAME" and its
# scale-2 copy as ":/skin/NAME@2x".
function(qmtr_skin_name name file)
  set_property(GLOBAL APPEND PROPERTY QMTR_SKIN_QRC_ENTRIES
    "    <file alias=\"${name}\">${file}.png</file>"
    "    <file alias=\"${name}@2x\">${file}@2x.png</file>")
endfunction()

# --- window backgrounds (1030 x 662): the frame under one content layer per page ---
qmtr_skin_render(background 1030x662 frame.svg page_blank.svg)
qmtr_skin_render(back1_keys 1030x662 frame.svg page_keys.svg)
qmtr_skin_render(back2_advanced 1030x662 frame.svg page_advanced.svg)
qmtr_skin_render(back3_lighting 1030x662 frame.svg page_lighting.svg)
qmtr_skin_render(back4_macro 1030x662 frame.svg page_macro.svg)
qmtr_skin_render(back5_update 1030x662 frame.svg page_update.svg)
qmtr_skin_render(back6_gun 1030x662 frame.svg page_gun.svg)
# The engineer page has its own, larger window.
qmtr_skin_render(back7_engineer 1256x680 frame_wide.svg)
foreach(language L1 L2 L3)
  qmtr_skin_name(${language}_BackGround background)
  qmtr_skin_name(${language}_Back1 back1_keys)
  qmtr_skin_name(${language}_Back2 back2_advanced)
  qmtr_skin_name(${language}_Back3 back3_lighting)
  qmtr_skin_name(${language}_Back4 back4_macro)
  qmtr_skin_name(${language}_Back5 back5_update)
  qmtr_skin_name(${language}_Back6 back6_gun)
  qmtr_skin_name(${language}_Back7 back7_engineer)
endforeach()

# --- three-state buttons: _01 normal, _02 under the mouse, _03 selected or pressed ---
foreach(state 01 02 03)
  qmtr_skin_render(nav_${state} 140x38 nav_${state}.svg)
  qmtr_skin_render(command_${state} 140x38 command_${state}.svg)
  qmtr_skin_render(lang_${state} 56x26 lang_${state}.svg)
  qmtr_skin_render(exit_${state} 28x28 exit_${state}.svg)
  qmtr_skin_render(mini_${state} 28x28 mini_${state}.svg)
  qmtr_skin_render(web_${state} 28x28 web_${state}.svg)
  qmtr_skin_render(key_${state} 150x30 key_${state}.svg)
  qmtr_skin_render(button_${state} 120x34 button_${state}.svg)
  qmtr_skin_render(macro_button_${state} 160x34 macro_button_${state}.svg)
  qmtr_skin_render(insert_button_${state} 120x30 insert_button_${state}.svg)
  qmtr_skin_render(set_button_${state} 150x36 set_button_${state}.svg)

  # sidebar page buttons
  foreach(family Main Switch Fixed Adv Breath Macro Update Engineer)
    qmtr_skin_name(${family}S_${state} nav_${state})
  endforeach()
  # sidebar commands: save, load and the restore buttons
  foreach(family Save Load Confirm)
    qmtr_skin_name(${family}S_${state} command_${state})
  endforeach()
  foreach(family Lang1 Lang2 Lang3)
    qmtr_skin_name(${family}S_${state} lang_${state})
  endforeach()
  qmtr_skin_name(ExitS_${state} exit_${state})
  qmtr_skin_name(MiniS_${state} mini_${state})
  qmtr_skin_name(WebS_${state} web_${state})
  qmtr_skin_name(KeyS_${state} key_${state})
  qmtr_skin_name(BtnS_${state} button_${state})
  qmtr_skin_name(MacroBtnS_${state} macro_button_${state})
  qmtr_skin_name(MacroInsertS_${state} insert_button_${state})
  qmtr_skin_name(SetS_${state} set_button_${state})
endforeach()

# --- ticks, radios, meters, sliders, colour frame ---
qmtr_skin_render(check_off 18x18 check_off.svg)
qmtr_skin_render(check_on 18x18 check_on.svg)
qmtr_skin_render(radio_off 18x18 radio_off.svg)
qmtr_skin_render(radio_on 18x18 radio_on.svg)
qmtr_skin_render(bar_off 12x24 bar_off.svg)
qmtr_skin_render(bar_on 12x24 bar_on.svg)
qmtr_skin_render(slider_thumb 20x20 slider_thumb.svg)
qmtr_skin_render(slider_ruler 240x8 slider_ruler.svg)
qmtr_skin_render(colour_frame 30x20 colour_frame.svg)
qmtr_skin_name(CbS_D check_off)
qmtr_skin_name(CbS_E check_on)
qmtr_skin_name(RdS_D radio_off)
qmtr_skin_name(RdS_E radio_on)
qmtr_skin_name(Bar1_D bar_off)
qmtr_skin_name(Bar1_E bar_on)
qmtr_skin_name(Bar2_E bar_on)
qmtr_skin_name(Slider_Thumb slider_thumb)
qmtr_skin_name(Slider_Ruler slider_ruler)
qmtr_skin_name(Col_F colour_frame)

# --- gun page: seven gun tiles (normal, selected) and the variant pictures ---
set(gun_number 0)
foreach(gun akm m16 m4 ump9 scarl thompson uzi)
  math(EXPR gun_number "${gun_number} + 1")
  qmtr_skin_render(gun${gun_number}_01 100x70 gun_tile_01.svg gun_${gun}.svg)
  qmtr_skin_render(gun${gun_number}_02 100x70 gun_tile_02.svg "gun_${gun}.svg:tint=#38bdf8:glow=2.5")
  qmtr_skin_name(Gun${gun_number}_01 gun${gun_number}_01)
  qmtr_skin_name(Gun${gun_number}_02 gun${gun_number}_02)
endforeach()
qmtr_skin_render(gun_mode_1 100x56 gun_mode_1.svg)
qmtr_skin_render(gun_mode_2 100x56 gun_mode_2.svg)
qmtr_skin_render(gun_mode_3 100x56 gun_mode_3.svg)
# Gun 6 shows variants 1-2, gun 7 variants 3-5: each picture shows its entry count.
qmtr_skin_name(GunMode1 gun_mode_1)
qmtr_skin_name(GunMode2 gun_mode_2)
qmtr_skin_name(GunMode3 gun_mode_1)
qmtr_skin_name(GunMode4 gun_mode_2)
qmtr_skin_name(GunMode5 gun_mode_3)

# --- panels, dialogs, update, icon, busy ---
qmtr_skin_render(insert_delay 286x274 insert_delay.svg)
qmtr_skin_render(insert_key 286x274 insert_key.svg)
qmtr_skin_render(insert_xy 286x274 insert_xy.svg)
qmtr_skin_render(dialog 360x200 dialog.svg)
qmtr_skin_render(update_art 360x200 update_art.svg)
qmtr_skin_render(app_icon 256x256 app_icon.svg)
qmtr_skin_render(busy 200x192 busy.svg)
qmtr_skin_name(InsertDelayBase insert_delay)
qmtr_skin_name(InsertKeyBase insert_key)
qmtr_skin_name(InsertXYBase insert_xy)
qmtr_skin_name(MSG dialog)
qmtr_skin_name(Update update_art)
qmtr_skin_name(AppIcon app_icon)
qmtr_skin_name(Busy busy)

# --- the resource file and the target ---
get_property(QMTR_SKIN_PNGS GLOBAL PROPERTY QMTR_SKIN_PNG_FILES)
get_property(qmtr_skin_entries GLOBAL PROPERTY QMTR_SKIN_QRC_ENTRIES)
list(JOIN qmtr_skin_entries "\n" qmtr_skin_entries)
set(QMTR_SKIN_QRC ${QMTR_SKIN_OUTPUT_DIR}/skin.qrc)
set(qmtr_skin_qrc_text "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/skin\">\n${qmtr_skin_entries}\n  </qresource>\n</RCC>\n")
# Rewritten only when it changes, so an unchanged skin does not recompile the resources.
if(EXISTS ${QMTR_SKIN_QRC})
  file(READ ${QMTR_SKIN_QRC} qmtr_skin_qrc_old)
else()
  set(qmtr_skin_qrc_old "")
endif()
if(NOT qmtr_skin_qrc_old STREQUAL qmtr_skin_qrc_text)
  file(WRITE ${QMTR_SKIN_QRC} "${qmtr_skin_qrc_text}")
endif()

add_custom_target(qmtr_skin DEPENDS ${QMTR_SKIN_PNGS})

# Optional: qmtr_skin_preview draws a contact sheet of every picture and mock-ups of the
# pages with the pictures at their layout positions, for looking at the skin without
# the program.
option(QMTR_SKIN_PREVIEW "Build the skin preview tool" OFF)
if(QMTR_SKIN_PREVIEW)
  qt_add_resources(qmtr_skin_preview_resources ${QMTR_SKIN_QRC})
  add_executable(qmtr_skin_preview ${QMTR_SKIN_SOURCE_DIR}/preview/skin_preview.cpp
    ${qmtr_skin_preview_resources})
  add_dependencies(qmtr_skin_preview qmtr_skin)
  target_link_libraries(qmtr_skin_preview PRIVATE Qt6::Gui)
  if(COMMAND qmtr_warnings)
    qmtr_warnings(qmtr_skin_preview)
  endif()
endif()
