#!/usr/bin/env bash
# The Windows command-line tool's PNG picture under Wine: drawn with GDI and encoded by GDI+, the
# same size as its SVG, with every cell in the colour that the SVG gives it (red where the demo's
# map makes a sector unreadable), GDI+ loaded from its side-by-side assembly. Where gdiplus.dll
# cannot be loaded, it says so, makes nothing and exits 2.
#
# usage: map-png.sh EMULATOR CLI DEMO_IMAGE DEMO_MAP PNG_PIXELS   (in a prefix of scripts/wine-prefix)
set -uo pipefail
emulator=$1
cli=$(realpath "$2")
demo=$(realpath "$3")
map=$(realpath "$4")
pixels=$(realpath "$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$emulator" "$cli" --drive "$demo" --bad-map "$map" map disk.png >out 2>err ||
    fail "map disk.png ended with $?: $(cat err)"
"$emulator" "$cli" --drive "$demo" --bad-map "$map" map disk.svg >/dev/null 2>err ||
    fail "map disk.svg ended with $?: $(cat err)"

# Each cell's centre and the colour it shows in the SVG; its size first, as png_pixels.py prints.
python3 - disk.svg >cells <<'SCRIPT' || fail "the SVG does not read"
import sys, xml.etree.ElementTree as E
ns = '{http://www.w3.org/2000/svg}'
root = E.parse(sys.argv[1]).getroot()
print(root.get('width'), root.get('height'))
for r in root.iter(ns + 'rect'):
    if 'cell' in r.get('class', '').split():
        colour = '#e31a1c' if 'unreadable' in r.get('class') else r.get('fill')
        print(int(r.get('x')) + 5, int(r.get('y')) + 5, colour)
SCRIPT
grep -q '#e31a1c$' cells || fail "the demo's map makes no sector unreadable"
mapfile -t points < <(tail -n +2 cells | awk '{ print $1 "," $2 }')
python3 "$pixels" disk.png "${points[@]}" >got || fail "the PNG does not read: $(cat got)"
awk 'NR == 1 { print; next } { print $3 }' cells >expected
diff expected got >&2 || fail "the PNG's size or cells differ from the SVG's"

# From Windows XP on, gdiplus.dll lives as a side-by-side assembly, where the load must find it.
WINEDEBUG=+loaddll "$emulator" "$cli" --drive "$demo" map sxs.png >/dev/null 2>trace ||
    fail "map sxs.png ended with $?"
grep -q -i 'Loaded L"[^"]*\\winsxs\\[^"]*gdiplus[^"]*\\gdiplus\.dll"' trace ||
    fail "gdiplus.dll was not taken from its side-by-side assembly: $(grep -i gdiplus trace)"

# Without GDI+ (a bare Windows 98).
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}gdiplus=d" \
    "$emulator" "$cli" --drive "$demo" map none.png >out 2>err
status=$?
[ "$status" -eq 2 ] || fail "without GDI+, map none.png ended with $status: $(cat err)"
grep -q 'none.png: a PNG picture needs GDI+ (gdiplus.dll), which this system lacks; a name ending in .svg draws the same picture' err ||
    fail "without GDI+, map none.png said: $(cat err)"
[ ! -e none.png ] || fail "without GDI+, map made none.png"
exit 0
