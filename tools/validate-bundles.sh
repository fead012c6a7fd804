#!/usr/bin/env bash
# Checks every VST3 bundle under a build tree with the two public validators next to the
# project (../shared/tools): pluginval at strictness 10 with random seeds, headless and a
# few with the editor open under Xvfb, and Steinberg's validator with its extensive set.
# A seed that fails, crashes or times out twice fails the script.
#
# usage: tools/validate-bundles.sh [--seeds N] [--editor-seeds N] [BUILD_DIR]
#        (defaults: 20 headless seeds, 4 with the editor, BUILD_DIR build)
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=20
editor_seeds=4
build_dir=build
while [ $# -gt 0 ]; do
    case "$1" in
        --seeds) seeds=$2; shift 2 ;;
        --editor-seeds) editor_seeds=$2; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) build_dir=$1; shift ;;
    esac
done
for count in "$seeds" "$editor_seeds"; do
    if ! [[ "$count" =~ ^[0-9]+$ ]]; then
        echo "seed counts must be whole numbers" >&2
        exit 2
    fi
done

tools=$(cd ../shared/tools 2> /dev/null && pwd) || { echo "../shared/tools not found" >&2; exit 1; }
pluginval="$tools/pluginval"
validator="$tools/vst3-validator"
for tool in "$pluginval" "$validator"; do
    [ -x "$tool" ] || { echo "$tool is missing" >&2; exit 1; }
done

mapfile -t bundles < <(find "$build_dir" -type d -name '*.vst3' -prune | sort)
if [ ${#bundles[@]} -eq 0 ]; then
    echo "no VST3 bundle under $build_dir" >&2
    exit 1
fi

# The plug-ins keep presets under the user's documents folder: the validators run in a
# home of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"

# pluginval's own limit per test is 30 s; on a loaded machine its "Fuzz parameters" can pass
# that without hanging. Each test gets 120 s, each whole run 300 s.
pluginval_test_ms=120000
pluginval_seconds=300
validator_seconds=900
jobs=$(nproc)
jobs=$(( jobs > 4 ? 4 : jobs ))

# One pluginval attempt; its exit code, its log in $2.
attempt_pluginval() {
    local bundle=$1 log=$2 seed=$3 mode=$4
    if [ "$mode" = editor ]; then
        # Runs side by side look for a free display from bases of their own, so two never
        # pick the same one.
        timeout -k 10 "$pluginval_seconds" xvfb-run -a -n "$((100 + 20 * ${slot:-0}))" -s "-screen 0 1600x1000x24" \
            "$pluginval" --strictness-level 10 --timeout-ms "$pluginval_test_ms" --random-seed "$seed" --validate "$bundle" > "$log" 2>&1
    else
        timeout -k 10 "$pluginval_seconds" \
            "$pluginval" --strictness-level 10 --skip-gui-tests --timeout-ms "$pluginval_test_ms" --random-seed "$seed" \
            --validate "$bundle" > "$log" 2>&1
    fi
}

# One pluginval run; prints one line and keeps the log of a failed run. pluginval's own
# JUCE 7.0.5 host side now and then aborts in its message-manager lock with the plug-in idle,
# so a failed seed is run once more: it fails only when the same seed fails twice, and the
# first attempt's log is printed either way.
run_pluginval() {
    local bundle=$1 seed=$2 mode=$3 log rc
    log="$work/pluginval-$mode-$seed-$(basename "$bundle" .vst3 | tr ' ' _).log"
    attempt_pluginval "$bundle" "$log" "$seed" "$mode" && rc=0 || rc=$?
    if [ "$rc" -eq 0 ]; then
        echo "pass pluginval $mode seed $seed: $bundle"
        rm -f "$log"
        return
    fi
    echo "first attempt failed, pluginval $mode seed $seed (exit $rc): $bundle"
    grep -E '^!!!|FAILED|Segmentation|Abort' "$log" | head -20 || true
    tail -5 "$log"
    attempt_pluginval "$bundle" "$log.again" "$seed" "$mode" && rc=0 || rc=$?
    if [ "$rc" -eq 0 ]; then
        echo "pass pluginval $mode seed $seed on its second attempt: $bundle"
    else
        echo "FAIL pluginval $mode seed $seed (exit $rc, twice): $bundle"
        grep -E '^!!!|FAILED|Segmentation|Abort' "$log.again" | head -20 || true
        tail -5 "$log.again"
    fi
}
export -f attempt_pluginval run_pluginval
export work pluginval pluginval_seconds pluginval_test_ms

# Steinberg's validator checks every bundle at once in the background while pluginval's runs,
# headless and with the editor, for all bundles share one pool of jobs.
validator_pids=()
for i in "${!bundles[@]}"; do
    timeout -k 10 "$validator_seconds" "$validator" -e "${bundles[$i]}" > "$work/validator-$i.log" 2>&1 &
    validator_pids+=($!)
done
for i in "${!bundles[@]}"; do
    for ((k = 0; k < seeds; ++k)); do printf '%s\0%s\0%s\0' "$i" "$(( (RANDOM << 15) | RANDOM ))" headless; done
    for ((k = 0; k < editor_seeds; ++k)); do printf '%s\0%s\0%s\0' "$i" "$(( (RANDOM << 15) | RANDOM ))" editor; done
done > "$work/runs"
export bundle_list
bundle_list=$(printf '%s\n' "${bundles[@]}")
# shellcheck disable=SC2016
xargs -0 -n 3 -P "$jobs" --process-slot-var=slot \
    bash -c 'bundle=$(sed -n "$(($1 + 1))p" <<< "$bundle_list"); run_pluginval "$bundle" "$2" "$3" > "$work/result-$1-$2-$3"' _ \
    < "$work/runs"

failures=0
for i in "${!bundles[@]}"; do
    bundle=${bundles[$i]}
    echo "Validating $bundle"
    cat "$work"/result-"$i"-* > "$work/results"
    cat "$work/results"
    failed=$(grep -c '^FAIL pluginval' "$work/results" || true)
    failures=$(( failures + failed ))
    echo "pluginval: $(( seeds + editor_seeds - failed )) of $(( seeds + editor_seeds )) runs passed"

    if wait "${validator_pids[$i]}"; then
        grep -E '^Result:' "$work/validator-$i.log" || true
        echo "pass vst3-validator -e: $bundle"
    else
        echo "FAIL vst3-validator -e (exit $?): $bundle"
        grep -E 'ERROR|Result:' "$work/validator-$i.log" | head -20 || true
        failures=$(( failures + 1 ))
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures validation run(s) failed"
    exit 1
fi
echo "Every bundle passed both validators"
