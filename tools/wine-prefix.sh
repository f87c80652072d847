# Sourced by the scripts that run programs under wine: makes the wine prefix $WINEPREFIX and keeps
# its server up. Wine's first start in a fresh prefix fails now and then ("could not load
# kernel32.dll" was seen once in the end-to-end runs); a prefix that did not come up is removed
# and made again, three times at the most.
# memcard_wine_prefix LOG: wineboot's output goes to LOG.
memcard_wine_prefix() {
    local log=$1 attempt
    for attempt in 1 2 3; do
        mkdir -p "$WINEPREFIX"
        # The server stays up until the caller ends it, so that each program starts quickly.
        wineserver -p
        # Wine's background services must not inherit the caller's output, or a caller that
        # reads it waits on them.
        if wine wineboot </dev/null >>"$log" 2>&1; then
            return 0
        fi
        echo "wineboot failed (attempt $attempt); making the prefix again" >>"$log"
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    done
    return 1
}

# memcard_free_com_port: sets PORT to the first COM port from COM3 on that the prefix does not name
# yet, and PORT_LINK to the link in the prefix that would name it (wine maps COMn to the device
# that $WINEPREFIX/dosdevices/comN points to).
memcard_free_com_port() {
    local number=3
    while [ -e "$WINEPREFIX/dosdevices/com$number" ] || [ -L "$WINEPREFIX/dosdevices/com$number" ]; do
        number=$((number + 1))
    done
    PORT="COM$number"
    PORT_LINK="$WINEPREFIX/dosdevices/com$number"
}

# memcard_serve_reader OUT ERR ARGS...: starts card_reader_sim ($READER_SIM) with ARGS in the
# background, its pid in SIM_PID, and links $PORT_LINK to the pseudo-terminal it serves, which it
# prints as its first line to OUT; what it complains of is added to ERR. Fails when it has
# printed no port after 10 s.
memcard_serve_reader() {
    local out=$1 err=$2
    shift 2
    # Emptied here, not by the redirection, which may come after the wait below has looked.
    : >"$out"
    "$READER_SIM" "$@" >"$out" 2>>"$err" &
    SIM_PID=$!
    local deadline=$((SECONDS + 10))
    until [ "$(wc -l <"$out")" -ge 1 ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
    ln -sfn "$(head -n1 "$out")" "$PORT_LINK"
}
