#!/usr/bin/env bash
# The Windows build: the Qt-free libraries, their Windows tests and the program's resources,
# cross-compiled with MinGW-w64; the tests then run under Wine, headless, in a Wine prefix
# of their own that is removed afterwards. Takes the repository root as $1.
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
build=${TAVREL_WINDOWS_BUILD_DIR:-$root/build-mingw}

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_GUI=OFF -DTAVREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Debian keeps the 64-bit loader and its server out of PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine)
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
finish() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT

echo "Preparing a Wine prefix"
start=$SECONDS
mkdir "$WINEPREFIX"
# One server for the whole run, so each test program starts in a fraction of a second.
"$wineserver" -p
timeout 300 "$wine" wineboot --init >/dev/null 2>&1
echo "Wine prefix ready in $((SECONDS - start)) s"

# Wine maps drive letters only through its prefix: T: stands for an empty folder, for the
# test that makes a drive root the current folder.
mkdir "$scratch/drive"
ln -s "$scratch/drive" "$WINEPREFIX/dosdevices/t:"
export TAVREL_TEST_DRIVE=T:

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
