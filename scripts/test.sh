#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests; then builds
# the test programs (core and windows) again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs those. Any failure or sanitizer report
# fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$root/build/ccache}"
export QT_QPA_PLATFORM=offscreen

echo "== build and test"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/test" -j "$jobs"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

echo "== core and window tests with AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DDMRCPS_SANITIZE=ON -DDMRCPS_GUI=ON -DDMRCPS_BENCH=OFF >/dev/null
# The test programs only: the packaging (manual pages, install tree) was
# checked above.
cmake --build "$root/build/sanitize" -j "$jobs" --target dmrcps_test_programs
ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs" -E '^install$'
