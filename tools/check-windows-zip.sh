#!/usr/bin/env bash
# tools/check-windows-zip.sh ZIP: fails unless the Windows zip holds the nine programs side by
# side, a README and licence texts, and unless every program needs only DLLs that come with
# Windows (it is statically linked, so nothing else may be missing beside it).
set -euo pipefail
zip=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch"
top=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d)
status=0
for program in quillane pelmark dunsore hobrast vintrel morcade tesswick cardview cardconv; do
    exe="$top/$program.exe"
    if [ ! -f "$exe" ]; then
        echo "missing: $program.exe" >&2
        status=1
        continue
    fi
    while read -r dll; do
        case "${dll,,}" in
            kernel32.dll | user32.dll | gdi32.dll | shell32.dll | comdlg32.dll | comctl32.dll | \
                ole32.dll | msimg32.dll | uxtheme.dll | msvcrt.dll | advapi32.dll | bcrypt.dll | \
                ws2_32.dll) ;;
            *)
                echo "$program.exe needs $dll, which Windows does not bring" >&2
                status=1
                ;;
        esac
    done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done
[ -f "$top/README.txt" ] || { echo "missing: README.txt" >&2; status=1; }
[ -n "$(ls "$top/licences" 2>/dev/null)" ] || { echo "missing: licence texts" >&2; status=1; }
[ $status -eq 0 ] && echo "$(basename "$zip"): 9 programs, README and licences; system DLLs only"
exit $status
