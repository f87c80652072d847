#!/usr/bin/env bash
# Makes the Windows front end's screenshots in docs/screenshots/ under wine: the selector, dunsore
# as it opens and with the message of a finished batch, and the card viewer showing m1.mcd and
# its reader dialog. Runs under its own X server and wine prefix.
# Usage: tests/e2e/win32/screenshots.sh BIN_FOLDER WINDOW_LIST_EXE SAMPLES_FOLDER OUTPUT_FOLDER
E2E_BIN=$(cd "$1" && pwd)
E2E_WINDOW_LIST=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
E2E_SAMPLES=$(cd "$3" && pwd)
mkdir -p "$4"
out=$(cd "$4" && pwd)
source "$(dirname "$0")/lib.sh"
w32_begin win32_screenshots

readonly MARGIN=12  # of the root colour, against which the selector's outline shows

# shot FILE ID...: the smallest part of the screen that shows all the windows, with the margin.
shot() {
    e2e_shot "$out/$1" "$MARGIN" "${@:2}"
}

w32_start "$E2E_BIN/quillane.exe"
win=$(e2e_wait_window '^Quillane$')
sleep 0.5
shot windows-quillane.png "$win"
kill "$E2E_PID"
e2e_wait_exit "$E2E_PID"

caption='Bleem! to DexDrive [Batch Conversion]'
cards="$E2E_WORK/cards"
mkdir "$cards"
cp "$E2E_SAMPLES/m1.mcd" "$E2E_SAMPLES/blank.mcd" "$E2E_SAMPLES/MemoryCard2-1.mcd" "$cards/"
w32_start "$E2E_BIN/dunsore.exe"
win=$(e2e_wait_window "$(e2e_title "$caption")")
sleep 0.5
shot windows-dunsore.png "$win"
e2e_focus "$win"
e2e_type "$(w32_path "$cards")\\m1.mcd"
e2e_key Return
w32_wait_message dunsore.exe "$caption" >/dev/null
box=$(e2e_wait_window "$(e2e_title "$caption")" "$win")
sleep 0.5
shot windows-dunsore-after-batch.png "$win" "$box"

w32_start "$E2E_BIN/cardview.exe" "$(w32_path "$cards")\\m1.mcd"
win=$(e2e_wait_window "$(e2e_title 'm1.mcd - bleem! / raw card image')")
# The pointer away from the rows, whose tips it would show.
xdotool mousemove 0 0
sleep 0.5
shot windows-cardview.png "$win"

# File > Read Card from Reader..., over the card.
e2e_focus "$win"
e2e_key alt+f
e2e_key d
dialog=$(e2e_wait_window "$(e2e_title 'Read Card from Reader')")
sleep 0.5
shot windows-cardview-reader-dialog.png "$win" "$dialog"
