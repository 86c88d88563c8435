#!/usr/bin/env bash
# The Windows command-line tool under Wine on the prefix's drive A:, as the system offers it
# (no --drive): it lists every file of the demo disk that mtools sees, recovers each listed row
# byte for byte as mcopy reads it, makes an image identical to the disk, and writes another image
# onto the disk.
#
# usage: cli-drive-a.sh EMULATOR CLI DEMO_IMAGE   (in a prefix of scripts/wine-prefix)
set -uo pipefail
emulator=$1
cli=$(realpath "$2")
demo=$(realpath "$3")
: "${QUORVANE_WINE_FLOPPY:?run in a prefix of scripts/wine-prefix}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1
cd "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run ARGS...: the tool, its status kept and the console's line ends made Unix ones.
run() {
    "$emulator" "$cli" "$@" >"$work/out.crlf" 2>"$work/err"
    local status=$?
    tr -d '\r' <"$work/out.crlf" >"$work/out"
    return "$status"
}

# "DOCS    \LETTER  .TXT" is ::/DOCS/LETTER.TXT to mtools.
mtools_path() {
    printf '::/%s\n' "$1" | sed 's/ //g; s|\\|/|g'
}

cp "$demo" "$QUORVANE_WINE_FLOPPY"

run list || fail "list ended with $?: $(cat err)"
cp out list.txt
while IFS=$'\t' read -r path _; do mtools_path "$path"; done <list.txt | sort >listed
mdir -/ -b -i "$demo" :: | grep -v '/$' | sort >expected
diff expected listed >&2 || fail "list differs from the files mtools finds on the disk"

i=0
while IFS= read -r line; do
    i=$((i + 1))
    path=${line%$'\t'*}
    mkdir "out$i"
    run --dest "out$i" recover "$path" || fail "recover \"$path\" ended with $?: $(cat err)"
    files=("out$i"/*)
    if [ ${#files[@]} -ne 1 ] || [ ! -f "${files[0]}" ]; then
        fail "recover \"$path\" made: ${files[*]}"
    fi
    mcopy -n -i "$demo" "$(mtools_path "$path")" "expected$i" || fail "mcopy cannot read \"$path\""
    cmp "expected$i" "${files[0]}" || fail "\"$path\" differs from the file on the disk"
done <list.txt
[ "$i" -gt 0 ] || fail "list printed no files"

run make-image made.img || fail "make-image ended with $?: $(cat err)"
cmp "$demo" made.img || fail "the image made differs from the disk"

# Another disk, written onto drive A: and read back.
mformat -C -i other.img -f 1440 :: || fail "mformat cannot make a disk"
printf 'written through the raw volume\r\n' >NEW.TXT
mcopy -i other.img NEW.TXT :: || fail "mcopy cannot write NEW.TXT"
run --yes copy-image --verify other.img || fail "copy-image ended with $?: $(cat err)"
cmp other.img "$QUORVANE_WINE_FLOPPY" || fail "drive A: differs from the image written onto it"
run list || fail "list after copy-image ended with $?: $(cat err)"
grep -qx "NEW     .TXT"$'\t'"$(stat -c %s NEW.TXT)" out || fail "list after copy-image: $(cat out)"
cp out "$work/listed.txt"

# Drive A: by each of its names, in either case; without the VWIN32 device the tool says that its
# sectors go whole-run.
for name in a: A: '\\.\A:' '\\.\a:'; do
    run --drive "$name" list || fail "list on --drive $name ended with $?: $(cat err)"
    cmp -s out "$work/listed.txt" || fail "list on --drive $name: $(cat out)"
    grep -q 'is read and written whole-run' err || fail "--drive $name said: $(cat err)"
done
