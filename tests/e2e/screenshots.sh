#!/usr/bin/env bash
# Makes docs/screenshots/: each of the seven windows as it first appears, the selector waiting for
# a target, a converter with the message of a finished batch, and the card viewer showing a card
# at 1x and 2x, started without a card, and editing one (its File and Edit menus). Runs under its
# own X server.
# Usage: tests/e2e/screenshots.sh BIN_FOLDER SAMPLES_FOLDER OUTPUT_FOLDER
E2E_BIN=$(cd "$1" && pwd)
E2E_SAMPLES=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
# Room for the card viewer at twice the size.
E2E_SCREEN=2560x1600x24
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cards.sh"
e2e_begin screenshots

# A margin of the root colour around a window: the selector's outline shows against it.
readonly MARGIN=12

# shot FILE ID...: the smallest part of the screen that shows all the windows, with the margin.
shot() {
    e2e_shot "$out/$1" "$MARGIN" "${@:2}"
}

programs=(
    "pelmark|Virtual Game Station to DexDrive [Batch Conversion]"
    "dunsore|Bleem! to DexDrive [Batch Conversion]"
    "hobrast|DexDrive to Virtual Game Station [Batch Conversion]"
    "vintrel|DexDrive to bleem! [Batch Conversion]"
    "morcade|Bleem! to Virtual Game Station [Batch Conversion]"
    "tesswick|Virtual Game Station to Bleem!"
)
for entry in "${programs[@]}"; do
    program=${entry%%|*}
    caption=${entry#*|}
    e2e_start "$E2E_BIN/$program"
    win=$(e2e_wait_window "$(e2e_title "$caption")")
    sleep 0.5
    shot "$program.png" "$win"
    if [ "$program" = dunsore ]; then
        cards="$E2E_WORK/cards"
        mkdir "$cards"
        cp "$E2E_SAMPLES/m1.mcd" "$E2E_SAMPLES/blank.mcd" "$E2E_SAMPLES/MemoryCard2-1.mcd" "$cards/"
        e2e_focus "$win"
        e2e_type "$cards/m1.mcd"
        e2e_key Return
        box=$(e2e_wait_window "$(e2e_title "$caption")" "$win")
        sleep 0.5
        # The window and its message box together, the box moved below the window as a user
        # would drag it, so that the status line shows.
        e2e_origin "$win"
        xdotool windowmove --sync "$box" "$X" "$((Y + 130))"
        sleep 0.3
        shot dunsore-after-batch.png "$win" "$box"
        e2e_focus "$box"
        e2e_key Return
    fi
    kill "$E2E_PID"
    e2e_wait_exit "$E2E_PID"
done

e2e_start "$E2E_BIN/quillane"
win=$(e2e_wait_window '^Quillane$')
sleep 0.5
shot quillane.png "$win"
e2e_click "$win" 155 40
sleep 0.3
shot quillane-awaiting-target.png "$win"
# The card viewer with a card of Japanese saves, at the screen's size and at twice it.
for scale in 1 2; do
    QT_SCALE_FACTOR=$scale e2e_start "$E2E_BIN/cardview" "$E2E_SAMPLES/m1.mcd"
    win=$(e2e_wait_window "$(e2e_title 'm1.mcd - bleem! / raw card image')")
    sleep 0.8
    shot "cardview$([ $scale -eq 1 ] || echo "@${scale}x").png" "$win"
    kill "$E2E_PID"
    e2e_wait_exit "$E2E_PID"
done
# Started as a desktop menu starts it, without a card.
e2e_start "$E2E_BIN/cardview"
win=$(e2e_wait_window "$(e2e_title 'PlayStation Memory Card Viewer')")
sleep 0.8
shot cardview-empty.png "$win"
# The reader dialog, as File > Read Card from Reader... opens it (no reader is asked before Read).
e2e_focus "$win"
e2e_key alt+f
sleep 0.3
e2e_key d
dialog=$(e2e_wait_window "$(e2e_title 'Read Card from Reader')")
sleep 0.5
shot cardview-reader-dialog.png "$dialog"
e2e_key Escape
e2e_wait_gone "$dialog"
kill "$E2E_PID"
e2e_wait_exit "$E2E_PID"
# Editing a copy of the card: its File menu, then a save deleted and the Edit menu that undoes it.
cards="$E2E_WORK/edit"
mkdir "$cards"
cp "$E2E_SAMPLES/m1.mcd" "$cards/m1.mcd"
chmod u+w "$cards/m1.mcd"
e2e_start "$E2E_BIN/cardview" "$cards/m1.mcd"
win=$(e2e_wait_window "$(e2e_title 'm1.mcd - bleem! / raw card image')")
sleep 0.8
e2e_focus "$win"
e2e_key ctrl+Home Down
e2e_key alt+f
sleep 0.5
shot cardview-file-menu.png "$win"
e2e_key Escape
e2e_key Delete
e2e_wait_window "$(e2e_title 'm1.mcd* - bleem! / raw card image')" >/dev/null
e2e_key alt+e
sleep 0.5
shot cardview-edit-menu.png "$win"
e2e_key Escape
kill "$E2E_PID"
e2e_wait_exit "$E2E_PID"
echo "screenshots in $out"
