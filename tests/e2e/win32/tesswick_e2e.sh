#!/usr/bin/env bash
# tesswick of the Windows front end: Convert proposes the .mcd name beside the source in the Save
# dialog and writes the card there; a file of the wrong format gives "File is in a wrong format."
# and no dialog; cancelling the browse dialog empties the path box.
source "$(dirname "$0")/lib.sh"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
w32_begin win32_tesswick

readonly CAPTION='Virtual Game Station to Bleem!'
readonly TXT_SOURCE=1002 BTN_SOURCE=1003

folder="$E2E_WORK/cards"
mkdir "$folder"
{ vgs_header; cat "$E2E_SAMPLES/m1.mcd"; } >"$folder/game.mem"
head -c 5000 /dev/urandom >"$folder/bad.mem"

w32_start "$E2E_BIN/tesswick.exe"
win=$(e2e_wait_window "$(e2e_title "$CAPTION")")

# replace_path TEXT: puts TEXT into the path box, as typed. Just after a file dialog closes, wine
# may not yet give the window the keyboard: then the keys are lost, and typed again.
replace_path() {
    local attempt
    for attempt in 1 2 3; do
        e2e_focus "$win"
        w32_click_control "$win" tesswick.exe "$CAPTION" $TXT_SOURCE
        e2e_key ctrl+a
        e2e_key BackSpace
        e2e_type "$1"
        [ "$(w32_control tesswick.exe "$CAPTION" $TXT_SOURCE)" != "$1" ] || return 0
        sleep 1
    done
    e2e_fail "the path box does not take $1"
}

# The Save dialog proposes game.mcd in the source's folder; saving creates it after asking.
replace_path "$(w32_path "$folder")\\game.mem"
e2e_key Return
dialog=$(e2e_wait_window '^Save Bleem Memory Card$')
sleep 0.5
w32_list tesswick.exe >"$E2E_ARTIFACTS/save-dialog.txt"
awk -F'\t' '$1 == "window" { inside = ($4 == "Save Bleem Memory Card") }
    inside && $1 == "control" && $2 == "Edit" && $5 == "game.mcd" { found = 1 }
    END { exit !found }' "$E2E_ARTIFACTS/save-dialog.txt" ||
    e2e_fail "the Save dialog does not propose game.mcd"
e2e_focus "$dialog"
e2e_key Return
# The file does not exist yet: Windows asks whether to create it (Yes is the default); wine's
# dialog does not ask.
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -e "$folder/game.mcd" ]; do
    [ $SECONDS -lt $deadline ] || e2e_fail "no file $folder/game.mcd"
    for question in $(e2e_windows '^Save Bleem Memory Card$'); do
        if [ "$question" != "$dialog" ]; then
            e2e_focus "$question"
            e2e_key Return
        fi
    done
    sleep 0.2
done
sleep 0.3
e2e_same_bytes "$folder/game.mcd" "$E2E_SAMPLES/m1.mcd" "tesswick's output"
[ -z "$(w32_message tesswick.exe "$CAPTION")" ] || e2e_fail "a message after a conversion"

# A file of the wrong format: the message, no Save dialog, nothing written.
replace_path "$(w32_path "$folder")\\bad.mem"
e2e_key Return
e2e_expect_equal "$(w32_wait_message tesswick.exe "$CAPTION")" "$CAPTION
File is in a wrong format." "wrong-format message"
[ -z "$(e2e_windows '^Save Bleem Memory Card$')" ] || e2e_fail "a Save dialog for a bad file"
box=$(e2e_wait_window "$(e2e_title "$CAPTION")" "$win")
e2e_focus "$box"
e2e_key Return
e2e_wait_gone "$box"
[ ! -e "$folder/bad.mcd" ] || e2e_fail "tesswick wrote a bad card"

# Cancelling the browse dialog empties the path box, which held a path.
w32_click_control "$win" tesswick.exe "$CAPTION" $BTN_SOURCE
browse=$(e2e_wait_window '^Select a memory card$')
e2e_focus "$browse"
e2e_key Escape
e2e_wait_gone "$browse"
e2e_expect_equal "$(w32_control tesswick.exe "$CAPTION" $TXT_SOURCE)" "" "path box after a cancel"
