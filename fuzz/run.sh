#!/usr/bin/env bash
# Makes each fuzz target's seeds and runs it on its corpus.
#   fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
# Without targets runs every *_fuzz program of BUILD_DIR/fuzz, up to eight at
# a time (FUZZ_JOBS sets another number).
# A target's fuzz/<target>.dict, when there is one, is its dictionary.
# The corpus grows in BUILD_DIR/fuzz/corpus/<target>; a finding leaves its
# input in BUILD_DIR/fuzz/findings/ and makes the script fail.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
bin=$(cd "$build/fuzz" && pwd)
src=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ $# -eq 0 ]; then
    set -- $(cd "$bin" && ls *_fuzz | sed 's/_fuzz$//')
fi
mkdir -p "$bin/findings" "$bin/logs"

run_one() {
    local name=$1 seconds=$2 bin=$3 src=$4
    local corpus="$bin/corpus/$name" log="$bin/logs/$name.log" dict=()
    [ -f "$src/$name.dict" ] && dict=(-dict="$src/$name.dict")
    mkdir -p "$corpus"
    KESPA_FUZZ_SEEDS="$corpus" "$bin/${name}_fuzz" >"$log" 2>&1
    # A run that takes more than ten seconds is a hang: it fails at once.
    # The peak search fits its regions with Eigen, which the sanitizers slow
    # about sixty times (a spectrum of noise that takes 0.4 s takes 25 s
    # there): it gets ninety, which still catches a search that never ends.
    local limit=10
    [ "$name" = peak_search ] && limit=90
    if "$bin/${name}_fuzz" -max_total_time="$seconds" -timeout="$limit" -print_final_stats=1 "${dict[@]}" \
           -artifact_prefix="$bin/findings/$name-" "$corpus" >>"$log" 2>&1; then
        echo "$name: no finding ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
    else
        echo "$name: FINDING (see $log)"
        grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -8 | sed 's/^/    /'
        return 1
    fi
}
export -f run_one

status=0
printf '%s\n' "$@" | xargs -P "${FUZZ_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$bin" "$src" || status=1
exit $status
