#!/usr/bin/env bash
# Each batch converter of the Windows front end as a person uses it: a path typed into the box
# and Enter convert a real folder of valid, wrong-size, capitalised, empty and hidden cards; the
# message box reports the count under the window's caption, then the status line shows the
# description again; outputs are byte-exact and the sources untouched. Then a folder whose name
# no code page can spell, pasted into the box, converts as well.
source "$(dirname "$0")/lib.sh"
: "${E2E_SAMPLES:?E2E_SAMPLES must name the folder of sample cards}"
w32_begin win32_batch

readonly LABEL3=1005  # the status line's control number

# convert_folder PROGRAM CAPTION DESCRIPTION FOLDER SOURCE_NAME COUNT [paste]
convert_folder() {
    local program=$1 caption=$2 description=$3 folder=$4 name=$5 count=$6 how=${7:-type} win box
    local typed
    typed="$(w32_path "$folder")\\$name"
    (cd "$folder" && sha256sum -- * .[!.]* 2>/dev/null >"$E2E_WORK/$program.sums" || true)
    w32_start "$E2E_BIN/$program.exe"
    win=$(e2e_wait_window "$(e2e_title "$caption")")
    e2e_focus "$win"
    if [ "$how" = paste ]; then
        printf '%s' "$typed" | xclip -selection clipboard
        e2e_key ctrl+v
    else
        e2e_type "$typed"
    fi
    e2e_key Return
    e2e_expect_equal "$(w32_wait_message "$program.exe" "$caption")" "$caption
$count Files Processed" "$program message"
    box=$(e2e_wait_window "$(e2e_title "$caption")" "$win")
    e2e_focus "$box"
    e2e_key Return
    e2e_wait_gone "$box"
    e2e_expect_equal "$(w32_control "$program.exe" "$caption" $LABEL3)" "$description" \
        "$program status line after the run"
    (cd "$folder" && sha256sum --quiet -c "$E2E_WORK/$program.sums") ||
        e2e_fail "$program changed a source"
    kill "$E2E_PID"
    e2e_wait_exit "$E2E_PID"
}

card="$E2E_SAMPLES/m1.mcd"
other_card="$E2E_SAMPLES/blank.mcd"
dex="$E2E_SAMPLES/castlevania-symphony-of-the-night.1782.gme"
expected="$E2E_WORK/expected"
mkdir "$expected"
{ dex_header; cat "$card"; } >"$expected/one.gme"
{ dex_header; cat "$other_card"; } >"$expected/TWO.gme"

# fill FOLDER EXTENSION GOOD_CARD OTHER_CARD: one.EXT and TWO.EXT (capitals) valid, junk.EXT of
# a wrong size, empty.EXT of none, and a valid .hidden.EXT that wine marks hidden.
fill() {
    local folder=$1 extension=$2 upper
    upper=$(printf '%s' "$extension" | tr a-z A-Z)
    mkdir -p "$folder"
    cp "$3" "$folder/one.$extension"
    cp "$4" "$folder/TWO.$upper"
    head -c 1000 "$3" >"$folder/junk.$extension"
    : >"$folder/empty.$extension"
    cp "$3" "$folder/.hidden.$extension"
}

# VGS to DexDrive.
f="$E2E_WORK/pelmark"
{ vgs_header; cat "$card"; } >"$E2E_WORK/one.mem"
{ vgs_header; cat "$other_card"; } >"$E2E_WORK/two.mem"
fill "$f" mem "$E2E_WORK/one.mem" "$E2E_WORK/two.mem"
convert_folder pelmark 'Virtual Game Station to DexDrive [Batch Conversion]' \
    'This tool converts memory cards from VGS to DexDrive format in batch mode.' "$f" one.mem 2
e2e_same_bytes "$f/one.gme" "$expected/one.gme" pelmark
e2e_same_bytes "$f/TWO.gme" "$expected/TWO.gme" pelmark

# bleem! to DexDrive.
f="$E2E_WORK/dunsore"
fill "$f" mcd "$card" "$other_card"
convert_folder dunsore 'Bleem! to DexDrive [Batch Conversion]' \
    'This tool converts memory cards from Bleem! to DexDrive format in batch mode.' "$f" one.mcd 2
e2e_same_bytes "$f/one.gme" "$expected/one.gme" dunsore
e2e_same_bytes "$f/TWO.gme" "$expected/TWO.gme" dunsore

# DexDrive to VGS and to bleem!: the image comes from offset 3904.
{ dex_header; cat "$other_card"; } >"$E2E_WORK/two.gme"
for direction in \
    "hobrast|mem|DexDrive to Virtual Game Station [Batch Conversion]|This tool converts memory cards from DexDrive to VGS format in batch mode." \
    "vintrel|mcd|DexDrive to bleem! [Batch Conversion]|This tool converts memory cards from DexDrive to bleem! format in batch mode."; do
    IFS='|' read -r program extension caption description <<<"$direction"
    f="$E2E_WORK/$program"
    fill "$f" gme "$dex" "$E2E_WORK/two.gme"
    convert_folder "$program" "$caption" "$description" "$f" one.gme 2
    for name in one TWO; do
        source_file="$f/$name.gme"
        [ "$name" = TWO ] && source_file="$f/TWO.GME"
        if [ "$extension" = mem ]; then
            { vgs_header; dex_image "$source_file"; } >"$expected/$program-$name"
        else
            dex_image "$source_file" >"$expected/$program-$name"
        fi
        e2e_same_bytes "$f/$name.$extension" "$expected/$program-$name" "$program"
    done
done

# bleem! to VGS takes every listed card, whatever its size.
f="$E2E_WORK/morcade"
fill "$f" mcd "$card" "$other_card"
convert_folder morcade 'Bleem! to Virtual Game Station [Batch Conversion]' \
    'This tool converts memory cards from Bleem! to VGS format in batch mode.' "$f" one.mcd 3
for name in one TWO junk; do
    source_file=$(ls "$f" | grep -ix "$name.mcd")
    { vgs_header; cat "$f/$source_file"; } >"$expected/morcade-$name"
    e2e_same_bytes "$f/$name.mem" "$expected/morcade-$name" morcade
done

# Nothing wrote what it must not: rejected, empty and hidden cards give no output.
for program_extension in pelmark:gme dunsore:gme hobrast:mem vintrel:mcd morcade:mem; do
    program=${program_extension%:*} extension=${program_extension#*:}
    for name in empty .hidden; do
        [ ! -e "$E2E_WORK/$program/$name.$extension" ] || e2e_fail "$program wrote $name.$extension"
    done
done
[ ! -e "$E2E_WORK/pelmark/junk.gme" ] && [ ! -e "$E2E_WORK/dunsore/junk.gme" ] ||
    e2e_fail "a rejected card was written"

# A folder named in Greek, Japanese and Thai: no ANSI code page holds all three scripts (one
# that would, UTF-8, is not wine's here), so only the UTF-16 calls can name it.
code_page=$(wine "$E2E_WINDOW_LIST" --code-page | tr -d '\r')
[ "$code_page" != 65001 ] || e2e_fail "wine's code page is UTF-8: the folder would prove nothing"
f="$E2E_WORK/κάρτες カード ไพ่"
mkdir "$f"
cp "$E2E_WORK/one.mem" "$f/ένα.mem"
convert_folder pelmark 'Virtual Game Station to DexDrive [Batch Conversion]' \
    'This tool converts memory cards from VGS to DexDrive format in batch mode.' "$f" ένα.mem 1 \
    paste
e2e_same_bytes "$f/ένα.gme" "$expected/one.gme" "pelmark in $f"
