#!/usr/bin/env bash
# The modelled time of a real floppy drive (300 rpm, 3 ms a cylinder stepped) over the requests of
# each quorvane-cli operation on its three transfer paths, and over the reads and writes that
# mtools, dd and GNU ddrescue make for the same work, each beside the floor of reading every
# needed track once. Not run by the tests.
#
#   benchmarks/drive-model.sh [BUILD-DIR]
#
# Without an argument it builds the release preset. Needs mtools, strace, python3 and ddrescue.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source benchmarks/common.sh

model=$(bench_program quorvane-drive-model benchmarks/quorvane-drive-model "${1:+$1/benchmarks/quorvane-drive-model}")
need_tools mdir mcopy dd ddrescue strace python3

enter_work_folder
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
"$model" --disks .

# trace IMAGE COMMAND...: the reads and writes of COMMAND on IMAGE, a line "R|W OFFSET BYTES"
# each, in trace.txt.
trace() {
  local image=$1
  shift
  strace -qq -f -y -e trace=read,pread64,write,pwrite64,lseek -e signal=none -o strace.txt \
    "$@" >/dev/null 2>&1 || true
  python3 - "$work/$image" strace.txt >trace.txt <<'EOF'
import re, sys
image, path = sys.argv[1], sys.argv[2]
call = re.compile(r'^\d+\s+(\w+)\((\d+)<([^>]*)>, (.*)\) = (-?\d+)')
position = {}
for line in open(path, errors="replace"):
    m = call.match(line)
    if not m or m.group(3) != image:
        continue
    name, fd, rest, result = m.group(1), m.group(2), m.group(4), int(m.group(5))
    if name == "lseek":
        position[fd] = result
        continue
    if result <= 0:
        continue
    if name in ("pread64", "pwrite64"):
        offset = int(rest.rsplit(",", 1)[1])
    else:
        offset = position.get(fd, 0)
        position[fd] = offset + result
    print("R" if "read" in name else "W", offset, result)
EOF
}

echo "| operation | path | requests | transfers | modelled | x floor | cache peak |"
echo "|---|---|---|---|---|---|---|"
"$model" | tail -n +3
row() { # OPERATION LABEL IMAGE COMMAND...
  local operation=$1 label=$2
  shift 2
  trace "$@"
  "$model" --trace "$operation" "$label" trace.txt
}
mkdir -p out
row "list" "mdir -/" folders.img mdir -/ -i folders.img ::
row "recover 1.4 MB file" "mcopy" big.img mcopy -o -i big.img ::/BIG.BIN out/BIG.BIN
row "recover --all (200 files)" "mcopy -s" folders.img mcopy -o -s -i folders.img '::/*' out
row "make-image" "dd bs=9216" folders.img dd if=folders.img of=out/disk.img bs=9216
row "make-image" "dd bs=512" folders.img dd if=folders.img of=out/disk512.img bs=512
cp big.img floppy.img
row "copy-image" "dd bs=9216" floppy.img dd if=folders.img of=floppy.img bs=9216 conv=notrunc
row "rescue, 20 bad sectors" "ddrescue" folders.img \
  ddrescue -H bad0.map folders.img out/r.img out/r.map
row "rescue, resumed" "ddrescue" folders.img \
  ddrescue -r1 -H bad1.map folders.img out/r.img out/r.map
echo
echo "(requests: per-sector requests that reached the drive; transfers: runs moved in one"
echo " transfer; cache peak: the track buffers the track transfer kept at most. ddrescue's test"
echo " mode fails its bad sectors without reading them, so its rows leave their time out.)"
