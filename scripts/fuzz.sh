#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for SECONDS (default
# 20) over its committed seed corpus (fuzz/corpus/NAME/, plus the shipped
# data files for the readers of those files). Prints executions per second
# and coverage per target; a crash, a hang or a sanitizer report fails the
# run and keeps the input in build/fuzz/findings/. With --replay each target
# only runs its seeds once, without mutating them: the deterministic check CI
# makes, so a crash on the committed corpus fails the build.
#   scripts/fuzz.sh [SECONDS | --replay]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
mode=(-max_total_time="$seconds")
if [ "$seconds" = "--replay" ]; then
    mode=(-runs=0)
fi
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
        sheet_fuzz)
            # The spreadsheets the import tests read, each behind the byte
            # that picks its format.
            i=0
            for f in "$root"/tests/exchange/fixtures/*.{csv,xlsx,ods,xls}; do
                [ -f "$f" ] || continue
                case ${f##*.} in
                    csv) b='\000' ;; xlsx) b='\001' ;; ods) b='\002' ;; xls) b='\003' ;;
                esac
                { printf "$b"; cat "$f"; } >"$corpus/fixture$i"
                i=$((i + 1))
            done ;;
    esac
    log=$build/$name.log
    if ! (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 "$build/bin/$name" "${mode[@]}" \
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
