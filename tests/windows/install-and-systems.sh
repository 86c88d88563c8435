#!/usr/bin/env bash
# The Windows installers round trip and the 32-bit programs on older systems, under Wine on the
# prefix's drive A:: builds both installers and zips, installs the 32-bit one silently, lists
# drive A: with the installed tool, uninstalls it; then runs the 32-bit tool with Wine telling it
# is Windows XP, then Windows 98, listing drive A: and recovering a file from it.
#
# usage: install-and-systems.sh BUILD64 BUILD32 DEMO_IMAGE   (in a prefix of scripts/wine-prefix)
set -uo pipefail
build64=$(realpath "$1")
build32=$(realpath "$2")
demo=$(realpath "$3")
: "${QUORVANE_WINE_FLOPPY:?run in a prefix of scripts/wine-prefix}"
wine=/usr/lib/wine/wine
export MTOOLS_SKIP_CHECK=1
work=$(mktemp -d)
trap '"$wine" reg delete "HKCU\\Software\\Wine" /v Version /f >/dev/null 2>&1; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for build in "$build64" "$build32"; do
    (cd "$build" && cpack -G NSIS >"$work/cpack.log" 2>&1 && cpack -G ZIP >>"$work/cpack.log" 2>&1) ||
        fail "cpack in $build: $(cat "$work/cpack.log")"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build32/CMakeCache.txt")
for package in "$build64/quorvane-$version-win64-setup.exe" "$build64/quorvane-$version-win64.zip" \
    "$build32/quorvane-$version-win32-setup.exe" "$build32/quorvane-$version-win32.zip"; do
    [ -s "$package" ] || fail "no $package"
done
unzip -l "$build32/quorvane-$version-win32.zip" >"$work/zip" || fail "unzip cannot read the zip"
grep -q 'bin/quorvane-cli.exe' "$work/zip" || fail "the zip lacks the tool"

cp "$demo" "$QUORVANE_WINE_FLOPPY"
"$wine" "$build32/quorvane-$version-win32-setup.exe" /S || fail "the silent install ended with $?"
folder="$WINEPREFIX/drive_c/Program Files (x86)/Quorvane"
for file in bin/quorvane.exe bin/quorvane-cli.exe Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "the install left no $file"
done
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane/Quorvane.lnk"
[ -f "$shortcut" ] || fail "the install made no Start-menu shortcut"
"$wine" 'C:\Program Files (x86)\Quorvane\bin\quorvane-cli.exe' list >"$work/list" 2>"$work/err" ||
    fail "the installed tool ended with $?: $(cat "$work/err")"
grep -q 'LETTER  .TXT' "$work/list" || fail "the installed tool listed: $(cat "$work/list")"
"$wine" 'C:\Program Files (x86)\Quorvane\Uninstall.exe' /S || fail "the uninstall ended with $?"
# The uninstaller goes on in a process of its own after the one started here ends.
for _ in $(seq 120); do
    [ -e "$folder" ] || [ -e "$shortcut" ] || break
    sleep 0.5
done
[ ! -e "$folder/bin/quorvane.exe" ] || fail "the uninstall left the program"
[ ! -e "$shortcut" ] || fail "the uninstall left the shortcut"

# Wine as Windows XP (the raw volume) and as Windows 98 (the VWIN32 device, whose absolute-disk
# requests Wine serves from the same drive).
cd "$work" || exit 1
for system in winxp win98; do
    "$wine" reg add 'HKCU\Software\Wine' /v Version /d "$system" /f >/dev/null 2>&1 ||
        fail "cannot set Wine's version to $system"
    "$wine" "$build32/cli/quorvane-cli.exe" list >list 2>err || fail "$system: list: $(cat err)"
    tr -d '\r' <list | grep -q '^DOCS    \\LETTER  .TXT'$'\t''1583$' || fail "$system listed: $(cat list)"
    mkdir "$system"
    "$wine" "$build32/cli/quorvane-cli.exe" --dest "$system" recover 'DOCS\LETTER.TXT' >out 2>err ||
        fail "$system: recover: $(cat err)"
    mcopy -n -i "$demo" ::/DOCS/LETTER.TXT expected 2>/dev/null || fail "mcopy cannot read LETTER.TXT"
    cmp expected "$system/LETTER.TXT" || fail "$system: the recovered file differs"
    # Only Windows 9x offers the device: on XP the tool says its sectors go whole-run.
    if [ "$system" = winxp ]; then
        grep -q 'whole-run' err || fail "winxp said: $(cat err)"
    else
        ! grep -q 'whole-run' err || fail "win98 said: $(cat err)"
    fi
done
