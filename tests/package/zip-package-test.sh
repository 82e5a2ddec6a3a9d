#!/usr/bin/env bash
# The Windows zip, unpacked into a temporary folder, is a whole program folder: every DLL
# that a program or plugin in it imports is inside it or part of Windows itself, and the
# program started there under Wine, on its own windows platform, moves a file at the end
# of a two-second interval. Takes the build folder, the MinGW objdump and the Wine loader.
set -euo pipefail
build=$(cd "$1" && pwd)
objdump=$2
wine=$3
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
zip=$(ls "$work"/package/*.zip)
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder=$(ls -d "$work"/unpacked/*)
[ "$(ls "$work/unpacked" | wc -l)" -eq 1 ] || fail "the zip holds more than one top folder"

for file in tavrel.exe English.ini German.ini guide.html Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -e "$folder/$file" ] || fail "the package lacks $file"
done
for file in tavrel-cmd.exe Qt6Test.dll platforms/qoffscreen.dll; do
    [ ! -e "$folder/$file" ] || fail "the package holds $file, which only the build needs"
done

# What every Windows 10 and 11 installation holds; anything else must come in the zip.
# A new import outside both is a DLL to ship, or one to check and add here.
declare -A known
for dll in advapi32 authz comdlg32 d2d1 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 \
    mpr msvcrt netapi32 ole32 oleaut32 shcore shell32 shlwapi user32 userenv uxtheme version \
    winmm ws2_32 wtsapi32 api-ms-win-core-synch-l1-2-0 api-ms-win-core-winrt-l1-1-0 \
    api-ms-win-core-winrt-string-l1-1-0; do
    known[$dll.dll]=system
done
# Windows looks for a program's DLLs in the program's own folder, plugins included.
for dll in "$folder"/*.dll; do
    dll=$(basename "$dll")
    known[${dll,,}]=shipped
done
missing=
while IFS= read -r binary; do
    while IFS= read -r dll; do
        [ -n "${known[${dll,,}]:-}" ] || missing+="${binary#"$folder"/} imports $dll"$'\n'
    done < <("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
[ -z "$missing" ] || fail "DLLs neither in the package nor part of Windows:"$'\n'"$missing"

run=$work/run
mkdir -p "$run/in" "$run/out"
echo "clip" >"$run/in/clip.MP4"
echo "notes" >"$run/in/notes.txt"
# Wine's drive Z: is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
printf '[Interval]\r\nHour=00\r\nMinute=00\r\nSecond=02\r\n[Task1]\r\nFileType=*.mp4\r\nFrom=%s\r\nTo=%s\r\n' \
    "$(windows_path "$run/in")" "$(windows_path "$run/out")" >"$run/Config.ini"
cd "$run"
"$wine" "$folder/tavrel.exe" >"$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    [ -e "$run/out/clip.MP4" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended early"; }
    sleep 0.1
done
[ -e "$run/out/clip.MP4" ] || { cat "$work/program.log"; fail "the file was not moved"; }
[ "$(cat "$run/out/clip.MP4")" = clip ] || fail "the moved file changed"
[ ! -e "$run/in/clip.MP4" ] || fail "the moved file is still in the source"
[ -e "$run/in/notes.txt" ] && [ ! -e "$run/out/notes.txt" ] || fail "a file not matching moved"
echo "zip package unpacks and runs"
