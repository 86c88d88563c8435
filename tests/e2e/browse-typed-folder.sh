# "..." opens the folder chooser in the destination folder; a folder's path typed there and
# Return choose it, and a file recovered next lands in that folder, not in the one the program
# was started in.
start="$WORK/start"
picked="$WORK/picked folder"
mkdir -p "$start" "$picked"
cd "$start"
start_program --drive "$DEMO_IMAGE"
wait_window 'Quorvane  v1.2' >/dev/null
# "..." is three tab stops after "&Next", which has the focus at the start: "&Quit", the
# operations (one stop, as on the platform's dialogs), then "...".
keys Tab Tab Tab space
chooser=$(wait_window '^Select the directory')
wait_drawn "$chooser"
shot chooser-opened
type_text "$picked"
wait_drawn "$chooser"
shot chooser-typed
keys Return
wait_gone '^Select the directory'
shot main-after-choosing

wait_window 'Quorvane  v1.2' >/dev/null
keys alt+n
wait_window '^Recover File If You Know' >/dev/null
type_text 'docs\letter.txt'
keys alt+r
wait_window '^Recovery Wizard !!$' >/dev/null
keys Return
wait_gone '^Recovery Wizard !!$'
keys Escape
wait_gone '^Recover File If You Know'
wait_window 'Quorvane  v1.2' >/dev/null
keys alt+q
expect_exit 0

[ -f "$picked/LETTER.TXT" ] || fail "no LETTER.TXT in the chosen folder: $(ls -A "$picked")"
[ ! -e "$start/LETTER.TXT" ] || fail "LETTER.TXT landed in the folder the program was started in"
mcopy -n -i "$DEMO_IMAGE" ::DOCS/LETTER.TXT "$WORK/expected" || fail "mcopy cannot read the demo image"
cmp -n "$(stat -c %s "$WORK/expected")" "$WORK/expected" "$picked/LETTER.TXT" ||
    fail "LETTER.TXT differs from the file on the disk"
