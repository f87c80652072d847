#!/usr/bin/env bash
# The suite as native Wayland clients of weston: the selector shows only its outline, with the
# compositor's background in its cut-out parts; a drag on a bar moves it through the compositor;
# a pair of toggles starts its converter, which converts a folder, reports it and survives its
# title bar's maximise button; Esc ends the selector; the card viewer opens a card, and the rows
# it copies are the card's.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cards.sh"
source "$(dirname "$0")/weston.sh"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
e2e_begin wayland
weston_begin

# Points of the selector: two toggles, a diagonal bar, the status label and its box.
readonly BLEEM=(155 40) DEXDRIVE=(268 199) BAR=(85 120) LABEL=(150 130)
readonly LABEL_BOX='117,123 191,139'
readonly SELECTOR_SIZE=(312 238)
# The pixels of the selector's picture that are cut away: all but its 25812 black ones.
readonly CUT_OUT_PIXELS=$((312 * 238 - 25812))
readonly CAPTION='Bleem! to DexDrive [Batch Conversion]'

# colour_count IMAGE COLOUR [IM_OPERATIONS...]: how many pixels of the image, after the
# operations, have exactly that colour (#RRGGBB).
colour_count() {
    local image=$1 colour=$2
    shift 2
    convert "$image" -alpha off "$@" -alpha off -format %c histogram:info:- |
        awk -v colour="$colour" 'toupper($3) == toupper(colour) { n += $1 } END { print n + 0 }'
}

e2e_start "$E2E_BIN/quillane"
SELECTOR=$E2E_PID
weston_wait_window Quillane
SEL=$WL_ID
e2e_expect_equal "$WL_PID" "$SELECTOR" "process of the selector's window"
e2e_expect_equal "$WL_W,$WL_H" "${SELECTOR_SIZE[0]},${SELECTOR_SIZE[1]}" "selector's size"

# The selector's rectangle on the screen, the pointer kept out of it: every cut-out pixel shows
# the compositor's background, and hardly any pure white is left outside the status label.
pointer_x=$((WL_X >= 60 ? 10 : WESTON_WIDTH - 60))
pointer_y=$((WL_Y >= 60 ? 10 : WESTON_HEIGHT - 60))
xdotool mousemove --sync $pointer_x $pointer_y
shot="$E2E_ARTIFACTS/selector.png"
deadline=$((SECONDS + E2E_TIMEOUT))
while :; do
    import -window root -crop "${SELECTOR_SIZE[0]}x${SELECTOR_SIZE[1]}+$WL_X+$WL_Y" +repage "$shot"
    background=$(colour_count "$shot" "$WESTON_BACKGROUND")
    [ "$background" -ne "$CUT_OUT_PIXELS" ] && [ $SECONDS -lt $deadline ] || break
    sleep 0.2
done
white=$(colour_count "$shot" '#FFFFFF' -fill black -draw "rectangle $LABEL_BOX")
echo "selector under weston: $background pixels of the background, $white pure white outside the label"
e2e_expect_equal "$background" "$CUT_OUT_PIXELS" "pixels of the compositor's background in the selector"
[ "$white" -lt 1500 ] || e2e_fail "$white pure white pixels in the selector outside its label"

# A drag on a bar, with either button, moves the selector by as much as the pointer moved.
for button in 1 3; do
    weston_window "$SEL"
    x0=$WL_X y0=$WL_Y
    # Not --sync: after the first drag the pointer is already there, and no motion would come.
    xdotool mousemove $((x0 + BAR[0])) $((y0 + BAR[1])) mousedown "$button"
    sleep 0.1
    xdotool mousemove --sync $((x0 + BAR[0] + 40)) $((y0 + BAR[1] + 30))
    sleep 0.1
    xdotool mousemove --sync $((x0 + BAR[0] + 60)) $((y0 + BAR[1] + 25)) mouseup "$button"
    sleep 0.3
    weston_window "$SEL"
    e2e_expect_equal "$WL_X,$WL_Y" "$((x0 + 60)),$((y0 + 25))" "selector after a drag with button $button"
done

# bleem! then DexDrive starts dunsore, a Wayland client of the same compositor.
weston_click $((WL_X + BLEEM[0])) $((WL_Y + BLEEM[1]))
weston_click $((WL_X + DEXDRIVE[0])) $((WL_Y + DEXDRIVE[1]))
weston_wait_window "$CAPTION"
CONVERTER=$WL_ID
E2E_PIDS+=("$WL_PID")
e2e_expect_equal "$(readlink "/proc/$WL_PID/exe")" "$E2E_BIN/dunsore" "program of the converter window"

