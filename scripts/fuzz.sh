#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for SECONDS (default
# 20) over its committed seed corpus (fuzz/corpus/NAME/, plus the shipped
# data files for the readers of those files). Prints executions per second
# and coverage per target; a crash, a hang or a sanitizer report fails the
# run and keeps the input in build/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
"$root/scripts/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$root/build/ccache}"
build=$root/build/fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDMRCPS_FUZZ=ON -DDMRCPS_GUI=OFF -DDMRCPS_TESTS=OFF -DDMRCPS_BENCH=OFF >/dev/null
cmake --build "$build" --target dmrcps_fuzz
findings=$build/findings
mkdir -p "$findings"

status=0
printf '%-22s %12s %10s %8s\n' target runs exec/s cov
for src in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    corpus=$(mktemp -d)
    [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
    case $name in
        lang_fuzz) cp "$root"/Data/*.lng "$corpus/" ;;
        settings_fuzz) cp "$root/Data/setting.txt" "$corpus/" ;;
    esac
    log=$build/$name.log
    if ! (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 "$build/bin/$name" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
        "$corpus") >"$log" 2>&1; then
        echo "fuzz.sh: $name found a fault; the log: $log" >&2
        tail -n 30 "$log" >&2
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    printf '%-22s %12s %10s %8s\n' "$name" "${runs:-?}" "${rate:-?}" "${cov:-?}"
    rm -rf "$corpus"
done
exit $status
