#!/usr/bin/env bash
# The suite under X11 with a real window manager (openbox): a drag on a bar, with either button,
# moves the selector by as much as the pointer moved and ends with the button's release; a
# converter started from it opens centred, frame included; the converter's window asks for a
# close button and no maximise or minimise, and the window manager's close ends it.
source "$(dirname "$0")/lib.sh"
e2e_begin window_manager

readonly TITLE='^Quillane$'
readonly BLEEM=(155 40) DEXDRIVE=(268 199) BAR=(85 120)
readonly CAPTION='Bleem! to DexDrive [Batch Conversion]'
readonly SCREEN_SIZE=(1280 1024)

# Openbox with its stock configuration, none of the user's.
export XDG_CONFIG_HOME="$E2E_WORK/config"
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$E2E_ARTIFACTS/openbox.log" 2>&1 &
E2E_PIDS+=($!)
deadline=$((SECONDS + E2E_TIMEOUT))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $deadline ] || e2e_fail "openbox did not start"
    sleep 0.1
done

# frame_of ID: sets FX, FY, FW and FH to the window's frame on the screen, as openbox draws it.
frame_of() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*$' | tr -d ,)
    read -r left right top bottom <<<"$extents"
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "wx=" $4} /Absolute upper-left Y/ {print "wy=" $4} /Width/ {print "ww=" $2} /Height/ {print "wh=" $2}')"
    FX=$((wx - left)) FY=$((wy - top)) FW=$((ww + left + right)) FH=$((wh + top + bottom))
}

# expect_centred ID WHAT: the frame's centre is the screen's, to half a pixel.
expect_centred() {
    frame_of "$1"
    local dx=$((2 * FX + FW - SCREEN_SIZE[0])) dy=$((2 * FY + FH - SCREEN_SIZE[1]))
    [ ${dx#-} -le 1 ] && [ ${dy#-} -le 1 ] ||
        e2e_fail "$2 is not centred: frame ${FW}x$FH at $FX,$FY"
}

e2e_start "$E2E_BIN/quillane"
SELECTOR=$E2E_PID
WIN=$(e2e_wait_window "$TITLE")
expect_centred "$WIN" "the selector"

# A drag on a bar moves the selector through the window manager, and its end lets it go: the
# pointer moving on afterwards leaves it where it is.
for button in 1 3; do
    e2e_origin "$WIN"
    x0=$X y0=$Y
    xdotool mousemove --sync $((X + BAR[0])) $((Y + BAR[1]))
    xdotool mousedown "$button"
    sleep 0.1
    xdotool mousemove --sync $((X + BAR[0] + 40)) $((Y + BAR[1] + 30))
    sleep 0.1
    xdotool mousemove --sync $((X + BAR[0] + 60)) $((Y + BAR[1] + 25))
    sleep 0.1
    xdotool mouseup "$button"
    sleep 0.2
    e2e_origin "$WIN"
    e2e_expect_equal "$X,$Y" "$((x0 + 60)),$((y0 + 25))" "selector after a drag with button $button"
    xdotool mousemove --sync 20 20
    sleep 0.2
    e2e_origin "$WIN"
    e2e_expect_equal "$X,$Y" "$((x0 + 60)),$((y0 + 25))" "selector once the drag with button $button ended"
done

# bleem! then DexDrive starts dunsore, whose window opens centred in its frame.
e2e_click "$WIN" "${BLEEM[@]}"
e2e_click "$WIN" "${DEXDRIVE[@]}"
CONVERTER=$(e2e_wait_window "$(e2e_title "$CAPTION")")
pid=$(xdotool getwindowpid "$CONVERTER")
E2E_PIDS+=("$pid")
deadline=$((SECONDS + E2E_TIMEOUT))
until xprop -id "$CONVERTER" _NET_FRAME_EXTENTS | grep -q '= '; do
    [ $SECONDS -lt $deadline ] || e2e_fail "openbox did not frame the converter"
    sleep 0.1
done
sleep 0.3
expect_centred "$CONVERTER" "the converter"

# What the converter's window asks of the window manager: one size only, a close button and no
# maximise or minimise button (Motif hints: functions bit 0x20 close, 0x10 maximise, 0x08
# minimise; decorations bit 0x40 maximise, 0x20 minimise; bit 0x01 of either would turn its
# meaning round); and what openbox makes of it.
hints=$(xprop -id "$CONVERTER" WM_NORMAL_HINTS)
minimum=$(grep -o 'minimum size: [0-9]* by [0-9]*' <<<"$hints" | cut -d' ' -f3-)
maximum=$(grep -o 'maximum size: [0-9]* by [0-9]*' <<<"$hints" | cut -d' ' -f3-)
eval "$(xwininfo -id "$CONVERTER" | awk '/Width/ {print "ww=" $2} /Height/ {print "wh=" $2}')"
e2e_expect_equal "$minimum|$maximum" "$ww by $wh|$ww by $wh" "converter's size limits"
read -r flags functions decorations _ < <(xprop -id "$CONVERTER" _MOTIF_WM_HINTS |
    sed 's/.*= //; s/,//g')
(((flags & 1) && (functions & 0x39) == 0x20)) ||
    e2e_fail "converter's Motif functions $functions: want close, no maximise or minimise"
(((flags & 2) && (decorations & 0x61) == 0)) ||
    e2e_fail "converter's Motif decorations $decorations: want no maximise or minimise button"
actions=$(xprop -id "$CONVERTER" _NET_WM_ALLOWED_ACTIONS)
grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions" || e2e_fail "openbox offers no close: $actions"
! grep -qE '_NET_WM_ACTION_(MAXIMIZE_HORZ|MAXIMIZE_VERT|RESIZE)' <<<"$actions" ||
    e2e_fail "openbox offers to maximise or resize the converter: $actions"

# The window manager's close (Alt+F4 in openbox's stock bindings) ends the converter. Openbox
# closes the window it holds active, so the key waits until that is the converter.
e2e_focus "$CONVERTER"
deadline=$((SECONDS + E2E_TIMEOUT))
until xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x$' "$CONVERTER")"; do
    [ $SECONDS -lt $deadline ] || e2e_fail "openbox did not make the converter active"
    sleep 0.1
done
e2e_key alt+F4
e2e_wait_exit "$pid"
kill -0 "$SELECTOR" || e2e_fail "the selector ended with the converter"
