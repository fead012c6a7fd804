#!/usr/bin/env bash
# Builds what is out of date and runs every test: the Release tests through ctest, then every
# unit test again under AddressSanitizer (with UndefinedBehaviorSanitizer) and the threaded
# tests under ThreadSanitizer, each in its own build tree.
set -euo pipefail
cd "$(dirname "$0")"

# Configured every time, so a tree left with other options is brought back to these.
configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DZEL_BUILD_TESTS=ON "$@" > /dev/null
}

configure build -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"

# Tests that run threads against each other carry Stress, Torn or Concurrent in their names.
threaded_tests='*Stress*:*Torn*:*Concurrent*'
for sanitizer in address thread; do
    dir="build-$sanitizer"
    configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZER=$sanitizer -DZEL_BUILD_BENCH=OFF
    cmake --build "$dir" --target zel_tests
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "Unit tests under AddressSanitizer"
HOME="$home" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    build-address/zel_tests --gtest_brief=1
echo "Threaded tests under ThreadSanitizer"
HOME="$home" TSAN_OPTIONS=halt_on_error=1 build-thread/zel_tests --gtest_brief=1 --gtest_filter="$threaded_tests"
