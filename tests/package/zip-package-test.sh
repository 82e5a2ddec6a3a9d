#!/usr/bin/env bash
# The Windows zip, unpacked into a temporary folder, is a whole program folder: every DLL
# that a program or plugin in it imports is inside it or part of Windows itself, none of
# them carries symbols, the licence texts of all it holds are there, and the program
# started there under Wine, on its own windows platform, moves a file through its own
# mover at the end of a two-second interval. Takes
# the build folder, the MinGW objdump and the Wine loader.
set -euo pipefail
build=$(cd "$1" && pwd)
objdump=$2
wine=$3
# shellcheck source-path=SCRIPTDIR source=package-testing.sh
source "$(dirname "${BASH_SOURCE[0]}")/package-testing.sh"

make_package "$build" ZIP
zip=$(ls "$work"/package/*.zip)
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder=$(ls -d "$work"/unpacked/*)
[ "$(ls "$work/unpacked" | wc -l)" -eq 1 ] || fail "the zip holds more than one top folder"

for file in tavrel.exe tavrel-cmd.exe English.ini German.ini guide.html Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -e "$folder/$file" ] || fail "the package lacks $file"
done
# The licence texts of Tavrel and of all it redistributes, each the text its name says.
declare -A licences=(
    [Tavrel-LICENSE.txt]='Permission is hereby granted, free of charge'
    [Qt-NOTICES.txt]='The Qt Company'
    [LGPL-3.txt]='GNU LESSER GENERAL PUBLIC LICENSE'
    [GPL-3.txt]='GNU GENERAL PUBLIC LICENSE'
    [MinGW-GCC-runtime.txt]='GCC RUNTIME LIBRARY EXCEPTION'
    [MinGW-w64-runtime.txt]='winpthreads'
)
for file in "${!licences[@]}"; do
    grep -qF "${licences[$file]}" "$folder/licences/$file" 2>/dev/null ||
        fail "the package lacks licences/$file (${licences[$file]})"
done
for file in Qt6Test.dll platforms/qoffscreen.dll; do
    [ ! -e "$folder/$file" ] || fail "the package holds $file, which only the build needs"
done

# What every Windows 10 and 11 installation holds; anything else must come in the zip.
# A new import outside both is a DLL to ship, or one to check and add here.
declare -A known
for dll in advapi32 authz comdlg32 d2d1 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 \
    mpr msvcrt netapi32 ntdll ole32 oleaut32 shcore shell32 shlwapi user32 userenv uxtheme version \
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

# Symbols serve only a debugger; the MinGW run-time alone would bring 22 MB of them.
unstripped=
while IFS= read -r binary; do
    "$objdump" -t "$binary" | grep -qx 'no symbols' || unstripped+=" ${binary#"$folder"/}"
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
[ -z "$unstripped" ] || fail "not stripped:$unstripped"

# What the tests reach into a mover with is built into the tests' own mover alone: a shipped
# program that would sleep for ever when a variable asks is no program to ship.
hooked=
while IFS= read -r binary; do
    if grep -qa TAVREL_TEST_PAUSE "$binary"; then
        hooked+=" ${binary#"$folder"/}"
    fi
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
[ -z "$hooked" ] || fail "a test's pause ships in:$hooked"

# Wine's drive Z: is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
expect_program_moves_a_file windows_path "$wine" "$folder/tavrel.exe"
echo "zip package unpacks and runs"
