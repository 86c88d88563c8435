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
