#!/usr/bin/env bash
# cardview.exe as a person uses it: started with a card, its rows selected and copied with the keys
# hold every save's file name, title and comment as cardconv reads them; Save As writes each other
# format byte for byte as cardconv converts, and asks before it replaces a file whose name the
# chosen entry's extension made; a second card opened through the Open dialog; a damaged slot's
# problem in its tip and under Card > Problems; a file that is no card gives a message naming it,
# and the card shown stays. Then the edits, each saved with Ctrl+S and compared byte for byte with
# cardconv's same edit of the same card: Delete (the directory frame says deleted, its checksum
# holds), Undo, Import of a save file (and its refusal the second time), Export of a save and of
# two into a folder; and the question before a card with changes not saved is closed, or the
# session ends.
source "$(dirname "$0")/lib.sh"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
w32_begin win32_cardview

readonly VIEWER='PlayStation Memory Card Viewer'
f="$E2E_WORK/cards"
out="$E2E_WORK/out"
mkdir "$f" "$out"
cp "$E2E_SAMPLES/m1.mcd" "$E2E_SAMPLES/gran-turismo.26537-output.gme" "$f/"
echo "a shopping list, not a card" >"$f/notes.mcd"
# Slot 1's directory frame with its checksum (its last byte) changed.
cp "$f/m1.mcd" "$f/damaged.mcd"
checksum=$(od -An -tu1 -j255 -N1 "$f/damaged.mcd" | tr -d ' ')
printf "\\x$(printf %02x $((checksum ^ 0xFF)))" |
    dd of="$f/damaged.mcd" bs=1 seek=255 conv=notrunc status=none
before=$(find "$f" -printf "%p %s %T@ %m\n" | sort | md5sum)

cardconv() {
    wine "$E2E_BIN/cardconv.exe" "$@" </dev/null 2>>"$E2E_ARTIFACTS/cardconv.log" | tr -d '\r'
}

# open_card PATH TITLE: opens a card through File > Open; the window's title becomes TITLE.
open_card() {
    e2e_focus "$win"
    e2e_key ctrl+o
    local dialog
    dialog=$(e2e_wait_window '^Open a memory card$')
    e2e_file_dialog "$dialog" "$(w32_path "$1")"
    e2e_wait_gone "$dialog"
    win=$(e2e_wait_window "$(e2e_title "$2")")
}

# check_rows CARD: Ctrl+A, Ctrl+C copy the columns' titles and 15 lines, each of 8 columns, each
# save's line (after the titles', by its slot) with its title, comment and file name as cardconv
# reads them.
check_rows() {
    local text="" deadline=$((SECONDS + 5)) name
    name=$(basename "$1")
    e2e_focus "$win"
    printf '' | xclip -selection clipboard
    e2e_key ctrl+a
    e2e_key ctrl+c
    while [ -z "$text" ] && [ $SECONDS -lt $deadline ]; do
        sleep 0.1
        text=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' || true)
    done
    printf '%s\n' "$text" >"$E2E_ARTIFACTS/copied-$name.txt"
    e2e_expect_equal "$(wc -l <<<"$text")" 16 "lines copied of $name, after the titles' line"
    e2e_expect_equal "$(sed -n 1p <<<"$text" | cut -f1,8)" $'Title\tFile name' "the titles' line"
    e2e_expect_equal "$(awk -F'\t' '{ print NF }' <<<"$text" | sort -u)" 8 "columns of $name"
    cardconv info --json "$(w32_path "$1")" |
        jq -r '.[0].saves[] | [(.slot | tostring), .title, .comment, .filename] | join("\u001f")' \
            >"$E2E_WORK/saves"
    [ -s "$E2E_WORK/saves" ] || e2e_fail "cardconv found no saves on $name"
    local slot title comment filename line
    # Fields apart by the unit separator, which no text holds: read keeps the empty ones.
    while IFS=$'\x1f' read -r slot title comment filename; do
        line=$(sed -n "$((slot + 1))p" <<<"$text")
        e2e_expect_equal "$(cut -f1 <<<"$line")" "$title" "the title of slot $slot of $name"
        e2e_expect_equal "$(cut -f7 <<<"$line")" "$comment" "the comment of slot $slot of $name"
        e2e_expect_equal "$(cut -f8 <<<"$line")" "$filename" "the file name of slot $slot of $name"
    done <"$E2E_WORK/saves"
}

# save_as CARD FORMAT: Save As of the card shown into FORMAT; the file's path in SAVED.
save_as() {
    local name dialog
    name=$(basename "$1")
    SAVED="$out/${name%.*}-viewer.$2"
    e2e_focus "$win"
    e2e_key ctrl+shift+s
    dialog=$(e2e_wait_window '^Save the card as$')
    e2e_file_dialog "$dialog" "$(w32_path "$SAVED")"
    e2e_wait_file "$SAVED"
}

