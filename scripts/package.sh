#!/usr/bin/env bash
# Builds the Debian package in build/package/ and checks what it holds:
#   scripts/package.sh        then: sudo apt install ./build/package/dmrcps_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=$root/build/package
export CCACHE_DIR="${CCACHE_DIR:-$root/build/ccache}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDMRCPS_TESTS=OFF -DDMRCPS_BENCH=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/dmrcps_*.deb | head -n 1)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
missing=0
for f in ./usr/bin/dmrcps ./usr/bin/dmrcps-cli \
    ./usr/share/dmrcps/Data/setting.txt ./usr/share/dmrcps/Data/lang_en.lng \
    ./usr/share/dmrcps/Data/lang_cn.lng \
    ./usr/share/applications/org.dmrcps.dmrcps.desktop \
    ./usr/share/metainfo/org.dmrcps.dmrcps.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/dmrcps.svg \
    ./usr/share/icons/hicolor/256x256/apps/dmrcps.png \
    ./usr/share/icons/hicolor/16x16/apps/dmrcps.png \
    ./usr/share/man/man1/dmrcps.1 ./usr/share/man/man1/dmrcps-cli.1 \
    ./usr/share/bash-completion/completions/dmrcps-cli \
    ./usr/lib/udev/rules.d/60-dmrcps.rules; do
    if ! grep -qxF "$f" <<<"$contents"; then
        echo "package.sh: $f is not in the package" >&2
        missing=1
    fi
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libusb-1.0-0; do
    grep -q "$lib" <<<"$depends" || { echo "package.sh: Depends lacks $lib: $depends" >&2; missing=1; }
done
for script in postinst postrm; do
    dpkg-deb -I "$deb" "$script" | grep -q udevadm || { echo "package.sh: $script does not reload udev" >&2; missing=1; }
done
[ $missing -eq 0 ] || exit 1
echo "$deb"
echo "Depends: $depends"
