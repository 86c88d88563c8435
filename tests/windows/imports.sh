#!/bin/sh
# Fails when a program imports a function that the list of what Windows 98 SE's DLLs export does
# not hold: such a program would not load there.
# Usage: imports.sh OBJDUMP LIST PROGRAM...
set -eu
objdump=$1 list=$2
shift 2
allowed=$(mktemp)
trap 'rm -f "$allowed"' EXIT
grep -v '^#' "$list" | sort -u >"$allowed"
status=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | awk -F'\t' '
    /DLL Name:/ { split($2, a, ": "); dll = tolower(a[2]) }
    /^\t[0-9a-f]+\t +[0-9]+ / { split($3, b, " "); print dll, b[2] }' | sort -u)
  if [ -z "$imports" ]; then
    echo "$program: no import table read" >&2
    status=1
    continue
  fi
  missing=$(printf '%s\n' "$imports" | comm -23 - "$allowed")
  if [ -n "$missing" ]; then
    echo "$program imports what Windows 98 SE lacks:" >&2
    printf '%s\n' "$missing" | sed 's/^/  /' >&2
    status=1
  fi
done
exit $status
