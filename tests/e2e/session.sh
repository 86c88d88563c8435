#!/usr/bin/env bash
# Runs one scenario of the real program on a display of its own: a fresh Xvfb on a free display,
# openbox as the window manager (minimising needs one), then the scenario, which works the
# program with xdotool through the helpers below. Everything started here ends with the script.
#
# usage: session.sh SCENARIO PROGRAM DEMO_IMAGE SCREENSHOT_DIR
set -euo pipefail

scenario=$(realpath "$1")
PROGRAM=$(realpath "$2")
DEMO_IMAGE=$(realpath "$3")
SHOTS=$(realpath -m "$4")
WAIT=${E2E_WAIT:-30}  # seconds for any one window or exit to come

[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM" >&2; exit 1; }
[ -f "$DEMO_IMAGE" ] || { echo "no demo image at $DEMO_IMAGE (build the project first)" >&2; exit 1; }
mkdir -p "$SHOTS"

WORK=$(mktemp -d)
xvfb_pid=
wm_pid=
program_pid=

cleanup() {
    local pid
    for pid in "$program_pid" "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$WORK/program.err" ]; then
        echo "--- the program's standard error:" >&2
        grep -v -e '^$' -e 'Gtk-CRITICAL' -e 'gtk_box_gadget' "$WORK/program.err" >&2 || true
    fi
    import -window root "$SHOTS/failure.png" 2>/dev/null || true
    exit 1
}

# A display of our own: Xvfb picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$WORK/xvfb.err" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
[ -s "$WORK/display" ] || fail "Xvfb gave no display"
export DISPLAY=":$(head -n1 "$WORK/display")"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GDK_BACKEND=x11
# The toolkit's libraries keep memory until the process ends: no leak report for them.
export ASAN_OPTIONS=detect_leaks=0

openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm_pid=$!
timeout "$WAIT" xdotool search --sync --class openbox >/dev/null || fail "openbox did not start"

# Starts the program in the current directory with the given options.
start_program() {
    "$PROGRAM" "$@" >"$WORK/program.out" 2>"$WORK/program.err" &
    program_pid=$!
}

# Waits until a window with this title (a regular expression) is shown and has the input;
# prints its id.
wait_window() {
    local id
    id=$(timeout "$WAIT" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1) ||
        fail "no window \"$1\""
    for _ in $(seq $((WAIT * 10))); do
        if [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ]; then
            # Let the program finish what it does on activation (the focus goes to its control).
            sleep 0.2
            echo "$id"
            return
        fi
        sleep 0.1
    done
    fail "window \"$1\" never got the input"
}

# Waits until no window with this title is shown.
wait_gone() {
    for _ in $(seq $((WAIT * 10))); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window \"$1\" is still there"
}

keys() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }

# A screenshot of the whole display, which must show something: a blank or broken window has
# few colours, a drawn dialog with text and pictures many.
shot() {
    local file="$SHOTS/$1.png" colours
    import -window root "$file" || fail "no screenshot $1"
    colours=$(convert "$file" -format %k info:)
    [ "$colours" -gt 100 ] || fail "screenshot $1 looks blank ($colours colours)"
}

# Waits for the program to end and checks its exit status.
expect_exit() {
    local status=0
    for _ in $(seq $((WAIT * 10))); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# shellcheck source=/dev/null
source "$scenario"
