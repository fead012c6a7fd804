# The bench program times the sections and the chain and prints real-time factors.
# It is not a test: run build/zel_bench by hand.
file(GLOB_RECURSE ZEL_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/*.h)
list(FILTER ZEL_BENCH_SOURCES EXCLUDE REGEX "/bench/modules/")
add_executable(zel_bench ${ZEL_BENCH_SOURCES})
target_link_libraries(zel_bench PRIVATE zel_cantora zel_warnings)
target_include_directories(zel_bench PRIVATE ${CMAKE_SOURCE_DIR})

# The module processors: a program of their own (each product has its own preset service).
file(GLOB ZEL_MODULE_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/modules/*.cpp)
add_executable(zel_module_bench ${ZEL_MODULE_BENCH_SOURCES}
    ${CMAKE_SOURCE_DIR}/bench/BenchMain.cpp ${CMAKE_SOURCE_DIR}/bench/BenchRegistry.cpp)
target_link_libraries(zel_module_bench PRIVATE ${ZEL_MODULE_LIBRARIES} zel_warnings)
target_include_directories(zel_module_bench PRIVATE ${CMAKE_SOURCE_DIR})
