# zel_dsp: the pitch engine and the section signal processing (no GUI code).
# zel_core: the main processor, parameters, state and presets.
# zel_gui: looks, widgets and editors.
# The processor creates its editor and the editors use the processor, so zel_core and
# zel_gui depend on each other; CMake repeats mutually dependent static libraries on
# the link line.
function(zel_collect_sources out_var)
    set(files)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
        list(APPEND files ${found})
    endforeach()
    set(${out_var} ${files} PARENT_SCOPE)
endfunction()

function(zel_add_code_library target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC zel_juce PRIVATE zel_warnings)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        CXX_VISIBILITY_PRESET hidden)
endfunction()

zel_collect_sources(ZEL_DSP_SOURCES pitch dsp)
zel_add_code_library(zel_dsp ${ZEL_DSP_SOURCES})
target_link_libraries(zel_dsp PUBLIC zel_dsp_assets)

zel_collect_sources(ZEL_CORE_SOURCES core)
list(FILTER ZEL_CORE_SOURCES EXCLUDE REGEX "/core/entry/")
zel_add_code_library(zel_core ${ZEL_CORE_SOURCES})

zel_collect_sources(ZEL_GUI_SOURCES gui)
zel_add_code_library(zel_gui ${ZEL_GUI_SOURCES})

target_link_libraries(zel_core PUBLIC zel_dsp zel_gui)
target_link_libraries(zel_gui PUBLIC zel_core)
