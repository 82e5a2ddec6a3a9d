#!/usr/bin/env bash
# Remakes docs/main-window.png and docs/add-task.png from the real windows, drawn by an X
# server without a screen (xvfb-run), with a few sample tasks. Needs xvfb and xauth.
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
[Task3]
FileType=report.pdf
From=/home/ana/Downloads
To=/home/ana/Documents
INI
cd "$sample"
xvfb-run -a -s '-screen 0 1024x768x24' "$build/bin/tavrel_screenshots" "$root/docs"
echo "Wrote docs/main-window.png and docs/add-task.png"
