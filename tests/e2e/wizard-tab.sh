# Tab and Shift+Tab go round the page's controls and the wizard's own buttons, in both
# directions, and Return presses what has the focus.
start_program --drive "$DEMO_IMAGE"
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+n
wait_window '^Recover File If You Know' >/dev/null
# From the edit box: Recover, Next (Back is disabled), Cancel, and round to the edit box and
# Recover again, which asks for a path.
keys Tab Tab Tab Tab Tab Return
wait_window '^Recovery Wizard$' >/dev/null
keys Return
wait_gone '^Recovery Wizard$'
# The focus is back on Recover: the next stop is Next.
keys Tab Return
wait_window '^Recover File\(s\)$' >/dev/null
# Back from the page's first stop is the wizard's last button, Cancel.
keys shift+Tab Return
wait_gone '^Recover File\(s\)$'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0
