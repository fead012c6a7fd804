# Developer tools built with everything: the snapshot renderer of the editors.
add_executable(zel_snapshot ${CMAKE_SOURCE_DIR}/tools/snapshot/SnapshotMain.cpp
    ${CMAKE_SOURCE_DIR}/tools/snapshot/SectionLooksSheet.cpp
    ${CMAKE_SOURCE_DIR}/tools/snapshot/SectionViewShots.cpp)
target_link_libraries(zel_snapshot PRIVATE zel_cantora zel_warnings)
