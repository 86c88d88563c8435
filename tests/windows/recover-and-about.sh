# The Windows program under Wine, with the prefix's drive A: holding the demo image: a file
# recovered through the wizard's first page lands in the folder the program was started in, byte
# for byte as mcopy reads it, and the About dialog opens and closes.
# shellcheck source=wine-display.sh
source "$(dirname "$scenario")/wine-display.sh"
cp "$DEMO_IMAGE" "$QUORVANE_WINE_FLOPPY"
dest="$WORK/dest"
mkdir -p "$dest"
cd "$dest"
start_program
wait_window 'Quorvane  v1.2' >/dev/null
shot main
keys alt+n
wait_window '^Recover File If You Know' >/dev/null
type_text 'docs\letter.txt'
keys alt+r
wait_window '^Recovery Wizard !!$' >/dev/null
shot recovered
keys Return
wait_gone '^Recovery Wizard !!$'
keys Escape
wait_gone '^Recover File If You Know'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+a
wait_window '^About Quorvane$' >/dev/null
shot about
keys Return
wait_gone '^About Quorvane$'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0
wine_done

mcopy -n -i "$DEMO_IMAGE" ::DOCS/LETTER.TXT "$WORK/expected" || fail "mcopy cannot read the demo image"
[ -f "$dest/LETTER.TXT" ] || fail "no LETTER.TXT in the destination: $(ls "$dest")"
size=$(stat -c %s "$WORK/expected")
# The window writes the file at the size its directory entry gives.
[ "$(stat -c %s "$dest/LETTER.TXT")" -eq "$size" ] ||
    fail "LETTER.TXT has $(stat -c %s "$dest/LETTER.TXT") bytes, expected $size"
cmp "$WORK/expected" "$dest/LETTER.TXT" || fail "LETTER.TXT differs from the file on the disk"
