# Developer tools built with everything: the snapshot renderer of the editors.
add_executable(zel_snapshot ${CMAKE_SOURCE_DIR}/tools/snapshot/SnapshotMain.cpp
    ${CMAKE_SOURCE_DIR}/tools/snapshot/SectionLooksSheet.cpp
    ${CMAKE_SOURCE_DIR}/tools/snapshot/SectionViewShots.cpp)
target_link_libraries(zel_snapshot PRIVATE zel_cantora zel_warnings)

# The module editors render in a program of their own: the modules and the main plug-in
# each have their own Service::PresetManager and PresetPanel.
add_executable(zel_module_snapshot ${CMAKE_SOURCE_DIR}/tools/snapshot/ModuleSnapshotMain.cpp
    ${CMAKE_SOURCE_DIR}/tools/snapshot/ModuleEditorShots.cpp)
target_link_libraries(zel_module_snapshot PRIVATE ${ZEL_MODULE_LIBRARIES} zel_warnings)
