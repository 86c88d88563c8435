#!/usr/bin/env bash
# The program's command line: a bad option or drive ends it with status 2 and a message before
# any window, --version and --help print and end with 0. No display is given, so a program that
# tried to open a window would end differently (status 1).
#
# usage: command-line.sh PROGRAM DEMO_IMAGE
set -uo pipefail
program=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 1000 /dev/zero >"$work/short.img"
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0

failures=0
# expect STATUS STREAM PATTERN ARGS...: the status, and a line of stdout or stderr matching.
expect() {
    local status=$1 stream=$2 pattern=$3 got=0
    shift 3
    "$program" "$@" >"$work/out" 2>"$work/err" || got=$?
    if [ "$got" -ne "$status" ]; then
        echo "FAIL: $* ended with $got, expected $status" >&2
        cat "$work/err" >&2
        failures=$((failures + 1))
    elif ! grep -q -e "$pattern" "$work/$stream"; then
        echo "FAIL: $* printed no \"$pattern\" on std$stream:" >&2
        cat "$work/$stream" >&2
        failures=$((failures + 1))
    fi
}

expect 2 err 'nowhere.img' --drive "$work/nowhere.img"
expect 2 err 'short.img' --drive "$work/short.img"
expect 2 err 'transfer' --drive "$demo" --transfer sideways
expect 2 err 'bad-map\|nomap' --drive "$demo" --bad-map "$work/nomap"
expect 2 err 'frobnicate' --frobnicate
expect 0 out '^quorvane 1\.2$' --version
expect 0 out '--drive' --help
# A sound command line gets as far as the display.
expect 1 err 'display' --drive "$demo"

[ "$failures" -eq 0 ]
