#!/usr/bin/env bash
# The Windows installer, made from the build as `--target installer` makes it, installed,
# started and uninstalled under Wine as a user without administrator rights does it,
# silently: it asks for no elevation and installs for this user alone, into
# %LOCALAPPDATA%\Programs\Tavrel with the licence texts, registered among the user's
# installed apps; its Start menu entry starts the program in %APPDATA%\Tavrel, where it
# moves a file and writes its history; uninstalling removes the program, the entry and the
# registration, and keeps the user's Config.ini and History.log. Takes the build folder,
# the Wine loader, wixl (empty when missing: the test is skipped), the sources and the
# version.
set -euo pipefail
build=$(cd "$1" && pwd)
wine=$2
wixl=$3
sources=$4
version=$5
if [ -z "$wixl" ] || ! command -v msiinfo >/dev/null; then
    echo "wixl or msiinfo is missing (Debian's wixl and msitools): no installer to test"
    exit 77
fi
# shellcheck source-path=SCRIPTDIR source=package-testing.sh
source "$(dirname "${BASH_SOURCE[0]}")/package-testing.sh"

msi=$work/tavrel.msi
cmake --install "$build" --prefix "$work/stage/Tavrel" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "the program folder could not be laid out"; }
cmake -DSTAGE="$work/stage/Tavrel" -DMSI="$msi" -DVERSION="$version" -DWIXL="$wixl" \
    -DSOURCES="$sources" -P "$sources/cmake/MakeWindowsInstaller.cmake" ||
    fail "wixl could not make the installer"

# Windows asks for no elevation for a package that says so in its summary (word count
# bit 3) and installs it for this user alone while ALLUSERS is unset.
words=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ $((words & 8)) -ne 0 ] || fail "the package does not say that it needs no administrator rights"
! msiinfo export "$msi" Property | grep -q '^ALLUSERS' || fail "the package installs for all users"

# Wine's drive Z: is the Linux root; the user's folders are Wine's to name.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
linux_path() { "$wine" winepath -u "$1" | tr -d '\r'; }
variable() { "$wine" cmd /c "echo %$1%" | tr -d '\r'; }
programs=$(linux_path "$(variable LOCALAPPDATA)\\Programs")
program=$programs/Tavrel
settings=$(linux_path "$(variable APPDATA)\\Tavrel")
entry=$(linux_path "$(variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Tavrel.lnk")
registered() { "$wine" reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2>/dev/null |
    tr -d '\r' | grep -q 'ProductName *REG_SZ *Tavrel$'; }

"$wine" msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec could not install the package"
for file in tavrel.exe tavrel-cmd.exe English.ini Qt6Core.dll platforms/qwindows.dll \
    licences/Tavrel-LICENSE.txt licences/LGPL-3.txt; do
    [ -f "$program/$file" ] || fail "the installed program lacks $file"
done
[ -f "$entry" ] || fail "no Start menu entry"
[ -d "$settings" ] || fail "no settings folder of the user's own"
registered || fail "the program is not among the user's installed apps"

# Started from its Start menu entry, the program works in the user's settings folder.
mkdir -p "$work/in" "$work/out"
echo clip >"$work/in/clip.mp4"
printf '[Interval]\nHour=00\nMinute=00\nSecond=02\n[Task1]\nFileType=*.mp4\nFrom=%s\nTo=%s\n' \
    "$(windows_path "$work/in")" "$(windows_path "$work/out")" >"$settings/Config.ini"
"$wine" start "$(variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Tavrel.lnk" ||
    fail "the Start menu entry did not start"
for _ in $(seq 1 300); do
    [ -e "$work/out/clip.mp4" ] && [ -s "$settings/History.log" ] && break
    sleep 0.1
done
# Only the installed copy in this prefix ends: other tests run programs of their own in it,
# and other prefixes may run an installed copy too. Wine shows a program's Windows command
# line as its process's own.
for started in $(pgrep -f 'AppData\\Local\\Programs\\Tavrel\\tavrel\.exe' || true); do
    if tr '\0' '\n' <"/proc/$started/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        kill "$started"
        for _ in $(seq 1 100); do
            kill -0 "$started" 2>/dev/null || break
            sleep 0.1
        done
    fi
done
[ -e "$work/out/clip.mp4" ] || fail "the program started from the Start menu moved nothing"
[ -s "$settings/History.log" ] || fail "no history in the user's settings folder"
[ ! -e "$program/Config.ini" ] && [ ! -e "$program/History.log" ] ||
    fail "the program wrote its settings beside itself"

"$wine" msiexec /x "$(windows_path "$msi")" /qn || fail "msiexec could not uninstall the package"
[ ! -e "$program" ] || fail "the program folder stayed: $(cd "$program" && find . | head)"
[ ! -e "$programs" ] || fail "the user's folder of programs stayed, empty"
[ ! -e "$entry" ] || fail "the Start menu entry stayed"
! registered || fail "the program is still among the installed apps"
[ -s "$settings/Config.ini" ] && [ -s "$settings/History.log" ] ||
    fail "uninstalling took the user's settings or history"
echo "installer installs, starts and uninstalls"
