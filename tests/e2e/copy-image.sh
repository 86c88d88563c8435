# Enter in the name field of the copy-image dialog copies, and the copy asks first: Return on the
# question is No, which leaves drive A: as it was; Yes writes the image onto it.
cd "$WORK"
cp "$DEMO_IMAGE" floppy.img
head -c 1474560 /dev/zero | tr '\0' '\366' >blank.img
start_program --drive "$WORK/floppy.img"
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+o alt+n
wait_window '^Quorvane  Copy floppy disk image to floppy$' >/dev/null
# The dialog opens with the focus in the edit box.
type_text 'blank.img'
keys Return
wait_window '^Quorvane$' >/dev/null
shot question
keys Return
wait_gone '^Quorvane$'
wait_window '^Quorvane  Copy floppy disk image to floppy$' >/dev/null
cmp -s "$DEMO_IMAGE" floppy.img || fail "No to the question wrote to drive A:"

keys Return
wait_window '^Quorvane$' >/dev/null
keys alt+y
# The box that ends the copy has the question's title: the disk says when it has come.
copied() { cmp -s blank.img floppy.img; }
poll copied || fail "Yes did not write the image onto drive A:"
wait_window '^Quorvane$' >/dev/null
shot copied
keys Return
wait_gone '^Quorvane$'
keys alt+o
wait_gone '^Quorvane  Copy floppy disk image to floppy$'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0
cmp blank.img floppy.img || fail "drive A: does not hold the image copied onto it"
