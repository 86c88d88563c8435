# Sourced by the benchmark scripts, from the repository's root.

# bench_program TARGET PATH [GIVEN]: the program to measure. GIVEN, made absolute, when the caller
# was given one; otherwise TARGET is built in the release preset and PATH is taken below it.
bench_program() {
  if [[ -n ${3:-} ]]; then
    realpath "$3"
  else
    cmake --preset release >/dev/null
    cmake --build --preset release --target "$1" >/dev/null
    echo "$PWD/build/release/$2"
  fi
}

# need_tools TOOL...: stops with status 2, naming the first tool that is not installed.
need_tools() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
  done
}

# enter_work_folder: a fresh folder, removed when the script ends (kept, and named, when
# KEEP_WORK is set), as the current one ($work).
enter_work_folder() {
  work=$(realpath "$(mktemp -d)")
  if [[ -n ${KEEP_WORK:-} ]]; then
    echo "working in $work" >&2
  else
    trap 'rm -rf "$work"' EXIT
  fi
  cd "$work"
}
