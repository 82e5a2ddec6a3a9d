#!/usr/bin/env bash
# Remakes docs/main-window-windows.png: the main window of the Windows build, drawn by Qt's
# windows platform under Wine, inside an X server without a screen (xvfb-run), with a few
# sample tasks. Needs Qt for MinGW-w64 (see scripts/windows-build.sh) and the Windows suite's
# packages, xvfb and xauth.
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
build_windows "$build" --target tavrel_screenshots tavrel_program_folder >/dev/null

sample=$(mktemp -d)
finish() {
    stop_wine
    rm -rf "$sample"
}
trap finish EXIT
start_wine "$sample/prefix"
# Tahoma, the windows' font, as Windows has it: Debian's Wine looks for its own copy beside
# the folder it installs it in, so it goes into the prefix's font folder and registry.
# Qt's own FreeType engine draws it: Wine draws Tahoma at 11 pixels from bitmaps that
# clip letters and run wider than Windows does.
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
mkdir "$sample/pictures"
cd "$sample"
"$wine" "$build/bin/tavrel_screenshots.exe" -platform windows:fontengine=freetype \
    "$(windows_path "$sample/pictures")"
cp "$sample/pictures/main-window.png" "$root/docs/main-window-windows.png"
echo "Wrote docs/main-window-windows.png"
