# Each folder under assets/ becomes one binary-data target. Generated assets (impulse
# responses) are written by the generators in tools/ at build time.
function(zel_add_asset_library target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "SOURCES" ${ARGN})
    juce_add_binary_data(${target} NAMESPACE ${ARG_NAMESPACE} HEADER_NAME ${ARG_HEADER}
        SOURCES ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()