# Qt draws the converter's title bar with a maximise button; weston maximises a window of fixed
# size all the same. The window keeps its size, and the program runs on.
size="$WL_W,$WL_H"
weston_click $((WL_X + WL_W - 40)) $((WL_Y + 15))
sleep 1
weston_windows | grep -q "^$CONVERTER " ||
    e2e_fail "the converter's window went away when its maximise button was pressed"
weston_window "$CONVERTER"
e2e_expect_equal "$WL_W,$WL_H" "$size" "converter's size after its maximise button"

# The converter converts a folder: a click in its path box (below Qt's title bar of 30 pixels),
# a card's path typed there and Enter.
cards="$E2E_WORK/cards"
mkdir "$cards"
cp "$E2E_SAMPLES/m1.mcd" "$cards/one.mcd"
cp "$E2E_SAMPLES/blank.mcd" "$cards/TWO.MCD"
head -c 1000 "$E2E_SAMPLES/m1.mcd" >"$cards/short.mcd"
weston_click $((WL_X + 100)) $((WL_Y + 30 + 32))
e2e_type "$cards/one.mcd"
e2e_key Return
weston_wait_window "$CAPTION" "$CONVERTER"
box=$WL_ID
# The box copies its title and text on Ctrl+C, as under X11.
e2e_key ctrl+c
message=""
deadline=$((SECONDS + 5))
while [ -z "$message" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    message=$(weston_clipboard | grep -v '^---' | head -n -1 || true)
done
e2e_expect_equal "$message" "$CAPTION
2 Files Processed" "final message"
weston_click $((WL_X + 20)) $((WL_Y + 50))
e2e_key Return
weston_wait_gone "$box"
{ dex_header; cat "$E2E_SAMPLES/m1.mcd"; } >"$E2E_WORK/one.gme"
{ dex_header; cat "$E2E_SAMPLES/blank.mcd"; } >"$E2E_WORK/TWO.gme"
e2e_same_bytes "$cards/one.gme" "$E2E_WORK/one.gme" dunsore
e2e_same_bytes "$cards/TWO.gme" "$E2E_WORK/TWO.gme" dunsore
[ ! -e "$cards/short.gme" ] || e2e_fail "dunsore wrote a rejected card"

# Esc ends the selector once it has the keyboard (a press on its label gives it).
weston_window "$SEL"
weston_click $((WL_X + LABEL[0])) $((WL_Y + LABEL[1]))
e2e_key Escape
e2e_wait_exit "$SELECTOR"

# The card viewer, a Wayland client too: its rows, selected and copied with the keys, are the
# card's: the columns' titles, then one line a slot, the DexDrive file's saves in the first two.
e2e_start "$E2E_BIN/cardview" "$E2E_SAMPLES/castlevania-symphony-of-the-night.1782.gme"
VIEWER=$E2E_PID
weston_wait_window "castlevania-symphony-of-the-night.1782.gme - DexDrive"
# Weston keeps a copy of what was last copied and offers it again when it is cleared, so the
# rows are told from the converter's message that the clipboard still holds. Each read takes
# the keyboard for a moment: this one comes before the viewer has it.
before=$(weston_clipboard)
weston_click $((WL_X + WL_W / 2)) $((WL_Y + WL_H / 2))
e2e_key ctrl+a
e2e_key ctrl+c
rows=""
deadline=$((SECONDS + E2E_TIMEOUT))
while [ -z "$rows" ] || [ "$rows" == "$before" ]; do
    [ $SECONDS -lt $deadline ] || break
    sleep 0.2
    rows=$(weston_clipboard)
done
printf '%s\n' "$rows" >"$E2E_ARTIFACTS/viewer-rows.txt"
e2e_expect_equal "$(wc -l <<<"$rows")" 16 "rows the viewer copied, after the titles' line"
e2e_expect_equal "$(sed -n 2,3p <<<"$rows" | cut -f1,8 | tr '\t' ' ')" \
    "CASTLEVANIA-1 ALUCARD 200% BASLUS-00067DRAX00
CASTLEVANIA-2 RICHTER 195% BASLUS-00067DRAX01" "the saves the viewer copied"
e2e_expect_equal "$(sed -n 4,16p <<<"$rows" | cut -f6 | sort -u)" "free" "the other slots"
# The last read took the keyboard; should Ctrl+Q come back before the window is active again,
# its shortcut cannot fire, and a person would press it once more. Weston does not always give
# the keyboard back at all, a click on the window included: a person would then close the window
# with the close button of its title bar (Qt draws it, at the bar's right end).
for attempt in 1 2 3 4; do
    if [ "$attempt" -lt 4 ]; then
        e2e_key ctrl+q
    else
        weston_window "$WL_ID"
        weston_click $((WL_X + WL_W - 16)) $((WL_Y + 14))
    fi
    for _ in $(seq 20); do
        kill -0 "$VIEWER" 2>/dev/null || break 2
        sleep 0.1
    done
done
e2e_wait_exit "$VIEWER"
