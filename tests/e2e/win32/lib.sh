# Shared helpers of the Windows scenarios: the programs built for Windows run under wine, in a
# wine prefix of the scenario's own (in its temporary folder) and on its private X server. What
# a person reads of a window comes from window_list, run in the same prefix.
#
# A scenario sources this file, calls w32_begin NAME, then uses these helpers and those of
# ../lib.sh (windows by title, clicks, keys, screenshots).
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../cards.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../../tools/wine-prefix.sh"
: "${E2E_WINDOW_LIST:?E2E_WINDOW_LIST must name the built window_list.exe}"
E2E_TIMEOUT=${E2E_TIMEOUT:-30}

w32_begin() {
    e2e_begin "$1"
    export WINEPREFIX="$E2E_WORK/prefix" WINEARCH=win64 WINEDEBUG=-all
    # No Mono or Gecko: nothing here needs them, and wine would try to install them first.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    trap w32_end EXIT
    memcard_wine_prefix "$E2E_ARTIFACTS/wineboot.log" || e2e_fail "wine could not make its prefix"
}

w32_end() {
    local status=$?
    # Every program of the prefix ends, and the server with them, before the folder goes.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX" 2>/dev/null || rm -rf "$WINEPREFIX" 2>/dev/null || true
    # e2e_end reads the scenario's status from $?: under set -e, that failing status would end
    # the trap here, and leave the X server running.
    set +e
    (exit $status)
    e2e_end
}

# w32_path UNIX_PATH: the path as a Windows program sees it (drive Z: is the Linux root).
w32_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# w32_start PROGRAM_PATH [ARGS...]: starts a program under wine; its pid in E2E_PID.
w32_start() {
    wine "$1" "${@:2}" </dev/null >>"$E2E_ARTIFACTS/$(basename "$1").log" 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# w32_list PROGRAM.exe: the program's windows and controls (see window_list.cpp).
w32_list() {
    wine "$E2E_WINDOW_LIST" "$1" 2>>"$E2E_ARTIFACTS/window_list.log" | tr -d '\r'
}

# w32_control PROGRAM.exe WINDOW_TITLE CONTROL_ID: the text of a control of the titled window.
w32_control() {
    w32_list "$1" | awk -F'\t' -v title="$2" -v id="$3" '
        $1 == "window" { inside = ($4 == title) }
        inside && $1 == "control" && $3 == id { print $5; exit }'
}

# w32_message PROGRAM.exe TITLE: the title and text of the program's message box, one per line.
w32_message() {
    w32_list "$1" | awk -F'\t' -v title="$2" '
        $1 == "window" { inside = ($2 == "#32770" && $4 == title) }
        inside && $1 == "control" && $2 == "Static" && $3 == 65535 { print title; print $5; exit }'
}

# w32_wait_message PROGRAM.exe TITLE: waits for the box, then prints what w32_message does.
w32_wait_message() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) text
    while [ $SECONDS -lt $deadline ]; do
        text=$(w32_message "$1" "$2")
        if [ -n "$text" ]; then
            printf '%s\n' "$text"
            return 0
        fi
        sleep 0.2
    done
    e2e_fail "no message box titled $2 from $1"
}

# w32_click_control ID PROGRAM.exe WINDOW_TITLE CONTROL_ID: a click in the control's centre.
w32_click_control() {
    local box
    box=$(w32_list "$2" | awk -F'\t' -v title="$3" -v id="$4" '
        $1 == "window" { inside = ($4 == title) }
        inside && $1 == "control" && $3 == id { print $4; exit }')
    [ -n "$box" ] || e2e_fail "no control $4 in $3"
    IFS=, read -r left top width height <<<"$box"
    xdotool mousemove --sync $((left + width / 2)) $((top + height / 2)) click 1
    sleep 0.2
}
