#!/usr/bin/env bash
# cardconv.exe under wine reads and writes the card in a simulated reader through a COM port:
# wine opens COMn as the Linux device its link $WINEPREFIX/dosdevices/comN names, here the
# pseudo-terminal that a card_reader_sim built for Linux serves. Each reader's card is read
# into a .gme, byte for byte what cardconv.exe converts from the same card; a card file is
# written onto a PS1CardLink's card; an empty DexDrive gives one line and no output.
#
# Needs CARDCONV (cardconv.exe), READER_SIM (card_reader_sim built for this machine) and
# SAMPLES (the sample cards). Runs in a wine prefix of its own: a server that has opened a COM
# port lists everything it holds when it is ended, which goes to the prefix's log, not into the
# run's output.
set -euo pipefail
: "${CARDCONV:?CARDCONV must name the built cardconv.exe}"
: "${READER_SIM:?READER_SIM must name card_reader_sim built for this machine}"
: "${SAMPLES:?SAMPLES must name the folder of sample cards}"
readonly TIMEOUT=60  # seconds for a run that should take one or two

work=$(mktemp -d)
# Before anything can end the script: the wine server ended on the way out is this prefix's.
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
sim_pid=
link=

stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=
    fi
}

finish() {
    local status=$?
    stop_sim
    [ -z "$link" ] || rm -f "$link"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$work"
    if [ $status -eq 0 ]; then
        echo "e2e win32_device: passed"
    else
        echo "e2e win32_device: FAILED" >&2
    fi
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    [ ! -s "$work/sim.err" ] || sed 's/^/simulator: /' "$work/sim.err" >&2
    [ ! -s "$work/wine.log" ] || tail -n 20 "$work/wine.log" | sed 's/^/wine: /' >&2
    exit 1
}

source "$(dirname "$0")/../../../tools/wine-prefix.sh"
# The server keeps the standard error it starts with.
memcard_wine_prefix "$work/wine.log" 2>>"$work/wine.log" || fail "wine could not make its prefix"

# The first COM port the prefix does not name yet; the link is made anew for each simulator.
memcard_free_com_port
readonly PORT
link=$PORT_LINK

# start_sim READER [OPTIONS...]: a simulated reader behind $PORT; its card goes to $work/saved
# when it stops.
start_sim() {
    local served=0
    memcard_serve_reader "$work/sim.out" "$work/sim.err" --reader "$1" --save "$work/saved" \
        "${@:2}" || served=$?
    sim_pid=$SIM_PID
    [ "$served" -eq 0 ] || fail "the simulator printed no port"
}

# windows_path UNIX_PATH: the path as a Windows program sees it (drive Z: is the Linux root).
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# cardconv ARGS...: cardconv.exe's exit status in $status, what it printed in $out and $err,
# Windows' line ends taken away.
cardconv() {
    status=0
    timeout -k 5 "$TIMEOUT" wine "$CARDCONV" "$@" </dev/null >"$work/out" 2>"$work/err" ||
        status=$?
    out=$(tr -d '\r' <"$work/out")
    err=$(tr -d '\r' <"$work/err")
}

card="$SAMPLES/m1.mcd"
mkdir "$work/cards"
cardconv convert --to gme -o "$(windows_path "$work/expected.gme")" "$(windows_path "$card")"
[ $status -eq 0 ] || fail "convert: exit $status: $err"

for reader in memcarduino ps1cardlink dexdrive; do
    start_sim "$reader" --card "$card"
    output="$work/cards/$reader.gme"
    cardconv device-read --reader "$reader" --port "$PORT" -o "$(windows_path "$output")"
    stop_sim
    [ $status -eq 0 ] || fail "$reader: device-read exit $status: $err"
    [ "$out" = "$PORT -> $(windows_path "$output")" ] || fail "$reader: device-read said: $out"
    [ -z "$err" ] || fail "$reader: device-read complained: $err"
    cmp -s "$output" "$work/expected.gme" || fail "$reader: the card read is not the card"
done

written="$SAMPLES/street-fighter-ex2-plus.17782.mcr"
start_sim ps1cardlink --card "$SAMPLES/blank.mcd"
cardconv device-write --reader ps1cardlink --port "$PORT" "$(windows_path "$written")"
stop_sim
[ $status -eq 0 ] || fail "device-write exit $status: $err"
cmp -s "$work/saved" "$written" || fail "the card in the reader is not the card written"

start_sim dexdrive --no-card
cardconv device-read --reader dexdrive --port "$PORT" -o "$(windows_path "$work/none.gme")"
stop_sim
[ $status -eq 1 ] || fail "an empty reader: exit $status"
[ "$err" = "cardconv: $PORT: card not read: no card in the reader" ] ||
    fail "an empty reader: $err"
[ ! -e "$work/none.gme" ] || fail "an empty reader gave a card"
