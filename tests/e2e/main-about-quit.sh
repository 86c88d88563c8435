# The main dialog comes up drawn, Alt+A opens the About box, Return closes it, Alt+Q ends the
# program with status 0.
cd "$WORK"
start_program --drive "$DEMO_IMAGE"
wait_window 'Quorvane  v1.2' >/dev/null
shot main
keys alt+a
wait_window '^About Quorvane$' >/dev/null
shot about
keys Return
wait_gone '^About Quorvane$'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0
