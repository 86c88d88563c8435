# A file deleted from a copy of the demo floppy, undeleted through page 2 of the undelete wizard
# (Show, the file's row, Undelete), comes back as mcopy read it before the deletion, byte for
# byte and cut at its size, under its name without the filling spaces.
dest="$WORK/dest"
mkdir -p "$dest"
cp "$DEMO_IMAGE" "$WORK/disk.img"
mcopy -n -i "$WORK/disk.img" ::DOCS/LETTER.TXT "$WORK/expected" || fail "mcopy cannot read the image"
mdel -i "$WORK/disk.img" ::DOCS/LETTER.TXT || fail "mdel cannot delete DOCS/LETTER.TXT"
cp "$WORK/disk.img" "$WORK/before.img"
cd "$dest"
start_program --drive "$WORK/disk.img"
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+u alt+n
wait_window '^Undelete File If You Know' >/dev/null
# The main dialog is minimised while the wizard runs.
xdotool search --onlyvisible --name 'Quorvane  v1.2' >/dev/null && fail "the main dialog is still shown"
keys alt+n
wait_window '^Undelete File\(s\)$' >/dev/null
keys alt+s
# The walk meets DOCS\LETTER.TXT before DOCS\DRAFT.TXT, and each row goes on top: the letter is
# the second row. Space, as a Windows user selects a row, keeps it selected.
keys Tab Down Down space
shot picked
keys alt+u
wait_window '^Undeletion Wizard $' >/dev/null
shot undeleted
keys Return
wait_gone '^Undeletion Wizard $'
keys Escape
wait_gone '^Undelete File\(s\)$'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0

cmp "$WORK/before.img" "$WORK/disk.img" || fail "the floppy was changed"
out="$dest/xETTER.TXT"
[ "$(ls "$dest")" = xETTER.TXT ] || fail "the destination holds $(ls "$dest")"
cmp "$WORK/expected" "$out" || fail "xETTER.TXT differs from what mcopy read"
