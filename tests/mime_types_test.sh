#!/usr/bin/env bash
# The card types of the MIME package as a desktop sees them once it is installed: each known by its
# content under a name that says nothing, and by its extension whatever it holds.
# Usage: mime_types_test.sh MIME_PACKAGE SAMPLES_FOLDER
set -euo pipefail
package=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages" "$work/files"
cp "$package" "$work/mime/packages/"
# Refuses a package it cannot read.
update-mime-database "$work/mime" >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; exit 1; }
if grep -qi -E 'warning|error' "$work/update.log"; then
    cat "$work/update.log" >&2
    exit 1
fi

f=$work/files
cp "$samples/m1.mcd" "$f/raw.bin"
{ printf 'VgsM\x01\0\0\0\x01\0\0\0\x01\0\0\0\0\x02'; head -c 46 /dev/zero; cat "$samples/m1.mcd"; } >"$f/vgs.bin"
cp "$samples/castlevania-symphony-of-the-night.1782.gme" "$f/dexdrive.bin"
cp "$samples/suikoden-2.psp-signature.vmp" "$f/psp.bin"
for extension in mcd mcr srm mem gme vmp MCD; do
    echo "no card" >"$f/named.$extension"
done

type_of() {
    XDG_DATA_DIRS="$work" XDG_DATA_HOME="$work/home" gio info -a standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p'
}

failed=0
expect() {
    local actual
    actual=$(type_of "$f/$1")
    if [ "$actual" != "$2" ]; then
        echo "FAIL: $1 is $actual, expected $2" >&2
        failed=1
    fi
}
expect raw.bin application/x-playstation-memory-card
expect vgs.bin application/x-vgs-memory-card
expect dexdrive.bin application/x-dexdrive-memory-card
expect psp.bin application/x-psp-memory-card
expect named.mcd application/x-playstation-memory-card
expect named.MCD application/x-playstation-memory-card
expect named.mcr application/x-playstation-memory-card
expect named.srm application/x-playstation-memory-card
expect named.mem application/x-vgs-memory-card
expect named.gme application/x-dexdrive-memory-card
expect named.vmp application/x-psp-memory-card
[ $failed -eq 0 ] && echo "every card type recognised"
exit $failed
