# The main dialog comes up drawn; Alt+A opens the About box with the focus on "O&K", so Return
# closes it; opened again from the system menu, its "&Visit Home Page" hands the address to the
# desktop's opener each time it is pressed (the focus then stays on that button, so Escape closes
# the box); Alt+Q ends the program with status 0 after a minimise and restore through the window
# manager.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<STUB
#!/bin/sh
echo "\$@" >>"$WORK/opened"
STUB
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"

cd "$WORK"
start_program --drive "$DEMO_IMAGE"
wait_window 'Quorvane  v1.2' >/dev/null
shot main
keys alt+a
wait_window '^About Quorvane$' >/dev/null
shot about
keys Return
wait_gone '^About Quorvane$'

# The system menu's last item, as a right click on the dialog itself shows the menu.
main=$(wait_window 'Quorvane  v1.2')
before=$(program_windows)
xdotool mousemove --window "$main" 10 10 click 3
poll more_windows_than "$before" || fail "no system menu"
keys Up Return
wait_window '^About Quorvane$' >/dev/null
keys alt+v alt+v
opened_twice() { [ "$(wc -l <"$WORK/opened" 2>/dev/null)" = 2 ]; }
# Waits for both hand-overs; the check below says what came instead.
poll opened_twice || true
[ "$(grep -c '^https\?://' "$WORK/opened" 2>/dev/null)" = 2 ] ||
    fail "the opener got \"$(cat "$WORK/opened" 2>/dev/null)\", not the home page twice"
wait_window '^About Quorvane$' >/dev/null
keys Escape
wait_gone '^About Quorvane$'

main=$(wait_window 'Quorvane  v1.2')
xdotool windowminimize "$main"
wait_gone 'Quorvane  v1.2'
poll minimised "$main" || fail "the window manager did not minimise the main dialog"
xdotool search --onlyvisible --name 'Quorvane  v1.2' >/dev/null && fail "the main dialog did not stay minimised"
xdotool windowactivate "$main"
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0
