#!/usr/bin/env bash
# Times quorvane-cli make-image and copy-image on an image-backed drive A:, on both transfer
# paths, beside dd bs=9216 over the same file; counts the requests and transfers each makes and
# the peak memory of each. Not run by the tests.
#
#   benchmarks/images-vs-dd.sh [PATH-TO-quorvane-cli]
#
# Without an argument it builds the release preset and uses build/release/cli/quorvane-cli.
# Needs hyperfine, strace, python3 and GNU time (/usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source benchmarks/common.sh

RUNS=${RUNS:-20}
cli=$(bench_program quorvane-cli cli/quorvane-cli "${1:-}")
need_tools hyperfine strace python3 dd /usr/bin/time

enter_work_folder

# floppy.img is drive A:; source.img is what copy-image writes onto it.
head -c 1474560 /dev/urandom >floppy.img
head -c 1474560 /dev/urandom >source.img

# Requests and transfers on the drive's file: each request of the per-sector channel and each
# whole-run transfer is one pread or pwrite of it; each sector-access call opens it anew.
count() { # syscall-regex command...
  local pattern=$1
  shift
  strace -qq -f -y -e trace=openat,pread64,pwrite64,read,write -e signal=none -o trace.txt \
    "$@" >/dev/null 2>&1 || true
  grep -E "^[0-9]+ +($pattern)\(.*<$work/floppy.img>" trace.txt | wc -l
}
opens() { # command...
  strace -qq -f -e trace=openat -e signal=none -o trace.txt "$@" >/dev/null 2>&1 || true
  grep -c "floppy.img\"" trace.txt || true
}
peak() { # command...: peak resident memory in KiB
  /usr/bin/time -f %M -o rss.txt "$@" >/dev/null 2>&1 || true
  cat rss.txt
}

make_ps=("$cli" --drive floppy.img make-image made.img)
make_wr=("$cli" --drive floppy.img --transfer whole-run make-image made.img)
copy_ps=("$cli" --drive floppy.img copy-image source.img --yes)
copy_wr=("$cli" --drive floppy.img --transfer whole-run copy-image source.img --yes)
dd_read=(dd if=floppy.img of=dd.img bs=9216 status=none)
dd_write=(dd if=source.img of=floppy.img bs=9216 conv=notrunc status=none)

echo "== requests and transfers on drive A:'s file =="
printf '%-32s %8s %8s %8s %8s\n' operation opens reads writes floor
printf '%-32s %8s %8s %8s %8s\n' "make-image, per-sector" "$(opens "${make_ps[@]}")" \
  "$(count 'pread64|read' "${make_ps[@]}")" "$(count 'pwrite64|write' "${make_ps[@]}")" 8640
printf '%-32s %8s %8s %8s %8s\n' "make-image, whole-run" "$(opens "${make_wr[@]}")" \
  "$(count 'pread64|read' "${make_wr[@]}")" "$(count 'pwrite64|write' "${make_wr[@]}")" 160
printf '%-32s %8s %8s %8s %8s\n' "copy-image, per-sector" "$(opens "${copy_ps[@]}")" \
  "$(count 'pread64|read' "${copy_ps[@]}")" "$(count 'pwrite64|write' "${copy_ps[@]}")" 8640
printf '%-32s %8s %8s %8s %8s\n' "copy-image, whole-run" "$(opens "${copy_wr[@]}")" \
  "$(count 'pread64|read' "${copy_wr[@]}")" "$(count 'pwrite64|write' "${copy_wr[@]}")" 160
printf '%-32s %8s %8s %8s %8s\n' "dd bs=9216 (read)" "$(opens "${dd_read[@]}")" \
  "$(count 'pread64|read' "${dd_read[@]}")" "$(count 'pwrite64|write' "${dd_read[@]}")" 160
printf '%-32s %8s %8s %8s %8s\n' "dd bs=9216 (write)" "$(opens "${dd_write[@]}")" \
  "$(count 'pread64|read' "${dd_write[@]}")" "$(count 'pwrite64|write' "${dd_write[@]}")" 160
echo "(floor: per-sector, three sends of each of the 2,880 sectors; whole-run and dd, one"
echo " transfer of 9,216 bytes per track. Each of the 160 sector-access calls opens the drive"
echo " anew; the per-sector channel opens the file once more at a call's first write.)"
"${make_ps[@]}" >/dev/null && cmp made.img floppy.img && echo "made.img matches the drive"
"${copy_wr[@]}" >/dev/null && cmp source.img floppy.img && echo "the drive matches source.img"
echo

echo "== peak resident memory (KiB) =="
for name in make_ps make_wr copy_ps copy_wr dd_read dd_write; do
  declare -n cmd=$name
  printf '%-32s %8s\n' "$name" "$(peak "${cmd[@]}")"
done
printf '%-32s %8s\n' "quorvane-cli --version" "$(peak "$cli" --version)"
echo

hyperfine -N --style basic --warmup 3 --runs "$RUNS" --export-json times.json \
  -n "make-image" "${make_ps[*]}" \
  -n "make-image (whole-run)" "${make_wr[*]}" \
  -n "dd read" "${dd_read[*]}" \
  -n "copy-image" "${copy_ps[*]}" \
  -n "copy-image (whole-run)" "${copy_wr[*]}" \
  -n "dd write" "${dd_write[*]}" >/dev/null

python3 "$root/benchmarks/ratios.py" times.json \
  "dd read" "make-image" "make-image (whole-run)" -- \
  "dd write" "copy-image" "copy-image (whole-run)"
