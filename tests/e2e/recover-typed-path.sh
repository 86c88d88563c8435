# A file recovered from page 1 of the wizard by its typed path lands in the folder the program
# was started in, byte for byte up to the whole sectors it is written in.
dest="$WORK/dest"
mkdir -p "$dest"
cd "$dest"
start_program --drive "$DEMO_IMAGE"
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+n
wait_window '^Recover File If You Know' >/dev/null
# The main dialog is minimised while the wizard runs.
xdotool search --onlyvisible --name 'Quorvane  v1.2' >/dev/null && fail "the main dialog is still shown"
type_text 'docs\letter.txt'
keys alt+r
wait_window '^Recovery Wizard !!$' >/dev/null
shot recovered
keys Return
wait_gone '^Recovery Wizard !!$'
xdotool search --onlyvisible --name 'Quorvane  v1.2' >/dev/null && fail "the main dialog came back during the work"
keys Escape
wait_gone '^Recover File If You Know'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0

mcopy -n -i "$DEMO_IMAGE" ::DOCS/LETTER.TXT "$WORK/expected" || fail "mcopy cannot read the demo image"
[ -f "$dest/LETTER.TXT" ] || fail "no LETTER.TXT in the destination: $(ls "$dest")"
size=$(stat -c %s "$WORK/expected")
sectors=$(( (size + 511) / 512 * 512 ))
[ "$(stat -c %s "$dest/LETTER.TXT")" -eq "$sectors" ] ||
    fail "LETTER.TXT has $(stat -c %s "$dest/LETTER.TXT") bytes, expected $sectors"
cmp -n "$size" "$WORK/expected" "$dest/LETTER.TXT" || fail "LETTER.TXT differs from the file on the disk"
