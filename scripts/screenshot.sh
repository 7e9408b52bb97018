#!/usr/bin/env bash
# Starts the desktop application under a virtual X server with a new data
# file, opens the radio information view and saves a picture of the main
# window (menus, toolbar, tree, status bar clock):
#
#   scripts/screenshot.sh [OUT.png]          default: build/screenshot.png
#
# DMRCPS_BUILD=DIR uses an existing build folder instead of build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshot.png}")

if [ -n "${DMRCPS_BUILD:-}" ]; then
    build=$(realpath "$DMRCPS_BUILD")
else
    "$root/scripts/setup.sh"
    build="$root/build/release"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DDMRCPS_TESTS=OFF -DDMRCPS_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target dmrcps dmrcps-cli dmrcps_data >/dev/null

# A private copy of the data folder and configuration: the run writes its
# settings there, not into the build or the user's home.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/bin/Data" "$work/Data"
"$build/bin/dmrcps-cli" --data-dir "$work/Data" new "$work/radio.data" >/dev/null

mkdir -p "$(dirname "$out")"
XDG_CONFIG_HOME="$work/config" HOME="$work" \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/dmrcps" --data-dir "$work/Data" --open-view 1 --screenshot "$out" \
    "$work/radio.data"
echo "$out"
