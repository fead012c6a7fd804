# The module plug-ins: the shared module frame, and per module its section code as a library
# and its bundle. Modules differ only in the arguments below.
zel_collect_sources(ZEL_MODULE_FRAME_SOURCES modules/frame)
zel_add_code_library(zel_module_frame SOURCES ${ZEL_MODULE_FRAME_SOURCES} LINKS zel_params zel_frame zel_views)

set(ZEL_MODULE_LIBRARIES)
function(zel_add_module target)
    cmake_parse_arguments(ARG "" "FOLDER;PRODUCT_NAME;PLUGIN_CODE;ENTRY" "CATEGORIES" ${ARGN})
    zel_collect_sources(sources modules/${ARG_FOLDER})
    set(entry ${CMAKE_SOURCE_DIR}/modules/${ARG_FOLDER}/${ARG_ENTRY})
    list(REMOVE_ITEM sources ${entry})
    zel_add_code_library(zel_module_${ARG_FOLDER} SOURCES ${sources} LINKS zel_module_frame)
    zel_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        CATEGORIES ${ARG_CATEGORIES}
        SOURCES ${entry}
        LIBRARIES zel_module_${ARG_FOLDER})
    set(ZEL_MODULE_LIBRARIES ${ZEL_MODULE_LIBRARIES} zel_module_${ARG_FOLDER} PARENT_SCOPE)
endfunction()

zel_add_module(ZELCantoraDistortionModule
    FOLDER distortion
    PRODUCT_NAME "ZEL Cantora Distortion Module"
    PLUGIN_CODE DCan
    CATEGORIES Fx Distortion
    ENTRY DistortionModuleEntry.cpp)

zel_add_module(ZELCantoraEqModule
    FOLDER eq
    PRODUCT_NAME "ZEL Cantora EQ Module"
    PLUGIN_CODE ECan
    CATEGORIES Fx EQ
    ENTRY EqModuleEntry.cpp)

zel_add_module(ZELCantoraFxModule
    FOLDER fx
    PRODUCT_NAME "ZEL Cantora FX Module"
    PLUGIN_CODE Cafx
    CATEGORIES Fx Modulation Pitch Shift
    ENTRY FxModuleEntry.cpp)

zel_add_module(ZELCantoraDynamicsModule
    FOLDER dynamics
    PRODUCT_NAME "ZEL Cantora Dynamics Module"
    PLUGIN_CODE CCan
    CATEGORIES Fx Dynamics
    ENTRY DynamicsModuleEntry.cpp)

zel_add_module(ZELCantoraTimeModule
    FOLDER time
    PRODUCT_NAME "ZEL Cantora Time Module"
    PLUGIN_CODE Rdca
    CATEGORIES Fx Reverb Delay
    ENTRY TimeModuleEntry.cpp)
