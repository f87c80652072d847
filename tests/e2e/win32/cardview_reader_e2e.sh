#!/usr/bin/env bash
# cardview.exe reads the card in a simulated DexDrive through a COM port, as a person does it:
# File > Read Card from Reader..., the reader and the port typed, Read; the card shows as a card
# without a file, named so in Card > Problems too, and Save As writes a copy of it byte for byte.
# Then the card shown goes onto another card in a reader that holds other saves: the question
# names them, and No leaves that card as it was. Wine opens COMn as the Linux device its link
# $WINEPREFIX/dosdevices/comN names, here the pseudo-terminal that a card_reader_sim built for
# Linux serves.
#
# Needs READER_SIM (card_reader_sim built for this machine) beside the variables of lib.sh.
source "$(dirname "$0")/lib.sh"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
: "${READER_SIM:?READER_SIM must name card_reader_sim built for this machine}"
# A wine server that has opened a COM port lists everything it holds when it is ended: the
# server keeps the standard error it starts with, here a file that goes with the run.
server_log=$(mktemp)
w32_begin win32_cardview_reader 2>>"$server_log" || { cat "$server_log" >&2; exit 1; }
trap 'w32_end; rm -f "$server_log"' EXIT

readonly VIEWER='PlayStation Memory Card Viewer'
readonly READ_TITLE='Card read from the DexDrive (not saved)'
sim_pid=
link=

# The first COM port the prefix does not name yet.
memcard_free_com_port
readonly PORT
link=$PORT_LINK

# start_sim CARD [OPTIONS...]: a simulated DexDrive with CARD in it behind $PORT; its card goes
# to $E2E_WORK/saved when it stops.
start_sim() {
    local served=0
    memcard_serve_reader "$E2E_WORK/sim.out" "$E2E_ARTIFACTS/sim.err" --reader dexdrive \
        --card "$1" --save "$E2E_WORK/saved" "${@:2}" || served=$?
    sim_pid=$SIM_PID
    E2E_PIDS+=("$sim_pid")
    [ "$served" -eq 0 ] || e2e_fail "the simulator printed no port"
}

stop_sim() {
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
}

# reader_dialog TITLE MENU_KEY: opens the File menu's entry of access key MENU_KEY; its dialog,
# titled TITLE, gets the DexDrive on $PORT and is started. Prints the dialog's id.
reader_dialog() {
    local dialog
    e2e_focus "$win"
    e2e_key alt+f
    e2e_key "$2"
    dialog=$(e2e_wait_window "$(e2e_title "$1")")
    e2e_focus "$dialog"
    # The reader's list has the keys first: its entries start with their names' letters.
    e2e_key d
    e2e_key Tab
    e2e_key ctrl+a
    e2e_type "$PORT"
    e2e_key Return
    printf '%s\n' "$dialog"
}

out="$E2E_WORK/out"
mkdir "$out"
card="$E2E_SAMPLES/m1.mcd"
start_sim "$card"
w32_start "$E2E_BIN/cardview.exe"
win=$(e2e_wait_window "$(e2e_title "$VIEWER")")

dialog=$(reader_dialog 'Read Card from Reader' d)
win=$(e2e_wait_window "$(e2e_title "$READ_TITLE")")
e2e_wait_gone "$dialog"
stop_sim

# Card > Problems names the card as the title does.
e2e_focus "$win"
e2e_key ctrl+shift+i
e2e_expect_equal "$(w32_wait_message cardview.exe "$READ_TITLE")" "$READ_TITLE
No problems" "Card > Problems of the card read"
box=$(e2e_wait_window "$(e2e_title "$READ_TITLE")" "$win")
e2e_focus "$box"
e2e_key Return
e2e_wait_gone "$box"

e2e_focus "$win"
e2e_key ctrl+shift+s
save=$(e2e_wait_window '^Save the card as$')
e2e_file_dialog "$save" "$(w32_path "$out/read.mcd")"
e2e_wait_file "$out/read.mcd"
e2e_same_bytes "$out/read.mcd" "$card" "the card read, saved as .mcd"

# Another card in the reader: writing the one shown would lose its saves.
other="$E2E_SAMPLES/street-fighter-ex2-plus.17782.mcr"
start_sim "$other"
dialog=$(reader_dialog 'Write Card to Reader' w)
question=$(w32_wait_message cardview.exe "$VIEWER")
# Save As gave the card read its file: the question names it.
asked="The card in the reader holds saves that read.mcd does not, which would be lost:"
asked+=" BASLUS-01105SYSTEM (slot 1)"
grep -qF "$asked" <<<"$question" || e2e_fail "the question does not name the card and the saves: $question"
box=$(e2e_wait_window "$(e2e_title "$VIEWER")")
e2e_focus "$box"
e2e_key n
e2e_wait_gone "$dialog"
stop_sim
e2e_same_bytes "$E2E_WORK/saved" "$other" "the card in the reader"

e2e_focus "$win"
e2e_key ctrl+q
e2e_wait_exit "$E2E_PID"
rm -f "$link"
