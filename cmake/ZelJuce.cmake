# Modal loops are permitted so tests can run the message loop between blocks.
# The JUCE modules are compiled once into a static library that every plug-in, test and
# bench target links. The host tests need VST3 hosting, which changes the module build,
# so they get a second module library of their own.
set(ZEL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# The framework's unity sources are the heaviest compiles (about 2 GB each, about 3.5 GB
# under a sanitizer, against about 0.5 GB for one of ours): they share a job pool sized by
# the machine's memory, so a parallel build at one job per core never runs out of it.
cmake_host_system_information(RESULT ZEL_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
if(ZEL_SANITIZER STREQUAL "")
    set(zel_framework_job_mb 3072)
else()
    set(zel_framework_job_mb 5120)
endif()
math(EXPR ZEL_FRAMEWORK_JOBS "${ZEL_MEMORY_MB} / ${zel_framework_job_mb}")
if(ZEL_FRAMEWORK_JOBS LESS 1)
    set(ZEL_FRAMEWORK_JOBS 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS zel_framework=${ZEL_FRAMEWORK_JOBS})

function(zel_add_juce_library target)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS;MODULES" ${ARGN})
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE ${ARG_MODULES}
                juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PUBLIC  juce::juce_recommended_config_flags)
    target_compile_definitions(${target}
        PUBLIC ${ZEL_JUCE_DEFINITIONS} ${ARG_DEFINITIONS}
        INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    set_target_properties(${target} PROPERTIES
        JOB_POOL_COMPILE zel_framework
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    # The framework is built with AddressSanitizer only: the undefined-behaviour checks are
    # for our own code, and on the framework's unity sources they cost most of the build.
    if(ZEL_SANITIZER STREQUAL "address")
        target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
endfunction()

zel_add_juce_library(zel_juce
    MODULES juce::juce_audio_utils juce::juce_dsp)
