#!/usr/bin/env bash
# Remakes docs/main-window.png, docs/main-window-german.png, docs/add-task.png and
# docs/history.png from the real windows, drawn by an X server without a screen (xvfb-run,
# from xvfb and xauth) or, without one, by Qt's offscreen platform, with a few sample
# tasks (one paused) and a sample history.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVREL_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tavrel_screenshots tavrel-cmd >/dev/null

sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
cat >"$sample/Config.ini" <<'INI'
[Interval]
Hour=00
Minute=30
Second=00
[Task1]
FileType=*.MP4
From=/home/ana/Camera
To=/media/archive/Videos
[Task2]
FileType=*.JPG
From=/home/ana/Camera
To=/home/ana/Pictures/Inbox
Paused=1
[Task3]
FileType=report.pdf
From=/home/ana/Downloads
To=/home/ana/Documents
INI
# History lines: time, task slot, file type, source, target, file, outcome, reason.
tab=$'\t'
{
    echo "2026-12-15 09:30:00${tab}1${tab}*.MP4${tab}/home/ana/Camera${tab}/media/archive/Videos${tab}beach.MP4${tab}moved${tab}"
    echo "2026-12-15 09:30:00${tab}1${tab}*.MP4${tab}/home/ana/Camera${tab}/media/archive/Videos${tab}recording.MP4${tab}stayed${tab}another program has it open; it stays in the source folder and moves at a later pass once it is closed."
    echo "2026-12-15 09:30:01${tab}2${tab}*.JPG${tab}/home/ana/Camera${tab}/home/ana/Pictures/Inbox${tab}IMG_0412.JPG${tab}moved${tab}"
    echo "2026-12-15 09:30:01${tab}2${tab}*.JPG${tab}/home/ana/Camera${tab}/home/ana/Pictures/Inbox${tab}IMG_0413.JPG${tab}stayed${tab}a file of this name is already in the target folder; it stays in the source folder."
    echo "2026-12-15 10:00:00${tab}1${tab}*.MP4${tab}/home/ana/Camera${tab}/media/archive/Videos${tab}recording.MP4${tab}moved${tab}"
    echo "2026-12-15 10:00:01${tab}3${tab}report.pdf${tab}/home/ana/Downloads${tab}/home/ana/Documents${tab}report.pdf${tab}moved${tab}"
} >"$sample/History.log"
cd "$sample"
if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s '-screen 0 1024x768x24' "$build/bin/tavrel_screenshots" "$root/docs"
else
    QT_QPA_PLATFORM=offscreen "$build/bin/tavrel_screenshots" "$root/docs"
fi
echo "Wrote docs/main-window.png, docs/main-window-german.png, docs/add-task.png and docs/history.png"
