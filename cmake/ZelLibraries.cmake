# Code libraries in floors; each links only the floors below it:
#   zel_juce (JUCE modules, ZelJuce.cmake)
#   zel_common   identifiers and small shared types (core/ids, order, queues, slots)
#   zel_dsp      section processing and the pitch engine (dsp/, pitch/)
#   zel_params   parameter groups, pushes and lists (core/params), no processor
#   zel_frame    helpers the processors share: the control-thread guard, dry-path delay, meters, state reading,
#                preset paths, platform folders
#   zel_gui_kit  looks and widgets (gui/kit), nothing of any processor
#   zel_views    section view bodies on a view context and the settings popups (gui/views), nothing of any processor
#   zel_cantora  the main plug-in's own code: processor, its state and presets, editor
#   zel_module_frame and zel_module_<name> (ZelModules.cmake): the module plug-ins' frame and sections
function(zel_collect_sources out_var)
    set(files)
    foreach(entry ${ARGN})
        if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${entry})
            file(GLOB_RECURSE found CONFIGURE_DEPENDS
                ${CMAKE_SOURCE_DIR}/${entry}/*.cpp ${CMAKE_SOURCE_DIR}/${entry}/*.h)
        else()
            file(GLOB found CONFIGURE_DEPENDS
                ${CMAKE_SOURCE_DIR}/${entry}.cpp ${CMAKE_SOURCE_DIR}/${entry}.h)
        endif()
        list(APPEND files ${found})
    endforeach()
    set(${out_var} ${files} PARENT_SCOPE)
endfunction()

function(zel_add_code_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC zel_juce ${ARG_LINKS} PRIVATE zel_warnings)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        CXX_VISIBILITY_PRESET hidden)
endfunction()

zel_collect_sources(ZEL_COMMON_SOURCES
    core/ids core/Fifo core/SectionId core/SectionOrder core/ProcessingSlot core/DSP_Choice)
zel_add_code_library(zel_common SOURCES ${ZEL_COMMON_SOURCES})

zel_collect_sources(ZEL_DSP_SOURCES dsp pitch)
zel_add_code_library(zel_dsp SOURCES ${ZEL_DSP_SOURCES} LINKS zel_common zel_dsp_assets)
# The audio code is optimised across its files in Release (its per-sample calls cross them).
set_property(TARGET zel_dsp PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE TRUE)

zel_collect_sources(ZEL_PARAMS_SOURCES core/params)
zel_add_code_library(zel_params SOURCES ${ZEL_PARAMS_SOURCES} LINKS zel_dsp)

zel_collect_sources(ZEL_FRAME_SOURCES
    core/frame core/DryPathDelay core/MeterLevels core/state/StateReader core/preset/PresetPaths core/platform)
zel_add_code_library(zel_frame SOURCES ${ZEL_FRAME_SOURCES} LINKS zel_common)

zel_collect_sources(ZEL_GUI_KIT_SOURCES gui/kit)
zel_add_code_library(zel_gui_kit SOURCES ${ZEL_GUI_KIT_SOURCES} LINKS zel_font_assets zel_editor_assets)
# The kit checks font data with FreeType before the framework parses it (gui/kit/KitFont.cpp).
if(TARGET juce::pkgconfig_juce_graphics_LINUX_DEPS)
    target_link_libraries(zel_gui_kit PRIVATE juce::pkgconfig_juce_graphics_LINUX_DEPS)
endif()

zel_collect_sources(ZEL_VIEWS_SOURCES gui/views)
zel_add_code_library(zel_views SOURCES ${ZEL_VIEWS_SOURCES} LINKS zel_gui_kit zel_dsp)
target_compile_definitions(zel_views PRIVATE ZEL_VERSION_STRING="${PROJECT_VERSION}")

zel_collect_sources(ZEL_CANTORA_SOURCES
    core/processor core/state core/preset gui/editor)
list(REMOVE_ITEM ZEL_CANTORA_SOURCES ${ZEL_FRAME_SOURCES})
list(REMOVE_DUPLICATES ZEL_CANTORA_SOURCES)
zel_add_code_library(zel_cantora SOURCES ${ZEL_CANTORA_SOURCES} LINKS zel_params zel_frame zel_views)
