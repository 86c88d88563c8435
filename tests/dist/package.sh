#!/usr/bin/env bash
# cpack -G DEB makes quorvane_<version>_<arch>.deb, whose files are the installation's below
# /usr, whose dependencies dpkg-shlibdeps found (the toolkit's and the C++ runtime's), which apt
# would install, and which lintian (when installed) finds no error in. Lintian's full report is
# printed.
#
# usage: package.sh BUILD_DIR VERSION
set -euo pipefail
build=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/out/quorvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"

[ "$(dpkg-deb -f "$deb" Package)" = quorvane ] || fail "the package is not named quorvane"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libwxgtk3.2; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# apt would install it here: every dependency is met by an installed or available package.
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt cannot install the package"; }

dpkg-deb -x "$deb" "$work/unpacked"
(cd "$work/unpacked" && find . -type f -printf '%P\n' | sort) >"$work/packaged"
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >"$work/install.log"
(cd "$work/installed" && find . -type f -printf '%P\n' | sort) >"$work/expected"
diff -u "$work/expected" "$work/packaged" || fail "the package's files differ from the installation's"

if command -v lintian >/dev/null; then
    lintian --info "$deb" >"$work/lintian.log" 2>&1 || true
    echo "--- lintian:"
    grep -v 'running with root privileges' "$work/lintian.log" || true
    ! grep -q '^E: ' "$work/lintian.log" || fail "lintian finds errors"
else
    echo "lintian is not installed: not run"
fi
