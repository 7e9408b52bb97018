#!/usr/bin/env bash
# Writes the manual page of one of the programs from its own --help and
# --version, so the page cannot drift from the program:
#   make_man.sh PROGRAM SUMMARY OUT.1
# For dmrcps-cli a COMMANDS section holds every command's own help (commands
# with commands of their own, such as "contacts", are followed down).
set -euo pipefail
prog=$1 summary=$2 out=$3
name=$(basename "$prog")
include=$(mktemp)
trap 'rm -f "$include"' EXIT

subcommands() {
    "$prog" "$@" --help | awk '
        /^[A-Za-z].*:$/ { on = ($0 == "Subcommands:"); next }
        on && /^  [^ ]/ { print $1 }'
}

describe() {
    local sub
    for sub in $(subcommands "$@"); do
        printf '.SS "%s"\n.nf\n' "$name $* $sub" | sed 's/  */ /g'
        "$prog" "$@" "$sub" --help | sed -e 's/\\/\\e/g' -e 's/^\./\\\&./'
        printf '.fi\n'
        describe "$@" "$sub"
    done
}

{
    if [ -n "$(subcommands)" ]; then
        printf '[COMMANDS]\n'
        describe
    fi
    printf '[FILES]\n'
    printf '.TP\n.I ../share/dmrcps/Data/\n'
    printf 'The data folder beside an installed program: setting.txt (window title, radio models and\n'
    printf 'their frequency bands) and the language files *.lng.\n'
    printf '.TP\n.I ~/.config/dmrcps/setting.txt\n'
    printf 'The user'"'"'s copy of the settings when the data folder is not writable.\n'
} > "$include"

help2man --no-info --name="$summary" --include="$include" \
    --version-string="$("$prog" --version | sed 's/^[^0-9]*//' | head -n 1)" \
    --output="$out" "$prog"
