# A file recovered from page 1 of the wizard by its typed path lands in the folder the program
# was started in under its name, cut at its size. With the demo's bad-sector map one of its
# sectors cannot be read: the same file comes out with that sector's filler, and the box that ends
# the recovery says so in a line after its text, which makes it taller.
DEMO_MAP="${DEMO_IMAGE%.img}.map"
[ -f "$DEMO_MAP" ] || fail "no bad-sector map beside the demo image"

# Recovers DOCS\LETTER.TXT into $WORK/$1 with the options after it; the final box's height in
# $height.
recover_letter() {
    local dest="$WORK/$1" box
    shift
    mkdir -p "$dest"
    cd "$dest"
    start_program --drive "$DEMO_IMAGE" "$@"
    wait_window 'Quorvane  v1.2' >/dev/null
    keys alt+n
    wait_window '^Recover File If You Know' >/dev/null
    # The main dialog is minimised while the wizard runs.
    xdotool search --onlyvisible --name 'Quorvane  v1.2' >/dev/null && fail "the main dialog is still shown"
    type_text 'docs\letter.txt'
    keys alt+r
    box=$(wait_window '^Recovery Wizard !!$')
    height=$(xdotool getwindowgeometry "$box" | sed -n 's/^ *Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    shot "recovered-$(basename "$dest")"
    keys Return
    wait_gone '^Recovery Wizard !!$'
    xdotool search --onlyvisible --name 'Quorvane  v1.2' >/dev/null && fail "the main dialog came back during the work"
    keys Escape
    wait_gone '^Recover File If You Know'
    wait_window 'Quorvane  v1.2' >/dev/null
    keys alt+q
    expect_exit 0
}

recover_letter whole
whole=$height
recover_letter damaged --bad-map "$DEMO_MAP"
damaged=$height

mcopy -n -i "$DEMO_IMAGE" ::DOCS/LETTER.TXT "$WORK/expected" || fail "mcopy cannot read the demo image"
size=$(stat -c %s "$WORK/expected")
[ "$size" -eq 1583 ] || fail "the demo's letter has $size bytes"
for run in whole damaged; do
    [ "$(ls "$WORK/$run")" = LETTER.TXT ] || fail "the destination holds $(ls "$WORK/$run")"
    [ "$(stat -c %s "$WORK/$run/LETTER.TXT")" -eq "$size" ] ||
        fail "LETTER.TXT has $(stat -c %s "$WORK/$run/LETTER.TXT") bytes, expected $size"
done
cmp "$WORK/expected" "$WORK/whole/LETTER.TXT" || fail "LETTER.TXT differs from the file on the disk"
# The second sector is filler (spaces); the rest is the letter.
cmp -n 512 "$WORK/expected" "$WORK/damaged/LETTER.TXT" || fail "the first sector differs"
[ "$(dd if="$WORK/damaged/LETTER.TXT" bs=512 skip=1 count=1 2>/dev/null | tr -d ' ' | wc -c)" -eq 0 ] ||
    fail "the unreadable sector is not filler"
cmp -i 1024 "$WORK/expected" "$WORK/damaged/LETTER.TXT" || fail "the sectors after the filler differ"
[ -n "$whole" ] && [ -n "$damaged" ] && [ "$damaged" -gt "$whole" ] ||
    fail "the box of the damaged copy (${damaged:-?} px high) is not taller than the whole copy's (${whole:-?} px)"
