#!/usr/bin/env bash
# tools/check-windows-installer.sh SETUP ZIP CARD: installs the Windows setup program silently
# into a fresh wine prefix, as a user without administrator rights would, and fails unless it put
# every file of the zip into one folder under the user's own programs folder, the Start menu
# links, the viewer's file type and its card extensions, and an uninstaller; unless the installed
# viewer starts with CARD (a bleem! card) and shows it, on a private X server; and unless a
# silent uninstall then leaves no file and no registry key of ours.
set -euo pipefail
setup=$(realpath "$1")
zip=$(realpath "$2")
card=$(realpath "$3")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/memcard-setup.XXXXXX")
# No Mono or Gecko, and no menu builder: wine's would copy the Start menu links into this
# machine's own menus.
export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
xvfb=""
finish() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT
# A private X server for the prefix's whole life: wine's desktop comes up with the prefix, on the
# display it is given then, and no window may open on the machine's own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ ! -s "$scratch/display" ] || break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$scratch/display")"
source "$(dirname "$0")/wine-prefix.sh"
memcard_wine_prefix "$scratch/wineboot.log"

status=0
fail() {
    echo "setup program: $*" >&2
    status=1
}
# reg_has KEY [VALUE]: the key (and the value's data, when given) is in the registry.
reg_has() {
    local out
    out=$(wine reg query "$1" 2>/dev/null | tr -d '\r') || return 1
    [ $# -lt 2 ] || grep -qF -- "$2" <<<"$out"
}
# The user's registry as text, without wine's own bookkeeping (when it last wrote a key, and the
# keys under Software\Wine, where it keeps the system parameters a window program changes), and
# without the two keys every Windows has (wine makes them when they are first written to).
user_registry() {
    wine reg export 'HKCU\Software' "$scratch/hkcu.reg" /y >/dev/null 2>&1 || true
    iconv -f UTF-16 -t UTF-8 "$scratch/hkcu.reg" | tr -d '\r' |
        awk '/^\[/ { wine = index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 } !wine' |
        grep -v -e '^#time=' -e '^$' |
        grep -vFx -e '[HKEY_CURRENT_USER\Software\Classes]' \
            -e '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall]' | sort
}

user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home="$WINEPREFIX/drive_c/users/$user"
folder="$home/AppData/Local/Programs/Quillane"
start_menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillane"
classes='HKCU\Software\Classes'
user_registry >"$scratch/before.txt"

wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install exited with $?"

unzip -q "$zip" -d "$scratch/zip"
zipped=$(find "$scratch/zip" -mindepth 1 -maxdepth 1 -type d)
while read -r file; do
    [ -f "$folder/$file" ] || fail "not installed: $file"
done < <(cd "$zipped" && find . -type f | sed 's|^\./||')
[ -f "$folder/Uninstall.exe" ] || fail "no uninstaller in $folder"
for link in "Quillane.lnk" "PlayStation Memory Card Viewer.lnk"; do
    [ -f "$start_menu/$link" ] || fail "no Start menu link $link"
done
reg_has "$classes\\Quillane.CardFile\\shell\\open\\command" 'cardview.exe" "%1"' ||
    fail "the viewer's file type does not open cards with cardview.exe"
for extension in .mcd .mcr .gme .mem .vmp; do
    reg_has "$classes\\$extension" 'Quillane.CardFile' ||
        fail "$extension is not opened with the viewer"
    reg_has "$classes\\$extension\\OpenWithProgids" 'Quillane.CardFile' ||
        fail "$extension does not offer the viewer"
done
reg_has 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillane' 'Uninstall.exe' ||
    fail "no uninstall entry for the user"

# The installed viewer, started as Explorer starts it for a card, shows the card by its title.
mkdir "$scratch/cards"
cp "$card" "$scratch/cards/card.mcd"
wine "$folder/cardview.exe" "Z:${scratch//\//\\}\\cards\\card.mcd" </dev/null >/dev/null 2>&1 &
viewer=$!
shown=""
for _ in $(seq 150); do
    shown=$(xdotool search --onlyvisible --name '^card\.mcd - bleem! / raw card image$' 2>/dev/null |
        head -n1 || true)
    [ -z "$shown" ] || break
    sleep 0.2
done
if [ -n "$shown" ]; then
    xdotool windowfocus --sync "$shown" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+q
else
    fail "the installed viewer does not show card.mcd"
fi
for _ in $(seq 100); do
    kill -0 "$viewer" 2>/dev/null || break
    sleep 0.1
done
kill "$viewer" 2>/dev/null && fail "the installed viewer does not end with Ctrl+Q"
wait "$viewer" 2>/dev/null || true

wine "$folder/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall exited with $?"
# The uninstaller goes on from a copy of itself, and removes the folder last.
for _ in $(seq 120); do
    [ -e "$folder" ] || break
    sleep 0.5
done
[ ! -e "$folder" ] || fail "files left behind: $(cd "$folder" && find . | tr '\n' ' ')"
[ ! -e "$start_menu" ] || fail "Start menu folder left behind"
user_registry >"$scratch/after.txt"
if ! diff -u "$scratch/before.txt" "$scratch/after.txt" >"$scratch/registry.diff"; then
    fail "registry left changed:"
    grep '^[-+]' "$scratch/registry.diff" | grep -v '^+++\|^---' | head -20 >&2
fi
[ $status -eq 0 ] &&
    echo "$(basename "$setup"): installs for the user, links, associates, shows a card, uninstalls cleanly"
exit $status
