#!/usr/bin/env bash
# cardconv's bash completion as bash-completion runs it: commands, options, the formats that the
# cardconv under test names in its help, and file names.
# Usage: completion_test.sh COMPLETION_SCRIPT CARDCONV
set -euo pipefail
script=$1
cardconv=$2
source /usr/share/bash-completion/bash_completion
source "$script"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/save.gme" "$dir/save.vmp"
mkdir "$dir/cards"

# completions WORD...: what completing the last word offers, sorted, on one line.
completions() {
    COMP_WORDS=("$cardconv" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _cardconv
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

failed=0
expect() {
    local got
    got=$(completions "${@:2}")
    if [ "$got" != "$1" ]; then
        echo "completing [${*:2}]: expected [$1], got [$got]" >&2
        failed=1
    fi
}

expect "check convert" c
expect "delete" del
expect "ps1 psv psx" export --as ps
expect "mcs" export --as=mcs
expect "-- --help --output --replace -o" import -
expect "-- --as --directory --help" export --
expect "$dir/cards" export -d "$dir/c"
expect "1 10 11 12 13 14 15" delete "$dir/save.gme" 1
expect "$dir/save.gme $dir/save.vmp" restore "$dir/sa"
expect "$dir/save.gme $dir/save.vmp" import "$dir/save.gme" "$dir/sa"
expect "device-read device-write" dev
# A reader's port is a serial device or tcp:, never a file of the folder.
expect "tcp:" device-read --port t
expect "tcp:" device-write --port=tc
expect "" device-read --port "$dir/sa"
expect "vgs vmp" convert --to v
expect "dexdrive" convert --from=d
expect "mcd mcr mem" batch --from bleem --to m
expect "--json" info --j
expect "-- --force --from --help --output --to" convert --from mcd --
expect "--force" batch --to mcd --fo
expect "$dir/save.gme $dir/save.vmp" convert --to mcd "$dir/sa"
expect "$dir/cards" batch --to mcd "$dir/c"
expect "dexdrive" device-read --reader d
expect "memcarduino" device-write --reader=m
expect "1 2" device-read --reader ps1cardlink --slot ""
expect "-- --force --help --port --reader --slot" device-write --reader dexdrive --
expect "$dir/save.gme" device-read --reader dexdrive --port /dev/ttyUSB0 -o "$dir/save.g"
exit $failed
