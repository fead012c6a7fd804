# Embedded data as binary-data targets, one per assets/ folder. The impulse responses and the
# editor's pictures are written by our own generators in tools/ at build time.
function(zel_add_asset_library target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "SOURCES" ${ARGN})
    juce_add_binary_data(${target} NAMESPACE ${ARG_NAMESPACE} HEADER_NAME ${ARG_HEADER}
        SOURCES ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
    # JUCE's binary-data step depends only on its file list; make it follow the files too.
    add_custom_command(
        OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp
        DEPENDS ${ARG_SOURCES}
        APPEND)
endfunction()

# juce_add_binary_data checks at configure time that its files exist: empty stand-ins
# satisfy it, and the generator replaces them before anything embeds them.
function(zel_touch_stand_ins)
    foreach(file ${ARGN})
        get_filename_component(folder ${file} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        if(NOT EXISTS ${file})
            file(TOUCH ${file})
        endif()
    endforeach()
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

zel_touch_stand_ins(${ZEL_IMPULSE_FILES})

add_custom_command(OUTPUT ${ZEL_IMPULSE_FILES}
    COMMAND zel_impulse_generator ${ZEL_IMPULSE_DIR}
    DEPENDS zel_impulse_generator
    COMMENT "Synthesising the embedded impulse responses"
    VERBATIM)

zel_add_asset_library(zel_dsp_assets NAMESPACE ZelDspAssets HEADER ZelDspAssets.h SOURCES ${ZEL_IMPULSE_FILES})

# Typefaces (assets/fonts): Bai Jamjuree and Syncopate from the npm packages that ./setup.sh
# installs into assets/fonts/node_modules, Inter from Debian's fonts-inter. Copied under the
# names the kit knows them by and embedded as zel_font_assets (namespace ZelFontAssets).
set(zel_font_packages ${CMAKE_SOURCE_DIR}/assets/fonts/node_modules/@expo-google-fonts)
set(zel_inter_folder /usr/share/fonts/opentype/inter)
set(ZEL_FONT_DIR ${CMAKE_BINARY_DIR}/generated/fonts)
set(ZEL_FONT_FILES)
foreach(row
    "bai-jamjuree/400Regular/BaiJamjuree_400Regular.ttf>BaiJamjuree-Regular.ttf"
    "bai-jamjuree/700Bold/BaiJamjuree_700Bold.ttf>BaiJamjuree-Bold.ttf"
    "syncopate/700Bold/Syncopate_700Bold.ttf>Syncopate-Bold.ttf"
    "syncopate/400Regular/Syncopate_400Regular.ttf>Syncopate-Regular.ttf"
    "${zel_inter_folder}/Inter-Regular.otf>Inter-Regular.otf"
    "${zel_inter_folder}/Inter-Bold.otf>Inter-Bold.otf"
    "${zel_inter_folder}/Inter-SemiBold.otf>Inter-SemiBold.otf")
    string(REPLACE ">" ";" row "${row}")
    list(GET row 0 source)
    list(GET row 1 name)
    if(NOT IS_ABSOLUTE ${source})
        set(source ${zel_font_packages}/${source})
    endif()
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "Typeface ${source} is missing: run ./setup.sh, which installs the font "
            "packages (Debian fonts-inter; npm ci in assets/fonts).")
    endif()
    configure_file(${source} ${ZEL_FONT_DIR}/${name} COPYONLY)
    list(APPEND ZEL_FONT_FILES ${ZEL_FONT_DIR}/${name})
endforeach()
zel_add_asset_library(zel_font_assets NAMESPACE ZelFontAssets HEADER ZelFontAssets.h SOURCES ${ZEL_FONT_FILES})

# The editor's artwork (assets/editor): SVG sources of ours. The logo, the wordmark and the
# tuning panel's link drawings are embedded as they stand; every row of assets/editor/pictures.txt (source SVG, output PNG,
# width, height) is rasterised at build time by our own generator (tools/artwork-generator).
# Both go into zel_editor_assets (namespace ZelEditorAssets).
set(zel_editor_sources ${CMAKE_SOURCE_DIR}/assets/editor)
set(zel_picture_table ${zel_editor_sources}/pictures.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zel_picture_table})

file(GLOB ZEL_ARTWORK_GENERATOR_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tools/artwork-generator/*.cpp ${CMAKE_SOURCE_DIR}/tools/artwork-generator/*.h)
add_executable(zel_artwork_generator ${ZEL_ARTWORK_GENERATOR_SOURCES})
target_link_libraries(zel_artwork_generator PRIVATE zel_juce zel_warnings)

set(ZEL_PICTURE_DIR ${CMAKE_BINARY_DIR}/generated/editor)
set(ZEL_PICTURE_FILES)
set(zel_picture_sources)
file(STRINGS ${zel_picture_table} zel_picture_rows REGEX "^[ \t]*[^# \t]")
foreach(row ${zel_picture_rows})
    string(REGEX MATCHALL "[^ \t]+" fields "${row}")
    list(LENGTH fields count)
    if(NOT count EQUAL 4)
        message(FATAL_ERROR "pictures.txt: a row needs source, output, width and height: ${row}")
    endif()
    list(GET fields 0 source)
    list(GET fields 1 output)
    list(APPEND zel_picture_sources ${zel_editor_sources}/${source})
    list(APPEND ZEL_PICTURE_FILES ${ZEL_PICTURE_DIR}/${output})
endforeach()
zel_touch_stand_ins(${ZEL_PICTURE_FILES})

add_custom_command(OUTPUT ${ZEL_PICTURE_FILES}
    COMMAND zel_artwork_generator ${zel_picture_table} ${zel_editor_sources} ${ZEL_PICTURE_DIR}
    DEPENDS zel_artwork_generator ${zel_picture_table} ${zel_picture_sources}
    COMMENT "Rasterising the editor's pictures"
    VERBATIM)

# The looks' vector drawings (assets/editor/vectors) are embedded as SVG text too.
file(GLOB zel_editor_vectors CONFIGURE_DEPENDS ${zel_editor_sources}/vectors/*.svg)
zel_add_asset_library(zel_editor_assets NAMESPACE ZelEditorAssets HEADER ZelEditorAssets.h
    SOURCES ${ZEL_PICTURE_FILES} ${zel_editor_sources}/logo.svg ${zel_editor_sources}/wordmark.svg
        ${zel_editor_vectors}
        ${zel_editor_sources}/tuning/link-light.svg ${zel_editor_sources}/tuning/link-dark.svg
        ${zel_editor_sources}/tuning/link-connector-left.svg ${zel_editor_sources}/tuning/link-connector-right.svg)
