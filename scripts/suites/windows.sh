#!/usr/bin/env bash
# The Windows build, cross-compiled with MinGW-w64: with Qt for Windows, the whole program
# (tavrel.exe with its windows), its zip package and every Windows test; without it, the
# Qt-free libraries, their Windows tests and the program's resources. The tests run under
# Wine, headless, in a Wine prefix of their own that is removed afterwards. Takes the
# repository root as $1.
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
build=${TAVREL_WINDOWS_BUILD_DIR:-$root/build-mingw}
# shellcheck source-path=SCRIPTDIR source=../windows-build.sh
source "$root/scripts/windows-build.sh"

find_mingw_qt "$build/mingw-qt"
if [ -z "$mingw_qt" ]; then
    echo "Windows windows skipped: $mingw_qt_missing (scripts/build-mingw-qt.sh makes one); building and testing the core only"
fi
build_windows "$build"

scratch=$(mktemp -d)
second=''
unset DISPLAY WAYLAND_DISPLAY
finish() {
    stop_wine
    rm -rf "$scratch" ${second:+"$second"}
}
trap finish EXIT

echo "Preparing a Wine prefix"
start=$SECONDS
start_wine "$scratch/prefix"
echo "Wine prefix ready in $((SECONDS - start)) s"

# On Windows, Qt's offscreen platform takes its fonts from the one folder QT_QPA_FONTDIR
# names, and Wine hands no QT_ variable of Linux's on to a Windows program, so the folder is
# named in the prefix's own environment. It holds the windows' font, Tahoma (Wine's), and
# one with Chinese and Japanese characters, as Windows has them.
mkdir "$scratch/fonts"
ln -s /usr/share/wine/fonts/tahoma.ttf /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf \
    "$scratch/fonts/"
"$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
    /d "$(windows_path "$scratch/fonts")" /f >/dev/null

# Wine maps drive letters only through its prefix: T: stands for an empty folder, for the
# test that makes a drive root the current folder.
mkdir "$scratch/drive"
ln -s "$scratch/drive" "$WINEPREFIX/dosdevices/t:"
export TAVREL_TEST_DRIVE=T:
# M: stands for a drive the user mapped (a share, or a folder with "subst"), which tasks and
# the folder browser must reach.
mkdir "$scratch/mapped"
ln -s "$scratch/mapped" "$WINEPREFIX/dosdevices/m:"
export TAVREL_TEST_MAPPED_DRIVE=M:

# S: is a second drive on another file system than the prefix's C:, a folder in memory, so
# that the mover's moves across drives are tried for real; without one those tests skip.
second=$(mktemp -d /dev/shm/tavrel-drive.XXXXXX 2>/dev/null || true)
if [ -n "$second" ] && [ "$(stat -c %d "$second")" != "$(stat -c %d "$scratch")" ]; then
    ln -s "$second" "$WINEPREFIX/dosdevices/s:"
    export TAVREL_TEST_SECOND_DRIVE=S:
else
    echo "No second file system under /dev/shm: the moves across drives are skipped"
fi
start=$SECONDS
restart_wine
echo "Wine prefix started again with its drives in $((SECONDS - start)) s"

# The failed tests of a CTest JUnit report, one a line: "silent <name>" for one that ended
# without printing anything, "loud <name>" for any other.
failed_tests() {
    awk '/<testcase / {
             match($0, /name="[^"]*"/)
             name = substr($0, RSTART + 6, RLENGTH - 7)
             failed = $0 ~ /status="fail"/
             printed = 0
         }
         /<system-out>/ {
             line = $0
             sub(/.*<system-out>/, "", line)
             printed = line !~ /^<\/system-out>/
         }
         /<\/testcase>/ { if (failed) print (printed ? "loud " : "silent ") name }' "$1"
}

cd "$build"
# Now and then (twice in some fifty runs of this suite) a test program under Wine ended
# within 10 ms, before printing anything: too soon for Wine to have started it. Such tests,
# and only those, run once more, their first failure left in the output above; any other
# failure fails the suite.
junit=$scratch/tests.xml
if ! ctest --output-on-failure --parallel "$(nproc)" --timeout 300 --output-junit "$junit"; then
    [ -f "$junit" ] || { echo "Windows tests failed before they ran"; exit 1; }
    silent=() loud=()
    while read -r kind name; do
        if [ "$kind" = silent ]; then silent+=("$name"); else loud+=("$name"); fi
    done < <(failed_tests "$junit")
    if [ "${#loud[@]}" -gt 0 ] || [ "${#silent[@]}" -eq 0 ]; then
        echo "Windows tests failed: ${loud[*]:-see above}"
        exit 1
    fi
    echo "Running once more the tests that ended before printing anything: ${silent[*]}"
    pattern=$(printf '%s\n' "${silent[@]}" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd'|')
    ctest --output-on-failure --timeout 300 -R "^($pattern)\$"
fi
