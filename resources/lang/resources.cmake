# Language tables "lang1" (English), "lang2" (Russian), "lang3" (Simplified
# Chinese). They are kept here as UTF-8 for review and embedded in the form
# the program reads: UTF-16 LE with the byte-order mark.
add_executable(qmtr_lang_convert
  ${CMAKE_SOURCE_DIR}/tools/lang_convert.cpp
  ${CMAKE_SOURCE_DIR}/core/shell/language_tokens.cpp
  ${CMAKE_SOURCE_DIR}/core/shell/utf16_text.cpp)
target_include_directories(qmtr_lang_convert PRIVATE ${CMAKE_SOURCE_DIR})
qmtr_warnings(qmtr_lang_convert)

foreach(n 1 2 3)
  set(qmtr_lang_source ${CMAKE_CURRENT_LIST_DIR}/lang${n}.txt)
  set(qmtr_lang_table ${CMAKE_CURRENT_BINARY_DIR}/lang${n}.utf16)
  add_custom_command(OUTPUT ${qmtr_lang_table}
    COMMAND qmtr_lang_convert ${qmtr_lang_source} ${qmtr_lang_table}
    DEPENDS qmtr_lang_convert ${qmtr_lang_source}
    COMMENT "Converting language table lang${n} to UTF-16 LE")
  list(APPEND QMTR_RESOURCES lang${n} ${qmtr_lang_table})
  list(APPEND QMTR_RESOURCE_DEPENDS ${qmtr_lang_table})
endforeach()
