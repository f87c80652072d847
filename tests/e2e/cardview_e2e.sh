#!/usr/bin/env bash
# The card viewer as a person uses it: started with a card, its rows selected and copied with the
# keys and pasted elsewhere; then a file that is no card opened, and its message read.
source "$(dirname "$0")/lib.sh"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
e2e_begin cardview

readonly VIEWER='PlayStation Memory Card Viewer'
f="$E2E_WORK/cards"
mkdir "$f"
cp "$E2E_SAMPLES/m1.mcd" "$f/m1.mcd"
echo "a shopping list, not a card" >"$f/notes.mcd"
before=$(find "$f" -printf "%p %s %T@ %m\n" | sort | md5sum)

# Where Qt would keep what its file dialog remembers: the viewer remembers nothing.
export XDG_CONFIG_HOME="$E2E_WORK/config"
mkdir "$XDG_CONFIG_HOME"
e2e_start "$E2E_BIN/cardview" "$f/m1.mcd"
win=$(e2e_wait_window "$(e2e_title 'm1.mcd - bleem! / raw card image')")

# Every row, copied: 15 lines of 8 columns, the icon left out.
e2e_focus "$win"
printf '' | xclip -selection clipboard
e2e_key ctrl+a
e2e_key ctrl+c
text=""
deadline=$((SECONDS + 5))
while [ -z "$text" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
    text=$(xclip -selection clipboard -o 2>/dev/null || true)
done
printf '%s\n' "$text" >"$E2E_ARTIFACTS/copied.txt"
e2e_expect_equal "$(wc -l <<<"$text")" 15 "lines copied"
e2e_expect_equal "$(awk -F'\t' '{ print NF }' <<<"$text" | sort -u)" 8 "columns of each line"
e2e_expect_equal "$(sed -n 1p <<<"$text")" \
    "$(printf 'おーちゃんのお絵かきロジック\tSLPS-00093\tJapan\t\t1\tin use\t\tBISLPS-00093')" \
    "the first row"
e2e_expect_equal "$(sed -n 7p <<<"$text" | cut -f6)" "block 2 of 3 of slot 6" "slot 7's state"
e2e_expect_equal "$(grep -c $'\tin use\t' <<<"$text")" 10 "saves in use"
e2e_expect_equal "$(sed -n 15p <<<"$text" | cut -f6)" "free" "slot 15's state"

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

e2e_focus "$win"
e2e_key ctrl+q
e2e_wait_exit "$E2E_PID"
[ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || e2e_fail "settings were kept: $(ls -A "$XDG_CONFIG_HOME")"
