# Each window tells the window manager what its template says: a dialog, transient for its owner,
# with the functions its styles allow (close and move everywhere, minimise only with a minimise
# box, maximise and resize nowhere), and the program's icon. A screenshot of each frame stays in
# the build tree.

# The motif functions: 0x02 resize, 0x04 move, 0x08 minimise, 0x10 maximise, 0x20 close.
functions() {
    xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = [^,]*, \([^,]*\),.*/\1/p'
}

# check_window ID NAME OWNER MINIMISE: OWNER is the id it must be transient for (or "none"),
# MINIMISE "yes" when its template has a minimise box.
check_window() {
    local id=$1 name=$2 owner=$3 minimise=$4 f transient actions action
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DIALOG' ||
        fail "$name is not a dialog: $(xprop -id "$id" _NET_WM_WINDOW_TYPE)"
    transient=$(xprop -id "$id" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    if [ "$owner" = none ]; then
        [ -z "$transient" ] || fail "$name is transient for $transient, but has no owner"
    else
        [ -n "$transient" ] && [ "$((transient))" -eq "$owner" ] ||
            fail "$name is transient for '${transient:-nothing}', not for its owner $owner"
    fi
    f=$(functions "$id")
    [ -n "$f" ] || fail "$name has no motif hints"
    (( (f & 0x20) && (f & 0x04) )) || fail "$name cannot be closed and moved (functions $f)"
    (( !(f & 0x10) && !(f & 0x02) )) || fail "$name can be maximised or resized (functions $f)"
    if [ "$minimise" = yes ]; then
        (( f & 0x08 )) || fail "$name cannot be minimised (functions $f)"
    else
        (( !(f & 0x08) )) || fail "$name can be minimised (functions $f)"
    fi
    # What the window manager makes of the hints decides which of its buttons work. openbox
    # offers to minimise every dialog whatever its hints say (only menu, toolbar and splash
    # windows lose it): where the template has no minimise box the model refuses it instead.
    actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
    for action in CLOSE MOVE; do
        grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" ||
            fail "the window manager offers $name no $action: $actions"
    done
    for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
        if grep -q "_NET_WM_ACTION_$action\b" <<<"$actions"; then
            fail "the window manager offers $name $action: $actions"
        fi
    done
    if [ "$minimise" = yes ]; then
        grep -q '_NET_WM_ACTION_MINIMIZE\b' <<<"$actions" ||
            fail "the window manager offers $name no MINIMIZE: $actions"
    fi
    xprop -id "$id" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "$name carries no icon"
}

# refuses_minimise ID NAME TITLE [OWNER]: the window manager offers to minimise every window, so
# one whose template has no minimise box refuses and stays shown, and its owner with it. (Where
# the input goes then is the window manager's choice: a click gives it back.)
refuses_minimise() {
    local id=$1 name=$2 title=$3 owner=${4:-} spy
    # The window's property changes from here on: the window manager's minimise changes its
    # WM_STATE, however soon the refusal undoes it. The spy shows that it watches by the
    # change of a property of its own.
    rm -f "$WORK/events"
    stdbuf -oL xev -id "$id" -event property >"$WORK/events" 2>/dev/null &
    spy=$!
    watching() {
        xprop -id "$id" -f QUORVANE_TEST 8s -set QUORVANE_TEST "$RANDOM"
        grep -qs 'QUORVANE_TEST' "$WORK/events"
    }
    poll watching || fail "no property change of $name to watch"
    xdotool windowminimize "$id"
    was_minimised() { grep -qs '(WM_STATE)' "$WORK/events"; }
    poll was_minimised || fail "the window manager never minimised $name"
    kill "$spy"
    wait "$spy" 2>/dev/null || true
    shown_normally() {
        ! minimised "$id" && ! not_shown "$title" && { [ -z "$owner" ] || ! minimised "$owner"; }
    }
    poll shown_normally || fail "$name or its owner stayed minimised"
    xdotool windowactivate "$id" 2>/dev/null || true
    wait_window "$title" >/dev/null
}

cd "$WORK"
start_program --drive "$DEMO_IMAGE"
main=$(wait_window 'Quorvane  v1.2')
check_window "$main" "the main dialog" none yes
shot main

# "..." is three tab stops after "&Next", which has the focus at the start: "&Quit", the
# operations (one stop, as on the platform's dialogs), then "...".
wait_window 'Quorvane  v1.2' >/dev/null
keys Tab Tab Tab space
chooser=$(wait_window '^Select the directory')
xprop -id "$chooser" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$main")" ||
    fail "the folder chooser is not transient for the main dialog"
xprop -id "$chooser" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the folder chooser carries no icon"
keys Escape
wait_gone '^Select the directory'

keys alt+a
about=$(wait_window '^About Quorvane$')
check_window "$about" "the About dialog" "$main" no
shot about
refuses_minimise "$about" "the About dialog" '^About Quorvane$' "$main"
keys Return
wait_gone '^About Quorvane$'

wait_window 'Quorvane  v1.2' >/dev/null
keys alt+n
wizard=$(wait_window '^Recover File If You Know')
# The main dialog is minimised meanwhile: the wizard stands on its own.
check_window "$wizard" "the recovery wizard" none no
refuses_minimise "$wizard" "the recovery wizard" '^Recover File If You Know'
shot wizard
keys alt+r
box=$(wait_window '^Recovery Wizard$')
check_window "$box" "a message box" "$wizard" no
refuses_minimise "$box" "a message box" '^Recovery Wizard$' "$wizard"
shot box
keys Return
wait_gone '^Recovery Wizard$'
keys Escape
wait_gone '^Recover File If You Know'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0
