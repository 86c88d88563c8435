# Started with a drive it cannot use, the program says why in a box titled with its name, as
# well as on standard error, so that a user who started it from a menu sees it; closing the box
# ends the program with status 2.
cd "$WORK"
start_program --drive "$WORK/nowhere.img"
wait_window '^quorvane$' >/dev/null
shot error-box
xdotool search --onlyvisible --pid "$program_pid" >/dev/null || fail "the box is not the program's"
keys Return
wait_gone '^quorvane$'
expect_exit 2
grep -q 'nowhere.img: No such file or directory' "$WORK/program.err" ||
    fail "standard error holds \"$(cat "$WORK/program.err")\""

# A reason longer than a line is wrapped as the platform's boxes wrap it: the box stays inside the
# screen.
head -c 1000000 /dev/zero >"$WORK/short.img"
start_program --drive "$WORK/short.img"
box=$(wait_window '^quorvane$')
shot long-error-box
width=$(xdotool getwindowgeometry "$box" | sed -n 's/^ *Geometry: \([0-9]*\)x.*/\1/p')
screen=$(xdotool getdisplaygeometry | cut -d' ' -f1)
[ -n "$width" ] && [ "$width" -le $((screen * 3 / 4)) ] ||
    fail "the box is ${width:-?} pixels wide on a screen of $screen"
keys Return
wait_gone '^quorvane$'
expect_exit 2
grep -q 'short.img is not a floppy image (1000000 bytes' "$WORK/program.err" ||
    fail "standard error holds \"$(cat "$WORK/program.err")\""
