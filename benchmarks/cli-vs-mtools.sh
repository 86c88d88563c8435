#!/usr/bin/env bash
# Times quorvane-cli against mtools on the same images, and counts the sector requests that each
# quorvane-cli operation sends to the image. Not run by the tests.
#
#   benchmarks/cli-vs-mtools.sh [PATH-TO-quorvane-cli]
#
# Without an argument it builds the release preset and uses build/release/cli/quorvane-cli.
# Needs hyperfine, mtools, dosfstools (mkfs.fat), strace and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source benchmarks/common.sh

RUNS=${RUNS:-20}
cli=$(bench_program quorvane-cli cli/quorvane-cli "${1:-}")
need_tools hyperfine mdir mcopy mmd mkfs.fat strace python3

enter_work_folder
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1

# list.img: a full root directory (224 entries: 4 directories and 220 files) and, below each
# directory, a chain of nested directories four levels deep with a few files on every level.
mkfs.fat -C list.img 1440 >/dev/null
mkdir files
for i in $(seq -w 1 220); do printf 'file %s\n' "$i" >"files/F$i.TXT"; done
mcopy -i list.img files/* ::/
subdirs=0
for top in A B C D; do
  path=::/DIR$top
  for level in 1 2 3 4; do
    mmd -i list.img "$path"
    subdirs=$((subdirs + 1))
    for n in 1 2 3; do
      printf 'nested %s %s %s\n' "$top" "$level" "$n" >"files/N$n.TXT"
      mcopy -i list.img "files/N$n.TXT" "$path/N$level$n.TXT"
    done
    path=$path/SUB$level
  done
done
root_entries=$(mdir -i list.img -b :: | wc -l)

# recover.img: one file of about 1.4 MB in the root directory.
mkfs.fat -C recover.img 1440 >/dev/null
big_bytes=1400000
head -c "$big_bytes" /dev/urandom >BIG.BIN
mcopy -i recover.img BIG.BIN ::/BIG.BIN
mkdir -p out-cli out-mtools

# Sector requests: every request of the per-sector channel and every whole-run transfer is one
# pread of the image.
requests() { # image command...
  local image=$1
  shift
  strace -qq -f -y -e trace=pread64 -e signal=none -o trace.txt "$@" >/dev/null 2>&1 || true
  grep -c "<$work/$image>" trace.txt || true
}
big_sectors=$(((big_bytes + 511) / 512))
echo "== sector requests (pread calls on the image file) =="
printf '%-40s %8s %8s\n' operation made floor
printf '%-40s %8s %8s\n' "list, per-sector" \
  "$(requests list.img "$cli" --drive list.img list)" $((3 * (14 + subdirs)))
printf '%-40s %8s %8s\n' "list, whole-run" \
  "$(requests list.img "$cli" --drive list.img --transfer whole-run list)" $((1 + subdirs))
printf '%-40s %8s %8s\n' "recover BIG.BIN, per-sector" \
  "$(requests recover.img "$cli" --drive recover.img --dest out-cli recover BIG.BIN)" \
  $((3 * (14 + 9 + big_sectors)))
printf '%-40s %8s %8s\n' "recover BIG.BIN, whole-run" \
  "$(requests recover.img "$cli" --drive recover.img --dest out-cli --transfer whole-run recover BIG.BIN)" \
  $((2 + big_sectors))
echo "(floor: per-sector, three sends for each sector that the rules read: the root directory's"
echo " 14 sectors, one sector per subdirectory entered, the 9 FAT sectors, one per data sector;"
echo " whole-run: one transfer per run read. The listing has $root_entries root entries and $subdirs"
echo " subdirectories.)"
cmp <(head -c "$big_bytes" out-cli/BIG.BIN) BIG.BIN && echo "recovered BIG.BIN matches"
echo

hyperfine -N --style basic --warmup 3 --runs "$RUNS" --export-json times.json \
  -n "quorvane-cli list" "$cli --drive list.img list" \
  -n "quorvane-cli list (whole-run)" "$cli --drive list.img --transfer whole-run list" \
  -n "mdir -/" "mdir -/ -i list.img ::" \
  -n "quorvane-cli recover" "$cli --drive recover.img --dest out-cli recover BIG.BIN" \
  -n "quorvane-cli recover (whole-run)" \
  "$cli --drive recover.img --dest out-cli --transfer whole-run recover BIG.BIN" \
  -n "mcopy" "mcopy -o -i recover.img ::/BIG.BIN out-mtools/BIG.BIN" >/dev/null

python3 "$root/benchmarks/ratios.py" times.json \
  "mdir -/" "quorvane-cli list" "quorvane-cli list (whole-run)" -- \
  "mcopy" "quorvane-cli recover" "quorvane-cli recover (whole-run)"
