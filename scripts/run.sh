#!/usr/bin/env bash
# Builds the Release configuration and starts the desktop application with
# the given arguments, for example: scripts/run.sh backup.data
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDMRCPS_TESTS=OFF -DDMRCPS_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target dmrcps dmrcps_data
exec "$root/build/release/bin/dmrcps" "$@"
