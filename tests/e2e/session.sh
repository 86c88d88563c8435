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

# Runs the command until it succeeds, for at most WAIT seconds; fails when it never does.
poll() {
    local end=$((SECONDS + WAIT))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# A display of our own: Xvfb picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.err" &
xvfb_pid=$!
display_given() {
    [ -s "$WORK/display" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$WORK/xvfb.err" >&2; fail "Xvfb did not start"; }
    return 1
}
poll display_given || fail "Xvfb gave no display"
export DISPLAY=":$(head -n1 "$WORK/display")"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GDK_BACKEND=x11
# The toolkit's libraries keep memory until the process ends: no leak report for them.
export ASAN_OPTIONS=detect_leaks=0

# openbox draws every button of its title layout on every frame and only disables those the
# window does not allow; its default theme draws a disabled button like an enabled one. A theme
# of its own that greys them out lets the screenshots show which buttons a frame really offers.
# It binds no keys either: every key goes to the program, as Alt+Space must on Windows, where it
# opens the window's own system menu and not the window manager's.
sed -e 's|<name>Clearlooks</name>|<name>Clearlooks-3.4</name>|' \
    -e '/<keyboard>/,/<\/keyboard>/{/<keyboard>\|<\/keyboard>\|chainQuitKey/!d}' \
    /etc/xdg/openbox/rc.xml >"$WORK/rc.xml"
grep -q '<name>Clearlooks-3.4</name>' "$WORK/rc.xml" || fail "openbox's configuration names no theme to replace"
! grep -q '<keybind' "$WORK/rc.xml" || fail "openbox's configuration keeps a key binding"
openbox --sm-disable --config-file "$WORK/rc.xml" >"$WORK/openbox.log" 2>&1 &
wm_pid=$!
timeout "$WAIT" xdotool search --sync --class openbox >/dev/null || fail "openbox did not start"

# Starts the program in the current directory with the given options.
start_program() {
    "$PROGRAM" "$@" >"$WORK/program.out" 2>"$WORK/program.err" &
    program_pid=$!
}

# True when the window is the active one and holds the keyboard focus, so that keys go to it.
has_input() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] &&
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Waits until a window with this title (a regular expression) is shown and has the input;
# prints its id.
wait_window() {
    local id
    id=$(timeout "$WAIT" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1) ||
        fail "no window \"$1\""
    poll has_input "$id" || fail "window \"$1\" never got the input"
    echo "$id"
}

not_shown() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Waits until no window with this title is shown.
wait_gone() {
    poll not_shown "$1" || fail "window \"$1\" is still there"
}

# The number of the program's windows that are shown, menus included.
program_windows() {
    xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l
}
more_windows_than() { [ "$(program_windows)" -gt "$1" ]; }

# True when the window manager holds the window minimised.
minimised() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'
}

keys() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }

# A screenshot of the whole display, which must show something: a blank or broken window has
# few colours, a drawn dialog with text and pictures many (more than SHOT_COLOURS, 100 unless the
# scenario says otherwise).
SHOT_COLOURS=100
shot() {
    local file="$SHOTS/$1.png" colours
    import -window root "$file" || fail "no screenshot $1"
    colours=$(convert "$file" -format %k info:)
    [ "$colours" -gt "$SHOT_COLOURS" ] || fail "screenshot $1 looks blank ($colours colours)"
}

# Waits until the window has drawn what it shows: three looks at it in a row, a poll apart, are
# the same picture. (A file chooser fills in its folder's files after it is shown, and the text
# typed into it after the keys.)
wait_drawn() {
    local last= alike=0
    looks_alike() {
        local now
        now=$(import -window "$1" rgb:- 2>/dev/null | md5sum) || return 1
        if [ "$now" = "$last" ]; then
            alike=$((alike + 1))
        else
            alike=0
            last=$now
        fi
        [ "$alike" -ge 2 ]
    }
    poll looks_alike "$1" || fail "window $1 never stopped changing"
}

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# Waits for the program to end and checks its exit status.
expect_exit() {
    local status=0
    poll program_ended || fail "the program did not end"
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# shellcheck source=/dev/null
source "$scenario"