# check_save_as CARD FORMAT...: Save As into each format, of another container than the card's,
# writes what cardconv converts the card into.
check_save_as() {
    local card=$1 format expected
    shift
    for format in "$@"; do
        save_as "$card" "$format"
        expected="$out/$(basename "${card%.*}")-cardconv.$format"
        cardconv convert --to "$format" -o "$(w32_path "$expected")" "$(w32_path "$card")" \
            >/dev/null || e2e_fail "cardconv does not convert $card into .$format"
        e2e_same_bytes "$SAVED" "$expected" "$(basename "$card") saved as .$format"
    done
}

w32_start "$E2E_BIN/cardview.exe" "$(w32_path "$f/m1.mcd")"
win=$(e2e_wait_window "$(e2e_title 'm1.mcd - bleem! / raw card image')")
check_rows "$f/m1.mcd"
check_save_as "$f/m1.mcd" mem gme vmp
# A bare card image is the card itself, under any of its names.
for format in mcd mcr srm; do
    save_as "$f/m1.mcd" "$format"
    e2e_same_bytes "$SAVED" "$f/m1.mcd" "m1.mcd saved as .$format"
done

# A name typed with an extension of no card takes the chosen entry's as well: card.txt with the
# .vmp entry (the last) is saved as card.txt.vmp. The dialog asked only of card.txt, so the viewer
# asks before it replaces card.txt.vmp: No leaves the file as it was, Yes replaces it.
printf 'not a card\n' >"$out/card.txt.vmp"
for answer in 7 6; do  # No, Yes
    e2e_focus "$win"
    e2e_key ctrl+shift+s
    dialog=$(e2e_wait_window '^Save the card as$')
    w32_click_control "$dialog" cardview.exe 'Save the card as' 1136  # the list of entries
    e2e_key End
    e2e_key Return
    e2e_file_dialog "$dialog" "$(w32_path "$out/card.txt")"
    e2e_wait_gone "$dialog"
    e2e_expect_equal "$(w32_wait_message cardview.exe 'Save the card as')" "Save the card as
card.txt.vmp already exists.\\nDo you want to replace it?" "the question before Save As replaces"
    box=$(e2e_wait_window '^Save the card as$')
    w32_click_control "$box" cardview.exe 'Save the card as' "$answer"
    e2e_wait_gone "$box"
    if [ "$answer" = 7 ]; then
        e2e_expect_equal "$(cat "$out/card.txt.vmp")" 'not a card' "card.txt.vmp after No"
    fi
done
win=$(e2e_wait_window '^card\.txt\.vmp - ')
e2e_same_bytes "$out/card.txt.vmp" "$out/m1-viewer.vmp" "card.txt.vmp after Yes"
[ ! -e "$out/card.txt" ] || e2e_fail "Save As wrote the name typed, card.txt"

open_card "$f/gran-turismo.26537-output.gme" 'gran-turismo.26537-output.gme - DexDrive'
check_rows "$f/gran-turismo.26537-output.gme"
check_save_as "$f/gran-turismo.26537-output.gme" mcd mcr srm mem vmp

