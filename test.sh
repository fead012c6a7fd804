#!/usr/bin/env bash
# Builds what is out of date and runs every test: the Release tests through ctest, then every
# unit test again under AddressSanitizer (with UndefinedBehaviorSanitizer) and the threaded
# tests under ThreadSanitizer, each in its own build tree, where the bundle is built with the
# same sanitizer and the host race test loads it; last, both validators on every bundle of
# the Release tree (tools/validate-bundles.sh).
set -euo pipefail
cd "$(dirname "$0")"

# Configured every time, so a tree left with other options is brought back to these.
configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DZEL_BUILD_TESTS=ON "$@" > /dev/null
}

configure build -DCMAKE_BUILD_TYPE=Release
# The framework's heavy compiles share a job pool sized by memory (cmake/ZelJuce.cmake).
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
# Test suites that need a display (a real window, menu or modal) are named Windowed*.
window_tests='Windowed*'
echo "Window tests under Xvfb"
HOME="$(mktemp -d)" xvfb-run -a build/zel_tests --gtest_brief=1 --gtest_filter="$window_tests"
HOME="$(mktemp -d)" xvfb-run -a build/zel_host_tests --gtest_brief=1 --gtest_filter="$window_tests"
HOME="$(mktemp -d)" xvfb-run -a build/zel_module_tests --gtest_brief=1 --gtest_filter="$window_tests"

# Tests that run threads against each other carry Stress, Torn or Concurrent in their names.
threaded_tests='*Stress*:*Torn*:*Concurrent*'
host_race_tests='ConcurrentHost.*'
for sanitizer in address thread; do
    dir="build-$sanitizer"
    configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZER=$sanitizer -DZEL_BUILD_BENCH=OFF
    targets="zel_tests zel_host_tests"
    if [ "$sanitizer" = address ]; then targets="$targets zel_module_tests"; fi
    # shellcheck disable=SC2086
    cmake --build "$dir" --target $targets
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
asan_options=detect_leaks=1:abort_on_error=1
ubsan_options=halt_on_error=1:print_stacktrace=1
tsan_options="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/support/thread-sanitizer.supp"
# Runs a test binary (with its environment, through env) in a number of shards, a few side by
# side, each in a home folder of its own, and prints their output in order; fails when a shard
# fails. More shards than jobs keep the jobs busy to the end when some tests are long.
run_sharded() {
    local shards=$1 width=$2
    shift 2
    local logs status=0 i
    logs=$(mktemp -d)
    for ((i = 0; i < shards; ++i)); do
        while [ "$(jobs -rp | wc -l)" -ge "$width" ]; do wait -n || true; done
        (
            if HOME="$(mktemp -d -p "$home")" GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$@" > "$logs/$i.log" 2>&1
            then echo 0; else echo $?; fi > "$logs/$i.rc"
        ) &
    done
    wait
    for ((i = 0; i < shards; ++i)); do
        cat "$logs/$i.log"
        [ "$(cat "$logs/$i.rc" 2> /dev/null)" = 0 ] || status=1
    done
    rm -rf "$logs"
    return $status
}
# Half the cores, at most four: the sanitized tests are heavy on memory.
jobs=$(($(nproc) / 2))
if [ "$jobs" -gt 4 ]; then jobs=4; fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi

echo "Unit tests under AddressSanitizer, $((4 * jobs)) shards, $jobs at a time"
run_sharded $((4 * jobs)) "$jobs" env ASAN_OPTIONS=$asan_options UBSAN_OPTIONS=$ubsan_options build-address/zel_tests \
    --gtest_brief=1 --gtest_filter="-$window_tests"
echo "Module tests under AddressSanitizer"
HOME="$home" ASAN_OPTIONS=$asan_options UBSAN_OPTIONS=$ubsan_options build-address/zel_module_tests --gtest_brief=1 \
    --gtest_filter="-$window_tests"
echo "Host race test under AddressSanitizer, the bundle built with it"
HOME="$home" ASAN_OPTIONS=$asan_options UBSAN_OPTIONS=$ubsan_options \
    build-address/zel_host_tests --gtest_brief=1 --gtest_filter="$host_race_tests"
echo "Threaded tests under ThreadSanitizer"
HOME="$home" TSAN_OPTIONS=halt_on_error=1 build-thread/zel_tests --gtest_brief=1 --gtest_filter="$threaded_tests"
echo "Host race test under ThreadSanitizer, the bundle built with it"
HOME="$home" TSAN_OPTIONS=$tsan_options build-thread/zel_host_tests --gtest_brief=1 --gtest_filter="$host_race_tests"

echo "Validators on every bundle"
tools/validate-bundles.sh build
