# zel_tests: unit, DSP and in-process processor tests.
# zel_host_tests: load the built bundles through JUCE's VST3 hosting, as a host does.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE ZEL_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h)
list(FILTER ZEL_UNIT_TEST_SOURCES EXCLUDE REGEX "/tests/(host|modules)/")

# The artwork generator's table reader is tested here too.
add_executable(zel_tests ${ZEL_UNIT_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tools/artwork-generator/PictureTable.cpp)
target_link_libraries(zel_tests PRIVATE zel_cantora GTest::gtest zel_warnings X11)
target_include_directories(zel_tests PRIVATE ${CMAKE_SOURCE_DIR})
# The layering test reads the source tree.
target_compile_definitions(zel_tests PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Test suites named Windowed* need a display: the test command runs them under Xvfb.
gtest_discover_tests(zel_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-Windowed*"
    PROPERTIES ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")

# zel_module_tests: the module plug-ins in process; a binary of their own, since modules and
# the main plug-in each have their own Service::PresetManager.
file(GLOB ZEL_MODULE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/modules/*.cpp ${CMAKE_SOURCE_DIR}/tests/modules/*.h)
add_executable(zel_module_tests ${ZEL_MODULE_TEST_SOURCES}
    ${CMAKE_SOURCE_DIR}/tests/support/TestSignals.cpp ${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/DisplayErrors.cpp)
target_link_libraries(zel_module_tests PRIVATE ${ZEL_MODULE_LIBRARIES} GTest::gtest zel_warnings X11)
target_include_directories(zel_module_tests PRIVATE ${CMAKE_SOURCE_DIR})
gtest_discover_tests(zel_module_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-Windowed*"
    PROPERTIES ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")

zel_add_juce_library(zel_juce_host
    MODULES juce::juce_audio_processors juce::juce_audio_formats
    DEFINITIONS JUCE_PLUGINHOST_VST3=1)

file(GLOB ZEL_HOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp ${CMAKE_SOURCE_DIR}/tests/host/*.h)
add_executable(zel_host_tests ${ZEL_HOST_TEST_SOURCES}
    ${CMAKE_SOURCE_DIR}/tests/support/TestSignals.cpp ${CMAKE_SOURCE_DIR}/tests/support/DisplayErrors.cpp)
target_link_libraries(zel_host_tests PRIVATE zel_juce_host GTest::gtest zel_warnings X11)
target_include_directories(zel_host_tests PRIVATE ${CMAKE_SOURCE_DIR})
function(zel_bundle_path out target)
    set(${out} "$<TARGET_GENEX_EVAL:${target}_VST3,$<TARGET_PROPERTY:${target}_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>" PARENT_SCOPE)
endfunction()
zel_bundle_path(zel_cantora_bundle ZELCantora)
zel_bundle_path(zel_distortion_module_bundle ZELCantoraDistortionModule)
zel_bundle_path(zel_dynamics_module_bundle ZELCantoraDynamicsModule)
zel_bundle_path(zel_eq_module_bundle ZELCantoraEqModule)
zel_bundle_path(zel_fx_module_bundle ZELCantoraFxModule)
zel_bundle_path(zel_time_module_bundle ZELCantoraTimeModule)
target_compile_definitions(zel_host_tests PRIVATE
    ZEL_CANTORA_BUNDLE="${zel_cantora_bundle}"
    ZEL_DISTORTION_MODULE_BUNDLE="${zel_distortion_module_bundle}"
    ZEL_DYNAMICS_MODULE_BUNDLE="${zel_dynamics_module_bundle}"
    ZEL_EQ_MODULE_BUNDLE="${zel_eq_module_bundle}"
    ZEL_FX_MODULE_BUNDLE="${zel_fx_module_bundle}"
    ZEL_TIME_MODULE_BUNDLE="${zel_time_module_bundle}")
add_dependencies(zel_host_tests ZELCantora_VST3)
# A sanitizer tree runs only the main bundle's race test; the module bundles come with the Release tree.
if(ZEL_SANITIZER STREQUAL "")
    add_dependencies(zel_host_tests ZELCantoraDistortionModule_VST3 ZELCantoraDynamicsModule_VST3
        ZELCantoraEqModule_VST3 ZELCantoraFxModule_VST3 ZELCantoraTimeModule_VST3)
endif()
gtest_discover_tests(zel_host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-Windowed*"
    PROPERTIES ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")
