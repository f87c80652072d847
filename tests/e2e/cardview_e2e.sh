#!/usr/bin/env bash
# The card viewer as a person uses it: started with a card, its rows selected and copied with the
# keys and pasted elsewhere; then a file that is no card opened, and its message read; then a
# save deleted, the deletion undone and made again and saved, a save file imported (and the
# deleted save whose block it took named), and a save exported for a PS3, all with the keys.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cards.sh"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
e2e_begin cardview

readonly VIEWER='PlayStation Memory Card Viewer'
f="$E2E_WORK/cards"
mkdir "$f"
cp "$E2E_SAMPLES/m1.mcd" "$f/m1.mcd"
chmod u+w "$f/m1.mcd"
echo "a shopping list, not a card" >"$f/notes.mcd"
before=$(find "$f" -printf "%p %s %T@ %m\n" | sort | md5sum)

# Where Qt would keep what its file dialog remembers: the viewer remembers nothing.
export XDG_CONFIG_HOME="$E2E_WORK/config"
mkdir "$XDG_CONFIG_HOME"
e2e_start "$E2E_BIN/cardview" "$f/m1.mcd"
win=$(e2e_wait_window "$(e2e_title 'm1.mcd - bleem! / raw card image')")

# copied KEYS...: what the clipboard holds once the keys are pressed.
copied() {
    printf '' | xclip -selection clipboard
    e2e_key "$@"
    local text="" deadline=$((SECONDS + 5))
    while [ -z "$text" ] && [ $SECONDS -lt $deadline ]; do
        sleep 0.1
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
    done
    printf '%s\n' "$text"
}

# Every row, copied: the columns' titles, then 15 lines of 8 columns, the icon left out.
e2e_focus "$win"
text=$(copied ctrl+a ctrl+c)
printf '%s\n' "$text" >"$E2E_ARTIFACTS/copied.txt"
e2e_expect_equal "$(wc -l <<<"$text")" 16 "lines copied"
e2e_expect_equal "$(awk -F'\t' '{ print NF }' <<<"$text" | sort -u)" 8 "columns of each line"
e2e_expect_equal "$(sed -n 1p <<<"$text")" \
    "$(printf 'Title\tProduct code\tRegion\tIdentifier\tBlocks\tState\tComment\tFile name')" \
    "the titles' line"
e2e_expect_equal "$(sed -n 2p <<<"$text")" \
    "$(printf 'おーちゃんのお絵かきロジック\tSLPS-00093\tJapan\t\t1\tin use\t\tBISLPS-00093')" \
    "the first row"
e2e_expect_equal "$(sed -n 8p <<<"$text" | cut -f6)" "block 2 of 3 of slot 6" "slot 7's state"
e2e_expect_equal "$(grep -c $'\tin use\t' <<<"$text")" 10 "saves in use"
e2e_expect_equal "$(sed -n 16p <<<"$text" | cut -f6)" "free" "slot 15's state"

# A file that is no card: the message names it and says why; the card stays shown.
e2e_key ctrl+o
dialog=$(e2e_wait_window '^Open a memory card$')
e2e_file_dialog "$dialog" "$f/notes.mcd" retry
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
message=$(e2e_message_text "$box")
e2e_expect_equal "$(sed -n 1,2p <<<"$message")" "$VIEWER
$f/notes.mcd" "the message's title and file"
grep -q '^not a card file (28 bytes; ' <<<"$(sed -n 3p <<<"$message")" ||
    e2e_fail "the message does not say why: $message"
e2e_key Return
e2e_wait_gone "$box"
[ -n "$(e2e_windows "$(e2e_title 'm1.mcd - bleem! / raw card image')")" ] ||
    e2e_fail "the card shown before is no longer shown"
e2e_expect_equal "$(find "$f" -printf "%p %s %T@ %m\n" | sort | md5sum)" "$before" "the cards folder"

readonly TITLE='m1.mcd - bleem! / raw card image' CHANGED='m1.mcd* - bleem! / raw card image'
# slot_state SLOT: the state the window shows of the slot, as its row is copied.
slot_state() {
    copied ctrl+a ctrl+c | sed -n "$(($1 + 1))p" | cut -f6
}

