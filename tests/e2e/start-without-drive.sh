# Started with no drive named where the system has none (as from the desktop menu), the program
# still opens: its box says so and offers an image file, picked in the system's file-open
# dialog; that image, with the map beside it, is drive A: from then on.
if [ -e /dev/fd0 ] || grep -qsx 1 /sys/block/*/removable; then
    echo "this system has a floppy drive or a removable disk: nothing to show here"
    exit 77
fi
cd "$WORK"
cp "$DEMO_IMAGE" disk.img
cp "${DEMO_IMAGE%.img}.map" disk.map
start_program
box=$(wait_window '^quorvane$')
shot no-drive
grep -q 'there is no /dev/fd0 and no removable block device holding a floppy' "$WORK/program.err" ||
    fail "standard error holds \"$(cat "$WORK/program.err")\""
# Yes is the default.
keys Return
wait_gone '^quorvane$'
# The toolkit makes and drops windows while it builds the dialog, and a search that meets one
# going fails: look until the dialog is there.
chooser_shown() { xdotool search --onlyvisible --name '^Select a file$' >/dev/null 2>&1; }
poll chooser_shown || fail "no file-open dialog"
chooser=$(wait_window '^Select a file$')
[ "$chooser" != "$box" ] || fail "the box is still there"
wait_drawn "$chooser"
shot open-image
type_text "$WORK/disk.img"
wait_drawn "$chooser"
keys Return
wait_window 'Quorvane  v1.2' >/dev/null
shot main
# The make-image dialog reads drive A:, which is disk.img with disk.map's unreadable sector.
keys alt+c alt+n
wait_window '^Quorvane  Make floppy disk image$' >/dev/null
type_text 'made.img'
keys Return
wait_window '^Quorvane$' >/dev/null
shot made
keys Return
wait_gone '^Quorvane$'
keys alt+o
wait_gone '^Quorvane  Make floppy disk image$'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0
[ -f made.img ] || fail "no made.img: $(ls)"
size=$(stat -c %s made.img)
[ "$size" -lt "$(stat -c %s disk.img)" ] || fail "made.img is whole: the map was not taken"
cmp -n "$size" disk.img made.img || fail "made.img differs from disk.img"
