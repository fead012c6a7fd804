# Every product is made by this one function; products differ only in their arguments.
function(zel_add_plugin target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE" "CATEGORIES;SOURCES;LIBRARIES" ${ARGN})
    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        COMPANY_NAME "ZEL"
        VERSION ${PROJECT_VERSION}
        PLUGIN_MANUFACTURER_CODE Zels
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        FORMATS VST3
        VST3_CATEGORIES ${ARG_CATEGORIES}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD ${ZEL_COPY_PLUGINS})
    target_sources(${target} PRIVATE ${ARG_SOURCES})
    # The plug-in client's sources are framework compiles too.
    set_target_properties(${target} ${target}_VST3 PROPERTIES JOB_POOL_COMPILE zel_framework)
    target_link_libraries(${target} PRIVATE zel_warnings PUBLIC ${ARG_LIBRARIES})

    # The bundle is copied at install time into the user's VST3 folder, read from HOME then.
    set(bundle "$<TARGET_GENEX_EVAL:${target}_VST3,$<TARGET_PROPERTY:${target}_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    install(CODE "file(INSTALL DESTINATION \"\$ENV{HOME}/.vst3\" TYPE DIRECTORY FILES \"${bundle}\" USE_SOURCE_PERMISSIONS)"
        COMPONENT vst3)
endfunction()
