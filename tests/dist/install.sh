#!/usr/bin/env bash
# cmake --install puts exactly the listed files below the prefix, each icon at its size; the
# desktop entry and the AppStream file pass their validators, and both man pages format
# without a warning.
#
# usage: install.sh BUILD_DIR FILE_LIST
set -euo pipefail
build=$(realpath "$1")
list=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install failed"; }

grep -v -e '^#' -e '^$' "$list" | sort >"$work/expected"
(cd "$prefix" && find . -type f -printf '%P\n' | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from $list"

for size in 16 32 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quorvane.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not $size x $size"
done
for program in quorvane quorvane-cli; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done

# Where bash-completion looks for a command's completion, below the same prefix.
completions=$(pkg-config --define-variable=datadir="$prefix/share" --variable=completionsdir bash-completion)
[ -f "$completions/quorvane-cli" ] || fail "no completion for quorvane-cli in $completions"

desktop-file-validate "$prefix/share/applications/quorvane.desktop" >"$work/desktop.log" 2>&1 ||
    { cat "$work/desktop.log" >&2; fail "desktop-file-validate rejects the desktop entry"; }
# A hint is advice; an error or a warning fails.
grep -E ': (error|warning):' "$work/desktop.log" >&2 && fail "desktop-file-validate complains"
appstreamcli validate --no-net "$prefix/share/metainfo/quorvane.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo file"

for page in quorvane quorvane-cli; do
    file="$prefix/share/man/man1/$page.1.gz"
    MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err" ||
        fail "man cannot format $page.1"
    [ ! -s "$work/$page.err" ] || { cat "$work/$page.err" >&2; fail "$page.1 formats with warnings"; }
    grep -q "^NAME" "$work/$page.txt" || fail "$page.1 has no NAME section"
done
echo "installed: $(wc -l <"$work/installed") files"