# Delete: the second row chosen with the arrow key, then the Delete key; the title's asterisk
# says the card differs from its file, and Ctrl+Z takes the deletion back.
e2e_focus "$win"
e2e_key ctrl+Home Down Delete
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
e2e_expect_equal "$(slot_state 2)" "deleted" "slot 2 once deleted"
e2e_key ctrl+z
e2e_wait_window "$(e2e_title "$TITLE")" >/dev/null
e2e_expect_equal "$(slot_state 2)" "in use" "slot 2 once the deletion is undone"
e2e_same_bytes "$f/m1.mcd" "$E2E_SAMPLES/m1.mcd" "the card before Save"

# Redone and saved: the card's file holds the deletion, and the asterisk is gone.
e2e_key ctrl+shift+z
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
e2e_key ctrl+s
e2e_wait_window "$(e2e_title "$TITLE")" >/dev/null
"$E2E_BIN/cardconv" info "$f/m1.mcd" >"$E2E_ARTIFACTS/saved.txt"
grep -q '^   2  deleted  ' "$E2E_ARTIFACTS/saved.txt" || e2e_fail "slot 2 is not deleted in the file"

# Import: a raw save of two blocks takes the one free block and then the deleted save's, which
# the message names as removed.
cp "$E2E_SAMPLES/BASLUS-00958GS2-7" "$f/"
e2e_key ctrl+i
dialog=$(e2e_wait_window '^Import saves or cards$')
e2e_file_dialog "$dialog" "$f/BASLUS-00958GS2-7" retry
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
e2e_expect_equal "$(e2e_message_text "$box")" "$VIEWER
$f/m1.mcd
slot 2: the deleted save BASLUS-00603-DASH00 removed: the save imported took a block of it" \
    "the import's message"
e2e_key Return
e2e_wait_gone "$box"
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
e2e_focus "$win"
text=$(copied ctrl+a ctrl+c)
e2e_expect_equal "$(sed -n 16p <<<"$text" | cut -f1,8)" \
    "$(printf 'SUIKODEN2-(7) LV60  32:54:42\tBASLUS-00958GS2-7')" "the save imported"
e2e_expect_equal "$(sed -n 3p <<<"$text" | cut -f6)" "block 2 of 2 of slot 15" "slot 2's state"
e2e_key ctrl+s
e2e_wait_window "$(e2e_title "$TITLE")" >/dev/null

# Export: the last row chosen, Ctrl+E, and a name typed with .psv for a PS3.
mkdir "$f/out"
e2e_key ctrl+Home
xdotool key --clearmodifiers --delay 30 --repeat 14 Down
sleep 0.3
e2e_expect_equal "$(copied ctrl+c | sed -n 2p | cut -f1)" "SUIKODEN2-(7) LV60  32:54:42" \
    "the row chosen"
e2e_key ctrl+e
dialog=$(e2e_wait_window '^Export the save$')
e2e_file_dialog "$dialog" "$f/out/suikoden.psv"
question=$(e2e_wait_window '^Export the save$' "$dialog")
e2e_focus "$question"
e2e_key alt+y
e2e_wait_file "$f/out/suikoden.psv"
# A .psv whose signature did not verify would be imported with a warning.
"$E2E_BIN/cardconv" import "$E2E_WORK/check.mcd" "$f/out/suikoden.psv" \
    >"$E2E_ARTIFACTS/check.txt" 2>&1 || e2e_fail "the export does not import: $(cat "$E2E_ARTIFACTS/check.txt")"
e2e_expect_equal "$(head -n1 "$E2E_ARTIFACTS/check.txt")" \
    "$f/out/suikoden.psv -> $E2E_WORK/check.mcd: slot 1 (BASLUS-00958GS2-7)" "the save exported"

e2e_focus "$win"
e2e_key ctrl+q
e2e_wait_exit "$E2E_PID"
[ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || e2e_fail "settings were kept: $(ls -A "$XDG_CONFIG_HOME")"