# The damaged slot: its problem in the tip of its row (the first, just under the header), and in
# Card > Problems, as cardconv's check names it.
open_card "$f/damaged.mcd" 'damaged.mcd - bleem! / raw card image'
# check exits with 1 for a card with a problem.
problem=$(cardconv check "$(w32_path "$f/damaged.mcd")" || true)
problem=${problem#"$(w32_path "$f/damaged.mcd"): "}
[ "${problem#slot 1: }" != "$problem" ] || e2e_fail "cardconv finds no problem in slot 1: $problem"
header=$(w32_list cardview.exe | awk -F'\t' '$1 == "control" && $2 == "SysHeader32" { print $4; exit }')
IFS=, read -r left top width height <<<"$header"
xdotool mousemove --sync $((left + width / 3)) $((top + height + 8))
xdotool mousemove --sync $((left + width / 3 + 2)) $((top + height + 10))
tip=""
deadline=$((SECONDS + E2E_TIMEOUT))
while [ -z "$tip" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    tip=$(w32_list cardview.exe | awk -F'\t' '$1 == "window" && $2 == "tooltips_class32" { print $4 }')
done
e2e_expect_equal "$tip" "${problem#slot 1: }" "the damaged row's tip"
e2e_focus "$win"
e2e_key ctrl+shift+i
e2e_expect_equal "$(w32_wait_message cardview.exe 'damaged.mcd - bleem! / raw card image')" \
    "damaged.mcd - bleem! / raw card image
$problem" "Card > Problems"
box=$(e2e_wait_window "$(e2e_title 'damaged.mcd - bleem! / raw card image')" "$win")
e2e_focus "$box"
e2e_key Return
e2e_wait_gone "$box"

# A file that is no card: the message names it and says why; the card stays shown.
e2e_focus "$win"
e2e_key ctrl+o
dialog=$(e2e_wait_window '^Open a memory card$')
e2e_file_dialog "$dialog" "$(w32_path "$f/notes.mcd")"
message=$(w32_wait_message cardview.exe "$VIEWER")
e2e_expect_equal "$(sed -n 1p <<<"$message")" "$VIEWER" "the message's title"
grep -qF "$(w32_path "$f/notes.mcd")\\nnot a card file (28 bytes; " <<<"$(sed -n 2p <<<"$message")" ||
    e2e_fail "the message does not name the file and say why: $message"
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
e2e_focus "$box"
e2e_key Return
e2e_wait_gone "$box"
[ -n "$(e2e_windows "$(e2e_title 'damaged.mcd - bleem! / raw card image')")" ] ||
    e2e_fail "the card shown before is no longer shown"
e2e_expect_equal "$(find "$f" -printf "%p %s %T@ %m\n" | sort | md5sum)" "$before" \
    "the cards folder"

e2e_focus "$win"
e2e_key ctrl+q
e2e_wait_exit "$E2E_PID"

# The edits, on a copy of m1.mcd, whose slot 15 alone is free.
# The samples may be read-only, and a save refuses to replace such a file: the copies are not.
install -m 644 "$E2E_SAMPLES/m1.mcd" "$f/edit.mcd"
readonly EDITED='edit.mcd - bleem! / raw card image' CHANGED='edit.mcd* - bleem! / raw card image'

# frame_checksum_holds FILE SLOT: the slot's directory frame's last byte is the XOR of the others.
frame_checksum_holds() {
    local sum=0 count=0 byte
    for byte in $(od -An -tu1 -v -j$((128 * $2)) -N128 "$1"); do
        count=$((count + 1))
        [ $count -lt 128 ] || break
        sum=$((sum ^ byte))
    done
    [ "$count" -eq 128 ] && [ "$sum" -eq "$byte" ]
}

# save_card: Ctrl+S; the title's asterisk goes once the card is written.
save_card() {
    e2e_focus "$win"
    e2e_key ctrl+s
    e2e_wait_window "$(e2e_title "$EDITED")" >/dev/null
}

w32_start "$E2E_BIN/cardview.exe" "$(w32_path "$f/edit.mcd")"
win=$(e2e_wait_window "$(e2e_title "$EDITED")")
e2e_focus "$win"
# The keys start on the first row with nothing selected: Down and Up select it, slot 1, a save
# of one block.
e2e_key Down
e2e_key Up
e2e_key Delete
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
save_card
e2e_expect_equal "$(od -An -tx1 -j128 -N1 "$f/edit.mcd" | tr -d ' ')" a1 \
    "slot 1's directory frame after Delete and Save"
frame_checksum_holds "$f/edit.mcd" 1 || e2e_fail "slot 1's directory frame has a wrong checksum"
install -m 644 "$E2E_SAMPLES/m1.mcd" "$out/deleted.mcd"
cardconv delete "$(w32_path "$out/deleted.mcd")" 1 >/dev/null
e2e_same_bytes "$f/edit.mcd" "$out/deleted.mcd" "the card saved after Delete"

e2e_key ctrl+z
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
save_card
e2e_same_bytes "$f/edit.mcd" "$E2E_SAMPLES/m1.mcd" "the card saved after Undo"

# A save file of another card, imported through the Open dialog into the free slot.
cardconv export --as mcs -d "$(w32_path "$out")" \
    "$(w32_path "$E2E_SAMPLES/street-fighter-ex2-plus.17782.mcr")" 1 >/dev/null
save="$out/BASLUS-01105SYSTEM.mcs"
[ -f "$save" ] || e2e_fail "cardconv exported no $save"
e2e_key ctrl+i
dialog=$(e2e_wait_window '^Import saves or cards$')
e2e_file_dialog "$dialog" "$(w32_path "$save")"
e2e_wait_gone "$dialog"
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
save_card
install -m 644 "$E2E_SAMPLES/m1.mcd" "$out/imported.mcd"
cardconv import "$(w32_path "$out/imported.mcd")" "$(w32_path "$save")" >/dev/null
e2e_same_bytes "$f/edit.mcd" "$out/imported.mcd" "the card saved after Import"

# The same save again: refused, in a message that names the card, then the file and why; the
# card stays as it was, with nothing to save.
e2e_focus "$win"
e2e_key ctrl+i
dialog=$(e2e_wait_window '^Import saves or cards$')
e2e_file_dialog "$dialog" "$(w32_path "$save")"
message=$(w32_wait_message cardview.exe "$VIEWER")
refusal=$(sed -n 2p <<<"$message")
grep -qF "$(w32_path "$f/edit.mcd")\\n$(w32_path "$save"): not imported: " <<<"$refusal" ||
    e2e_fail "the refusal does not say what was not imported: $refusal"
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
e2e_focus "$box"
e2e_key Return
e2e_wait_gone "$box"
e2e_wait_window "$(e2e_title "$EDITED")" >/dev/null
e2e_same_bytes "$f/edit.mcd" "$out/imported.mcd" "the card after a refused Import"

# End selects the last row, the save imported. Export proposes its name as an MCS file beside
# the card; a name typed without an extension takes the MCS entry's.
e2e_key End
e2e_key ctrl+e
dialog=$(e2e_wait_window '^Export the save$')
proposed=$(w32_list cardview.exe | awk -F'\t' '
    $1 == "window" { inside = ($4 == "Export the save") }
    inside && $1 == "control" && $5 ~ /\.mcs$/ { print $5; exit }')
e2e_expect_equal "$proposed" "BASLUS-01105SYSTEM.mcs" "the name Export proposes"
e2e_file_dialog "$dialog" "$(w32_path "$out/exported")"
e2e_wait_file "$out/exported.mcs"
mkdir "$out/cardconv"
cardconv export --as mcs -d "$(w32_path "$out/cardconv")" "$(w32_path "$f/edit.mcd")" 15 >/dev/null
e2e_same_bytes "$out/exported.mcs" "$out/cardconv/BASLUS-01105SYSTEM.mcs" "the save exported"

# Two saves, slots 1 and 2, go into a folder chosen in the folder dialog with the format listed
# beside it: the third, .psx, chosen with the keys.
e2e_focus "$win"
e2e_key Home
e2e_key shift+Down
e2e_key ctrl+e
dialog=$(e2e_wait_window '^Export saves into$')
w32_click_control "$dialog" cardview.exe "Export saves into" 8193  # the list of formats
e2e_key Down
e2e_key Down
e2e_key Return
format=$(w32_list cardview.exe | awk -F'\t' '
    $1 == "window" { inside = ($4 == "Export saves into") }
    inside && $1 == "control" && $2 == "ComboBox" { print $5; exit }')
e2e_expect_equal "$format" "54-byte header save (Action Replay, GameShark, Xploder) (.psx)" \
    "the format chosen"
mkdir "$out/several" "$out/several-cardconv"
# The keys stay with the list of formats: a click gives them to the name box.
w32_click_control "$dialog" cardview.exe "Export saves into" 1152
e2e_key ctrl+a
e2e_type "$(w32_path "$out/several")"
sleep 0.3
e2e_key Return
e2e_wait_gone "$dialog"
e2e_wait_file "$out/several/BASLUS-00603-DASH00.psx"
cardconv export --as psx -d "$(w32_path "$out/several-cardconv")" "$(w32_path "$f/edit.mcd")" 1 2 \
    >/dev/null
for name in BISLPS-00093.psx BASLUS-00603-DASH00.psx; do
    e2e_same_bytes "$out/several/$name" "$out/several-cardconv/$name" "$name exported with another"
done

# A change not saved: closing asks first. Cancel keeps the window and the change; Discard closes
# it, and the file stays as last saved.
e2e_focus "$win"
e2e_key Delete
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
saved=$(md5sum <"$f/edit.mcd")
e2e_key ctrl+q
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
w32_list cardview.exe >"$E2E_ARTIFACTS/question.txt"
grep -qF 'The card of edit.mcd has changes that are not saved.\nSave them first?' \
    "$E2E_ARTIFACTS/question.txt" || e2e_fail "the question does not name the card"
w32_click_control "$box" cardview.exe "$VIEWER" 2  # Cancel
e2e_wait_gone "$box"
e2e_wait_window "$(e2e_title "$CHANGED")" >/dev/null
kill -0 "$E2E_PID" || e2e_fail "the viewer ended on Cancel"
# A log-off asks the same, and Cancel keeps the session.
wine "$E2E_WINDOW_LIST" --end-session "$CHANGED" >"$E2E_WORK/end-session" \
    2>>"$E2E_ARTIFACTS/window_list.log" &
asker=$!
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
w32_click_control "$box" cardview.exe "$VIEWER" 2  # Cancel
e2e_wait_gone "$box"
wait "$asker" || e2e_fail "no window titled $CHANGED to ask"
e2e_expect_equal "$(tr -d '\r' <"$E2E_WORK/end-session")" 0 "the answer to a log-off on Cancel"
e2e_focus "$win"
e2e_key ctrl+q
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
w32_click_control "$box" cardview.exe "$VIEWER" 101  # Discard
e2e_wait_exit "$E2E_PID"
e2e_expect_equal "$(md5sum <"$f/edit.mcd")" "$saved" "the card after Discard"
