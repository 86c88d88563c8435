#!/usr/bin/env bash
# File by file, what quorvane-cli gets back beside mtools (mcopy -s), The Sleuth Kit (tsk_recover,
# fls) and fatcat, on disks made with mkfs.fat and mtools: sound 1.44 MB and 720 KB disks (nested
# folders, a 22-file folder, 30 long names, an empty file and folder), deleted files and a deleted
# folder, and a disk with unreadable sectors in each FAT copy, the root and the data (the peers
# read the image that GNU ddrescue would give: zeros there). Not run by the tests.
#
#   benchmarks/compare-peers.sh [PATH-TO-quorvane-cli]
#
# Without an argument it builds the release preset. Needs mtools, dosfstools, sleuthkit, fatcat and
# python3.
set -uo pipefail
cd "$(dirname "$0")/.."
source benchmarks/common.sh
cli=$(bench_program quorvane-cli cli/quorvane-cli "${1:-}")
need_tools mkfs.fat mcopy mmd mdel mdeltree tsk_recover fls fatcat python3
enter_work_folder
export MTOOLS_SKIP_CHECK=1
truth=$PWD/truth
mkdir -p "$truth"

# A corpus of files: sizes from 0 to 40 KB, deterministic content.
mkfile() { python3 -c "import sys,random;r=random.Random(sys.argv[2]);sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(int(sys.argv[1]))))" "$2" "$1" >"$1"; }

build_disk() { # IMG FORMAT(kb)
  local img; img=$(realpath -m "$1"); local kb=$2
  rm -f "$img"
  mkfs.fat -C "$img" "$kb" >/dev/null
  local t=$truth/$(basename "$img" .img)
  rm -rf "$t"; mkdir -p "$t"
  ( cd "$t"
    mkfile README.TXT 1583; mkfile NOTES.TXT 142; mkfile EMPTY.DAT 0
    mkdir -p BIG LONG "A/B/C" EMPTYDIR
    for i in $(seq 1 22); do mkfile "BIG/F$i.BIN" $((i * 700)); done
    for i in $(seq 1 30); do mkfile "LONG/A long file name number $i.txt" $((i * 300 + 7)); done
    mkfile "A/B/C/DEEP.TXT" 3000
    mkfile "Long Name In Root.document" 5000
  )
  ( cd "$t"; for f in README.TXT NOTES.TXT EMPTY.DAT "Long Name In Root.document"; do mcopy -i "$img" "$f" "::$f"; done
    mmd -i "$img" ::BIG ::LONG ::A ::A/B ::A/B/C ::EMPTYDIR
    # Interleave writes so that some chains fragment.
    for i in $(seq 1 22); do mcopy -i "$img" "BIG/F$i.BIN" "::BIG/F$i.BIN"; done
    for i in $(seq 1 30); do mcopy -i "$img" "LONG/A long file name number $i.txt" "::LONG/A long file name number $i.txt"; done
    mcopy -i "$img" A/B/C/DEEP.TXT ::A/B/C/DEEP.TXT )
}

# Scores OUT-DIR against TRUTH-DIR: exact, partly right (same path, other bytes), missing.
score() { # LABEL TRUTH OUT
  python3 - "$@" <<'EOF'
import os, sys
label, truth, got = sys.argv[1:4]
exact = part = miss = 0
def norm(p): return p.lower()
have = {}
for root, dirs, files in os.walk(got):
    for f in files:
        p = os.path.relpath(os.path.join(root, f), got)
        have[norm(p)] = os.path.join(root, f)
for root, dirs, files in os.walk(truth):
    for f in files:
        p = os.path.relpath(os.path.join(root, f), truth)
        q = have.get(norm(p))
        if q is None: miss += 1; continue
        if open(q,'rb').read() == open(os.path.join(root, f),'rb').read(): exact += 1
        else: part += 1
print(f"{label:36s} exact {exact:3d}  partly {part:3d}  missing {miss:3d}")
EOF
}

