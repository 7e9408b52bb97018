#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and uses it from there as a user
# would: the programs find their data through ../share/dmrcps/Data, the
# desktop entry and the AppStream metadata validate, the manual pages name
# every command.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
cli=$usr/bin/dmrcps-cli
[ -x "$usr/bin/dmrcps" ] || fail "bin/dmrcps is missing"
[ -d "$usr/share/dmrcps/Data" ] || fail "share/dmrcps/Data is missing"

# The installed programs run with nothing pointing at a data folder.
run() { env -u DMRCPS_DATA HOME="$root/home" XDG_CONFIG_HOME="$root/config" "$@"; }
mkdir -p "$root/home" "$root/run"
chmod 700 "$root/run"
version=$(run "$cli" --version)
[ -n "$version" ] || fail "dmrcps-cli --version printed nothing"
run "$cli" new "$root/radio.data" >/dev/null || fail "dmrcps-cli new failed"
[ "$(stat -c %s "$root/radio.data")" -eq 245760 ] || fail "new wrote a file of the wrong size"
run "$cli" info "$root/radio.data" | grep -q . || fail "dmrcps-cli info printed nothing"
run env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$root/run" "$usr/bin/dmrcps" --version 2>&1 | grep -qF "$version" ||
    fail "dmrcps --version does not print $version"

desktop-file-validate "$usr"/share/applications/*.desktop || fail "the desktop entry is not valid"
appstreamcli validate --no-net --pedantic "$usr"/share/metainfo/*.metainfo.xml >/dev/null ||
    { appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml; fail "the metadata is not valid"; }

for size in 16 22 24 32 48 64 128 256; do
    [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/dmrcps.png" ] || fail "no ${size}px icon"
done
[ -s "$usr/share/icons/hicolor/scalable/apps/dmrcps.svg" ] || fail "no scalable icon"
[ -s "$usr/share/bash-completion/completions/dmrcps-cli" ] || fail "no bash completion"
[ -s "$usr/lib/udev/rules.d/60-dmrcps.rules" ] || fail "no udev rule"

# Every command of the cli's help appears in its manual page.
page=$usr/share/man/man1/dmrcps-cli.1
[ -s "$page" ] && [ -s "$usr/share/man/man1/dmrcps.1" ] || fail "a manual page is missing"
commands=$(run "$cli" --help | awk '/^[A-Za-z].*:$/ { on = ($0 == "Subcommands:"); next } on && /^  [^ ]/ { print $1 }')
[ -n "$commands" ] || fail "no commands in dmrcps-cli --help"
for c in $commands; do
    grep -q "dmrcps-cli $c" "$page" || fail "the manual page lacks the command $c"
done
echo "install check passed: $(echo $commands | wc -w) commands in the manual page"
