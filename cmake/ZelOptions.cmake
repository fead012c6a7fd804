option(ZEL_BUILD_TESTS "Build the unit and host tests" ON)
option(ZEL_BUILD_BENCH "Build the bench program" ON)
option(ZEL_COPY_PLUGINS "Copy bundles into ~/.vst3 after every build" OFF)
set(ZEL_SANITIZER "" CACHE STRING "Sanitizer for the whole build: empty, address or thread")
