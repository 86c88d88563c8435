# An image of the demo floppy made through the make-image dialog, with the name typed, is the
# demo image byte for byte; the main dialog stays shown while the dialog runs.
dest="$WORK/dest"
mkdir -p "$dest"
cd "$dest"
start_program --drive "$DEMO_IMAGE"
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+c alt+n
wait_window '^Quorvane  Make floppy disk image$' >/dev/null
xdotool search --onlyvisible --name 'Quorvane  v1.2' >/dev/null || fail "the main dialog was minimised"
# The dialog opens with the focus in the edit box.
type_text 'demo-copy.img'
keys alt+m
wait_window '^Quorvane$' >/dev/null
shot created
keys Return
wait_gone '^Quorvane$'
# Alt+M left the focus on "&Make  Image", which Enter would press again.
keys alt+o
wait_gone '^Quorvane  Make floppy disk image$'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0

[ -f "$dest/demo-copy.img" ] || fail "no demo-copy.img in the destination: $(ls "$dest")"
cmp "$DEMO_IMAGE" "$dest/demo-copy.img" || fail "the image differs from the demo image"
