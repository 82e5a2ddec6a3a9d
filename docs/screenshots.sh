#!/usr/bin/env bash
# Remakes the README's pictures of the windows (main-window, add-task and history, each also
# in German) from the real windows, drawn by an X server without a screen (xvfb-run,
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
KeepBoth=1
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
# History lines: time, task slot, file type, source, target, file, outcome, reason, the
# reason's key, a moved file's size and modification time, and the name it took where its
# own was taken.
tab=$'\t'
line() { printf '%s\n' "$(IFS=$tab; echo "$*")"; }
camera=("/home/ana/Camera" "/media/archive/Videos")
inbox=("/home/ana/Camera" "/home/ana/Pictures/Inbox")
taken="a file of this name is already in the target folder; it stays in the source folder."
{
    line "2026-12-15 09:30:00" 1 "*.MP4" "${camera[@]}" beach.MP4 moved "" "" "734003200:1765787400.000000000"
    line "2026-12-15 09:30:00" 1 "*.MP4" "${camera[@]}" GOPR0001.MP4 moved "" "" "524288000:1765787350.000000000" "GOPR0001 (2).MP4"
    line "2026-12-15 09:30:00" 1 "*.MP4" "${camera[@]}" recording.MP4 waiting "another program has it open; it stays in the source folder and moves at a later pass once it is closed." InUse ""
    line "2026-12-15 09:30:01" 2 "*.JPG" "${inbox[@]}" IMG_0412.JPG moved "" "" "4194304:1765787300.000000000"
    line "2026-12-15 09:30:01" 2 "*.JPG" "${inbox[@]}" IMG_0413.JPG stayed "$taken" TargetExists ""
    line "2026-12-15 10:00:00" 1 "*.MP4" "${camera[@]}" recording.MP4 moved "" "" "1048576000:1765789100.000000000"
    line "2026-12-15 10:00:01" 3 report.pdf /home/ana/Downloads /home/ana/Documents report.pdf moved "" "" "262144:1765789000.000000000"
    line "2026-12-15 10:00:01" 2 "*.JPG" "${inbox[@]}" IMG_0413.JPG moved "" "" "4194304:1765787310.000000000"
    line "2026-12-15 10:00:01" 2 "*.JPG" "${inbox[@]}" IMG_0413.JPG resolved "the problem recorded at 2026-12-15 09:30:01 has ended at the next pass; it was: $taken" Resolved:1 ""
    line "2026-12-15 10:30:00" 2 "*.JPG" "${inbox[@]}" IMG_0420.JPG stayed "$taken" TargetExists ""
} >"$sample/History.log"
cd "$sample"
if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s '-screen 0 1024x768x24' "$build/bin/tavrel_screenshots" "$root/docs"
else
    QT_QPA_PLATFORM=offscreen "$build/bin/tavrel_screenshots" "$root/docs"
fi
echo "Wrote docs/{main-window,add-task,history}{,-german}.png"
