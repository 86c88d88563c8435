#!/usr/bin/env bash
# The Windows command-line tool on a console under Wine (a terminal of its own, which Wine's
# console shows in UTF-8): an accented name and a deleted file's mark show as their characters,
# while through a pipe the lines keep the bytes that give the paths back.
#
# usage: cli-console.sh EMULATOR CLI   (in a prefix of scripts/wine-prefix)
set -uo pipefail
emulator=$1
cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1
cd "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mformat -C -i disk.img -f 1440 :: || fail "mformat cannot make a disk"
printf 'over\r\n' >file.txt
mcopy -i disk.img file.txt "::ÜBER.TXT" && mcopy -i disk.img file.txt ::GONE.TXT &&
    mdel -i disk.img ::GONE.TXT || fail "mtools cannot fill the disk"

# On the console (script gives the tool a terminal, which Wine makes its console).
LANG=C.UTF-8 script -qec "$emulator $cli --drive disk.img list; $emulator $cli --drive disk.img deleted" \
    /dev/null >console.out || fail "the tool on the console ended with $?: $(cat console.out)"
grep -q 'ÜBER    \.TXT' console.out || fail "the console shows: $(cat -v console.out)"
grep -q 'åONE    \.TXT' console.out || fail "the console shows: $(cat -v console.out)"

# Through a pipe: the bytes of the ANSI code page (Windows-1252), as the paths are given back.
export LC_ALL=C
"$emulator" "$cli" --drive disk.img list | tr -d '\r' >pipe.out
grep -q $'^\xDCBER    \\.TXT\t' pipe.out || fail "through a pipe: $(cat -v pipe.out)"
"$emulator" "$cli" --drive disk.img deleted | tr -d '\r' >pipe.out
grep -q $'^\xE5ONE    \\.TXT\t' pipe.out || fail "through a pipe: $(cat -v pipe.out)"
