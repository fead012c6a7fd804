# The bench program times the sections and the chain and prints real-time factors.
# It is not a test: run build/zel_bench by hand.
file(GLOB_RECURSE ZEL_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/*.h)
add_executable(zel_bench ${ZEL_BENCH_SOURCES})
target_link_libraries(zel_bench PRIVATE zel_cantora zel_warnings)
target_include_directories(zel_bench PRIVATE ${CMAKE_SOURCE_DIR})