run_all() { # IMG TRUTH [BADMAP]
  local img=$1 t=$2 map=${3:-}
  local name; name=$(basename "$img" .img)
  local qargs=(--drive "$img"); [ -n "$map" ] && qargs+=(--bad-map "$map")
  local peerimg; peerimg=$(realpath "$img")
  if [ -n "$map" ]; then # peers read what ddrescue would have given: zeros where unreadable
    peerimg=$PWD/$name.peer.img; cp "$img" "$peerimg"
    python3 - "$peerimg" "$map" <<'EOF'
import sys
img, m = sys.argv[1:3]
f = open(img, 'r+b')
for line in open(m):
    s = line.split()
    if len(s) == 3 and not line.startswith('#') and s[2] != '+':
        try: pos, size = int(s[0], 0), int(s[1], 0)
        except ValueError: continue
        f.seek(pos); f.write(b'\0' * size)
EOF
  fi
  rm -rf "q_$name" "m_$name" "t_$name" "f_$name"; mkdir -p "q_$name" "m_$name" "t_$name" "f_$name"
  local transfer qs
  for transfer in track per-sector whole-run; do
    rm -rf "q_$name"; mkdir "q_$name"
    "$cli" "${qargs[@]}" --transfer "$transfer" --quiet --dest "q_$name" recover --all \
      >"q_$name.$transfer.out" 2>&1
    qs=$?
    score "quorvane-cli $transfer (exit $qs)" "$t" "q_$name"
  done
  mcopy -s -n -m -i "$peerimg" ::/ "m_$name/" >/dev/null 2>&1
  tsk_recover -e "$peerimg" "t_$name" >/dev/null 2>&1
  ( cd "f_$name" && fatcat "$peerimg" -x . >/dev/null 2>&1 )
  score "mcopy -s" "$t" "m_$name"
  score "tsk_recover -e" "$t" "t_$name"
  score "fatcat -x" "$t" "f_$name"
}

echo "== sound 1.44 MB disk"
build_disk sound.img 1440
run_all sound.img "$truth/sound"
echo "== sound 720 KB disk"
build_disk dd720.img 720
run_all dd720.img "$truth/dd720"

echo "== deleted files (mdel of 2 root files, 3 BIG files, 2 long-named, mdeltree A)"
build_disk del.img 1440
mdel -i del.img ::NOTES.TXT "::Long Name In Root.document" ::BIG/F3.BIN ::BIG/F10.BIN ::BIG/F21.BIN \
  "::LONG/A long file name number 4.txt" "::LONG/A long file name number 17.txt"
mdeltree -i del.img ::A
dt=$truth/del-deleted; rm -rf "$dt"; mkdir -p "$dt/BIG" "$dt/LONG" "$dt/A/B/C"
for f in NOTES.TXT "Long Name In Root.document" BIG/F3.BIN BIG/F10.BIN BIG/F21.BIN \
  "LONG/A long file name number 4.txt" "LONG/A long file name number 17.txt" A/B/C/DEEP.TXT; do
  cp "$truth/del/$f" "$dt/$f"; done
rm -rf q_deleted t_deleted; mkdir -p q_deleted t_deleted
"$cli" --drive del.img --quiet --dest q_deleted undelete --all >q_deleted.out 2>&1; qs=$?
tsk_recover del.img t_deleted >/dev/null 2>&1
echo "(names compared ignoring the first letter, which deletion overwrote, unless the long name survives)"
python3 - "$dt" q_deleted t_deleted "$qs" <<'EOF'
import os, sys
truth, q, t, qs = sys.argv[1:5]
def files(d):
    r = {}
    for root, _, fs in os.walk(d):
        for f in fs:
            p = os.path.relpath(os.path.join(root, f), d)
            r[p] = open(os.path.join(root, f), 'rb').read()
    return r
tr = files(truth)
for label, d in (("quorvane-cli undelete --all (exit %s)" % qs, q), ("tsk_recover", t)):
    got = files(d)
    exact = named = part = miss = 0
    for p, data in tr.items():
        # exact path, or the same path with the first letter of each component free
        key = lambda s: '/'.join(c[1:].lower() for c in s.split('/'))
        cands = [g for g in got if g.lower() == p.lower()]
        named_ok = bool(cands)
        if not cands: cands = [g for g in got if key(g) == key(p)]
        if not cands:
            # contents anywhere
            cands = [g for g in got if got[g] == data]
            if cands: part += 1; continue
            miss += 1; continue
        if any(got[c] == data for c in cands):
            if named_ok: named += 1
            else: exact += 1
        else: part += 1
    print(f"{label:40s} exact with real name {named:2d}  exact, first letter lost {exact:2d}  other {part:2d}  missing {miss:2d}  (of {len(tr)})")
EOF
fls -r -d del.img | sed 's/^/  fls -rd: /' | head -20

echo "== damaged 1.44 MB disk (a bad sector in each FAT copy, in the root and in the data)"
cp sound.img dmg.img
python3 - dmg.map <<'EOF'
import sys
bad = {2, 11, 20, 40, 41, 300}   # a sector of each FAT copy, of the root, of data
rows = []
for s in range(2880):
    st = '-' if s in bad else '+'
    if rows and rows[-1][1] == st: continue
    rows.append((s, st))
out = ["# Mapfile", "0x00000000 +"]
for i, (s, st) in enumerate(rows):
    e = rows[i + 1][0] if i + 1 < len(rows) else 2880
    out.append(f"0x{s*512:08X} 0x{(e-s)*512:08X} {st}")
open(sys.argv[1], 'w').write('\n'.join(out) + '\n')
EOF
run_all dmg.img "$truth/sound" dmg.map
