#!/usr/bin/env bash
# The Debian package as a user gets it: built with cpack, unpacked into a scratch root, its files
# where a desktop looks for them, and the installed selector starting the installed converters.
# Usage: installed_e2e.sh BUILD_FOLDER
build=$(cd "$1" && pwd)
E2E_BIN="$build/bin"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
source "$(dirname "$0")/lib.sh"
e2e_begin installed
(cd "$build" && cpack -G DEB -B "$E2E_WORK/package" >"$E2E_ARTIFACTS/cpack.log" 2>&1) ||
    e2e_fail "cpack failed (see cpack.log)"
deb=$(ls "$E2E_WORK"/package/*.deb)
dpkg-deb --info "$deb" >"$E2E_ARTIFACTS/info.txt"
depends=$(dpkg-deb --field "$deb" Depends)
# libssl3: cardconv signs and checks .vmp files with its libcrypto. fonts-noto-cjk (or another
# Japanese font): the card viewer's Japanese titles.
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libssl3 qt6-qpa-plugins fonts-noto-cjk; do
    grep -q "$library" <<<"$depends" || e2e_fail "the package does not depend on $library: $depends"
done

root="$E2E_WORK/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin"
for program in quillane pelmark dunsore hobrast vintrel morcade tesswick cardconv cardview; do
    [ -x "$bin/$program" ] || e2e_fail "no installed $program"
done
for file in share/applications/org.example.brannoc.quillane.desktop \
    share/metainfo/org.example.brannoc.quillane.metainfo.xml \
    share/icons/hicolor/48x48/apps/org.example.brannoc.player.png \
    share/icons/hicolor/256x256/apps/org.example.brannoc.dexdrive.png \
    share/man/man1/cardconv.1.gz share/man/man1/quillane.1.gz \
    share/bash-completion/completions/cardconv \
    share/applications/org.example.brannoc.cardview.desktop \
    share/metainfo/org.example.brannoc.cardview.metainfo.xml \
    share/mime/packages/org.example.brannoc.cardview.xml \
    share/icons/hicolor/48x48/apps/org.example.brannoc.cardview.png \
    share/man/man1/cardview.1.gz; do
    [ -f "$root/usr/$file" ] || e2e_fail "no installed $file"
done

# The viewer's entry offers it for each card type the installed MIME package defines.
mime_types=$(grep -o 'mime-type type="[^"]*"' "$root/usr/share/mime/packages/org.example.brannoc.cardview.xml" |
    cut -d'"' -f2 | sort)
[ "$(wc -l <<<"$mime_types")" -eq 4 ] || e2e_fail "the MIME package defines: $mime_types"
entry_types=$(sed -n 's/^MimeType=//p' "$root/usr/share/applications/org.example.brannoc.cardview.desktop" |
    tr ';' '\n' | grep . | sort)
e2e_expect_equal "$entry_types" "$mime_types" "the card types the viewer's entry declares"

# The installed viewer shows a card.
e2e_start "$bin/cardview" "$E2E_SAMPLES/blank.mcd"
viewer=$(e2e_wait_window "$(e2e_title 'blank.mcd - bleem! / raw card image')")
kill "$(xdotool getwindowpid "$viewer")"
"$bin/cardconv" --version >/dev/null || e2e_fail "the installed cardconv does not run"

# The installed selector finds the installed converters beside it.
e2e_start "$bin/quillane"
win=$(e2e_wait_window '^Quillane$')
e2e_click "$win" 45 199   # Virtual Game Station
e2e_click "$win" 268 199  # DexDrive
converter=$(e2e_wait_window "$(e2e_title 'Virtual Game Station to DexDrive [Batch Conversion]')")
pid=$(xdotool getwindowpid "$converter")
e2e_expect_equal "$(readlink -f "/proc/$pid/exe")" "$(readlink -f "$bin/pelmark")" \
    "the program the selector started"
kill "$pid"
