#!/usr/bin/env bash
# Starts the desktop application under a virtual X server with a new data
# file, opens an editor window (the radio information view unless told) and
# saves a picture of the main window (menus, toolbar, tree, status bar clock):
#
#   scripts/screenshot.sh [OUT.png [VIEW [SCREEN]]]
#
# OUT.png defaults to build/screenshot.png, VIEW (a view kind number: 1 radio
# information, 2 channel list, 3 channel edit, ...) to 1. With SCREEN (e.g.
# 1280x800) the screen has that size and both windows are maximised, to check
# that a form fits it: scripts/screenshot.sh /tmp/edit.png 3 1280x800
#
# DMRCPS_BUILD=DIR uses an existing build folder instead of build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshot.png}")
view="${2:-1}"
screen="${3:-}"
maximise=()
if [ -n "$screen" ]; then
    maximise=(--maximise)
else
    screen=1280x1024
fi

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
    xvfb-run -a -s "-screen 0 ${screen}x24" \
    "$build/bin/dmrcps" --data-dir "$work/Data" --open-view "$view" "${maximise[@]}" \
    --screenshot "$out" "$work/radio.data"
echo "$out"
