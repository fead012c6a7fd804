# Embedded data as binary-data targets. The impulse responses are written by our own
# generator in tools/ at build time.
function(zel_add_asset_library target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "SOURCES" ${ARGN})
    juce_add_binary_data(${target} NAMESPACE ${ARG_NAMESPACE} HEADER_NAME ${ARG_HEADER}
        SOURCES ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()

# Impulse responses: nine reverb responses and three cabinet responses, synthesised by
# our own generator (tools/impulse-generator) into the build tree and embedded in the
# processing library as zel_dsp_assets (namespace ZelDspAssets, header ZelDspAssets.h).
file(GLOB ZEL_IMPULSE_GENERATOR_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tools/impulse-generator/*.cpp ${CMAKE_SOURCE_DIR}/tools/impulse-generator/*.h)
add_executable(zel_impulse_generator ${ZEL_IMPULSE_GENERATOR_SOURCES})
target_compile_features(zel_impulse_generator PRIVATE cxx_std_17)
target_link_libraries(zel_impulse_generator PRIVATE zel_warnings)

set(ZEL_IMPULSE_DIR ${CMAKE_BINARY_DIR}/generated/impulses)
set(ZEL_IMPULSE_FILES)
foreach(name reverb_impulse_1 reverb_impulse_2 reverb_impulse_3 reverb_impulse_4 reverb_impulse_5
             reverb_impulse_6 reverb_impulse_7 reverb_impulse_8 reverb_impulse_9
             cabinet_1 cabinet_2 cabinet_3)
    list(APPEND ZEL_IMPULSE_FILES ${ZEL_IMPULSE_DIR}/${name}.wav)
endforeach()

# juce_add_binary_data checks at configure time that its files exist: empty stand-ins
# satisfy it, and the generator replaces them before anything embeds them.
file(MAKE_DIRECTORY ${ZEL_IMPULSE_DIR})
foreach(file ${ZEL_IMPULSE_FILES})
    if(NOT EXISTS ${file})
        file(TOUCH ${file})
    endif()
endforeach()

add_custom_command(OUTPUT ${ZEL_IMPULSE_FILES}
    COMMAND zel_impulse_generator ${ZEL_IMPULSE_DIR}
    DEPENDS zel_impulse_generator
    COMMENT "Synthesising the embedded impulse responses"
    VERBATIM)

zel_add_asset_library(zel_dsp_assets NAMESPACE ZelDspAssets HEADER ZelDspAssets.h SOURCES ${ZEL_IMPULSE_FILES})

# JUCE's binary-data step depends only on its file list; make it follow the files too.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_zel_dsp_assets/JuceLibraryCode/BinaryData1.cpp
    DEPENDS ${ZEL_IMPULSE_FILES}
    APPEND)
