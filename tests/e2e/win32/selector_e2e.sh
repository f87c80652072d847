#!/usr/bin/env bash
# quillane of the Windows front end: each source/target pair starts its converter, found by its
# window title; alone in a folder it names the missing converter with one "\" before its name; a
# second selector ends at once without a window; the root window shows through exactly the
# cut-out pixels of its rectangle; Esc and Alt+X end it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../selector_pairs.sh"
w32_begin win32_selector

readonly TITLE='^Quillane$'
# Points of the window: the three toggles.
readonly BLEEM=(155 40) VGS=(45 199) DEXDRIVE=(268 199)
readonly LABEL=(154 131)  # takes a click without moving the window
readonly ROOT_COLOUR='#3a6ea5'  # set by e2e_begin

press() {
    e2e_click "$WIN" "$1" "$2"
    sleep 0.2
}

w32_start "$E2E_BIN/quillane.exe"
SELECTOR=$E2E_PID
WIN=$(e2e_wait_window "$TITLE")
sleep 0.5

# The root colour shows through the cut-out parts: 312 x 238 - 25812 black pixels = 48444.
e2e_origin "$WIN"
import -window root -crop "312x238+$X+$Y" +repage "$E2E_ARTIFACTS/selector.png"
through=$(convert "$E2E_ARTIFACTS/selector.png" -fill black +opaque "$ROOT_COLOUR" \
    -fill white -opaque "$ROOT_COLOUR" -format '%[fx:round(mean*w*h)]' info:)
e2e_expect_equal "$through" 48444 "pixels of the root colour in the selector's rectangle"

for pair in "${SELECTOR_PAIRS[@]}"; do
    read -r source target caption <<<"$pair"
    declare -n from=$source to=$target
    press "${from[@]}"
    e2e_expect_equal "$(w32_control quillane.exe Quillane 110)" TARGET "label after a source"
    press "${to[@]}"
    expect_converter "$caption"
    e2e_expect_equal "$(w32_control quillane.exe Quillane 110)" SOURCE "label after a start"
done

# A second selector ends at once, silently, and leaves the first as it was.
w32_start "$E2E_BIN/quillane.exe"
e2e_wait_exit "$E2E_PID"
kill -0 "$SELECTOR" || e2e_fail "the first selector ended"
[ "$(w32_list quillane.exe | grep -c '^window')" -eq 1 ] || e2e_fail "a second selector window"

# Esc ends the selector while it waits for a source. A click on the label first makes it the
# active window again, after the converters that had the keyboard.
press "${LABEL[@]}"
e2e_focus "$WIN"
e2e_key Escape
e2e_wait_exit "$SELECTOR"

# Alone in a folder it reports the missing converter, then waits for the next source; Alt+X
# ends it while it waits for a target.
lonely="$E2E_WORK/lonely"
mkdir "$lonely"
cp "$E2E_BIN/quillane.exe" "$lonely/"
w32_start "$lonely/quillane.exe"
SELECTOR=$E2E_PID
WIN=$(e2e_wait_window "$TITLE")
for pair in "BLEEM DEXDRIVE dunsore" "VGS BLEEM tesswick"; do
    read -r source target program <<<"$pair"
    declare -n from=$source to=$target
    press "${from[@]}"
    press "${to[@]}"
    e2e_expect_equal "$(w32_wait_message quillane.exe Quillane)" "Quillane
File '$(w32_path "$lonely")\\$program.exe' was not found." "not-found message"
    box=$(e2e_wait_window "$TITLE" "$WIN")
    e2e_focus "$box"
    e2e_key Return
    e2e_wait_gone "$box"
    e2e_expect_equal "$(w32_control quillane.exe Quillane 110)" SOURCE "label after the message"
done
press "${DEXDRIVE[@]}"
e2e_focus "$WIN"
e2e_key alt+x
e2e_wait_exit "$SELECTOR"
