# Helpers of the scenarios that run the programs as Wayland clients: weston started inside the
# scenario's private X server (its X11 back end, drawing with pixman), so that xdotool drives it
# with real X input and ImageMagick's import reads what it shows. Weston's scene graph, read
# through its debug protocol, tells which windows are up, their titles, processes and places.
#
# A scenario sources lib.sh and this file, calls e2e_begin NAME, then weston_begin.

# Weston's output: smaller than the X screen, so that the pointer can leave it and come back.
readonly WESTON_WIDTH=1024 WESTON_HEIGHT=768
# What weston shows where no window is.
readonly WESTON_BACKGROUND='#3a6ea5'

# Starts weston and makes the programs started after it its clients.
weston_begin() {
    local config="$E2E_WORK/weston.ini" socket=wayland-e2e
    cat >"$config" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff${WESTON_BACKGROUND#\#}
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
# No on-screen keyboard: weston's own would cover the windows whenever a text box has the focus.
[input-method]
path=
EOF
    weston --debug --backend=x11-backend.so --use-pixman --width=$WESTON_WIDTH \
        --height=$WESTON_HEIGHT --socket=$socket --config="$config" \
        --log="$E2E_ARTIFACTS/weston.log" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until weston_scene | grep -q 'background for output'; do
        [ $SECONDS -lt $deadline ] || e2e_fail "weston did not start"
        sleep 0.1
    done
    weston_pointer_enter
}

weston_scene() {
    timeout 5 weston-debug scene-graph 2>/dev/null || true
}

# The X11 back end moves weston's pointer by the X pointer's motions from where it entered the
# output window: entering anew puts the two at the same place.
weston_pointer_enter() {
    xdotool mousemove --sync $((WESTON_WIDTH + 50)) $((WESTON_HEIGHT + 50))
    xdotool mousemove --sync $((WESTON_WIDTH / 2)) $((WESTON_HEIGHT - 1))
    sleep 0.1
}

# Every top-level window weston shows, one a line: ID PID LEFT TOP RIGHT BOTTOM TITLE, the right
# and bottom edges exclusive, title bars that Qt draws included.
weston_windows() {
    weston_scene | awk '
        /role xdg_toplevel/ {
            match($0, /PID [0-9]+/); pid = substr($0, RSTART + 4, RLENGTH - 4)
            match($0, /top-level window \047.*\047 of /); title = substr($0, RSTART + 18, RLENGTH - 23)
            match($0, /0x[0-9a-f]+\):$/); id = substr($0, RSTART, RLENGTH - 2)
            getline
            gsub(/[(),]/, " ")
            print id, pid, $2, $3, $5, $6, title
        }'
}

# weston_wait_window TITLE [EXCEPT_ID]: sets WL_ID, WL_PID, WL_X, WL_Y, WL_W and WL_H to a window
# titled exactly TITLE, other than EXCEPT_ID, waiting up to E2E_TIMEOUT seconds.
weston_wait_window() {
    local title=$1 except=${2:-} deadline=$((SECONDS + E2E_TIMEOUT)) id pid left top right bottom name
    while [ $SECONDS -lt $deadline ]; do
        while read -r id pid left top right bottom name; do
            if [ "$name" == "$title" ] && [ "$id" != "$except" ]; then
                WL_ID=$id WL_PID=$pid WL_X=$left WL_Y=$top
                WL_W=$((right - left)) WL_H=$((bottom - top))
                return 0
            fi
        done < <(weston_windows)
        sleep 0.1
    done
    e2e_fail "weston shows no window titled $title"
}

# weston_window ID: sets WL_X, WL_Y, WL_W and WL_H to where that window is now; fails when it is
# gone.
weston_window() {
    local id pid left top right bottom name
    while read -r id pid left top right bottom name; do
        if [ "$id" == "$1" ]; then
            WL_X=$left WL_Y=$top WL_W=$((right - left)) WL_H=$((bottom - top))
            return 0
        fi
    done < <(weston_windows)
    e2e_fail "window $1 is no longer shown"
}

weston_wait_gone() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while weston_windows | grep -q "^$1 "; do
        [ $SECONDS -lt $deadline ] || e2e_fail "window $1 is still shown"
        sleep 0.1
    done
}

# weston_click X Y [BUTTON]: a click at a point of weston's output.
weston_click() {
    xdotool mousemove --sync "$1" "$2" click "${3:-1}"
    sleep 0.2
}

# weston_clipboard: what the focused window last copied, read by a Wayland client of its own.
weston_clipboard() {
    timeout 5 wl-paste --no-newline 2>/dev/null | tr -d '\r' || true
}
