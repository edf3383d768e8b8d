# The three default images and the empty macro library, assembled at build
# time from their annotated text sources. Included by resources/CMakeLists.txt.

add_executable(qmtr_image_assembler ${CMAKE_SOURCE_DIR}/tools/image_assembler.cpp)
target_include_directories(qmtr_image_assembler PRIVATE ${CMAKE_SOURCE_DIR})
qmtr_warnings(qmtr_image_assembler)

set(QMTR_DEFAULTS_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QMTR_DEFAULTS_BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/defaults)
file(MAKE_DIRECTORY ${QMTR_DEFAULTS_BINARY_DIR})
# Sources include each other, so every output depends on all of them.
file(GLOB QMTR_DEFAULTS_SOURCES CONFIGURE_DEPENDS ${QMTR_DEFAULTS_SOURCE_DIR}/*.txt)

function(qmtr_assemble_resource source output)
  add_custom_command(OUTPUT ${QMTR_DEFAULTS_BINARY_DIR}/${output}
    COMMAND qmtr_image_assembler ${QMTR_DEFAULTS_SOURCE_DIR}/${source}
            ${QMTR_DEFAULTS_BINARY_DIR}/${output}
            VENDOR_ID=${QMTR_VENDOR_ID} PRODUCT_ID=${QMTR_PRODUCT_ID}
    DEPENDS qmtr_image_assembler ${QMTR_DEFAULTS_SOURCES}
    COMMENT "Assembling ${output} from ${source}"
    VERBATIM)
endfunction()

qmtr_assemble_resource(image1.txt default_image1.bin)
qmtr_assemble_resource(image2_and_3.txt default_image2_and_3.bin)
qmtr_assemble_resource(pc_macro_library.txt pc_macro_library.bin)

# Images 2 and 3 are one file under two names: they are identical by design.
list(APPEND QMTR_RESOURCES
  QMTR725x005AData_Cfg1 ${QMTR_DEFAULTS_BINARY_DIR}/default_image1.bin
  QMTR725x005AData_Cfg2 ${QMTR_DEFAULTS_BINARY_DIR}/default_image2_and_3.bin
  QMTR725x005AData_Cfg3 ${QMTR_DEFAULTS_BINARY_DIR}/default_image2_and_3.bin
  PCMacroData ${QMTR_DEFAULTS_BINARY_DIR}/pc_macro_library.bin)
list(APPEND QMTR_RESOURCE_DEPENDS
  ${QMTR_DEFAULTS_BINARY_DIR}/default_image1.bin
  ${QMTR_DEFAULTS_BINARY_DIR}/default_image2_and_3.bin
  ${QMTR_DEFAULTS_BINARY_DIR}/pc_macro_library.bin)
