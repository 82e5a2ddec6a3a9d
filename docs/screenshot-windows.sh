#!/usr/bin/env bash
# Remakes docs/main-window-windows.png: the main window of tavrel.exe from the Windows zip,
# unpacked and run under Wine on Qt's windows platform, inside an X server without a screen
# (xvfb-run), with a few sample tasks, taken by ImageMagick's import. Needs Qt for MinGW-w64
# (see scripts/windows-build.sh), the Windows suite's packages, xvfb, xauth, x11-utils and
# imagemagick.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVREL_WINDOWS_BUILD_DIR:-$root/build-mingw}

# Wine keeps to the display its prefix first met, so everything runs inside one X server.
if [ -z "${TAVREL_SCREENSHOT_XVFB:-}" ]; then
    TAVREL_SCREENSHOT_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

# shellcheck source-path=SCRIPTDIR source=../scripts/windows-build.sh
source "$root/scripts/windows-build.sh"
find_mingw_qt "$build/mingw-qt"
[ -n "$mingw_qt" ] || { echo "No Windows windows to draw: $mingw_qt_missing" >&2; exit 1; }
build_windows "$build" >/dev/null
(cd "$build" && cpack -G ZIP >/dev/null)

sample=$(mktemp -d)
program=
finish() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    stop_wine
    rm -rf "$sample"
}
trap finish EXIT
mkdir "$sample/zip"
(cd "$sample/zip" && cmake -E tar xf "$build"/tavrel-*-win64.zip)
start_wine "$sample/prefix"
# Tahoma, the windows' font, as Windows has it: Debian's Wine looks for its own copy beside
# the folder it installs it in, so it goes into the prefix's font folder and registry.
cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
for font in 'Tahoma:tahoma.ttf' 'Tahoma Bold:tahomabd.ttf'; do
    "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
        /v "${font%%:*} (TrueType)" /t REG_SZ /d "${font#*:}" /f >/dev/null
done
cat >"$sample/Config.ini" <<'INI'
[Interval]
Hour=00
Minute=30
Second=00
[Task1]
FileType=*.MP4
From=C:\Users\Ana\Camera
To=D:\Archive\Videos
[Task2]
FileType=*.JPG
From=C:\Users\Ana\Camera
To=C:\Users\Ana\Pictures\Inbox
Paused=1
[Task3]
FileType=report.pdf
From=C:\Users\Ana\Downloads
To=C:\Users\Ana\Documents
INI
cd "$sample"
"$wine" "$sample"/zip/*/tavrel.exe >/dev/null 2>&1 &
program=$!
# The window is taken once it is there and Wine has drawn it (import, asked for a window
# that is not there yet, would wait for a click instead).
for _ in $(seq 120); do
    xwininfo -name Tavrel >/dev/null 2>&1 && break
    sleep 1
done
sleep 2
import -window Tavrel "$root/docs/main-window-windows.png"
echo "Wrote docs/main-window-windows.png"
