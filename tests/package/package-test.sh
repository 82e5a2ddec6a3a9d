#!/usr/bin/env bash
# The Debian package, unpacked into a temporary folder, runs as an installed copy does:
# started through its bin link it finds its languages and its move interpreter beside
# itself and moves a file at the end of a two-second interval.
set -euo pipefail
build=$(cd "$1" && pwd)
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

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -x "$deb" "$work/root"

root=$work/root/usr
for file in lib/tavrel/tavrel lib/tavrel/tavrel-cmd lib/tavrel/tavrel-launch \
    lib/tavrel/English.ini lib/tavrel/German.ini lib/tavrel/guide.html \
    share/applications/tavrel.desktop share/icons/hicolor/48x48/apps/tavrel.png \
    share/icons/hicolor/128x128/apps/tavrel.png share/icons/hicolor/256x256/apps/tavrel.png; do
    [ -e "$root/$file" ] || fail "the package lacks $file"
done
[ "$(readlink "$root/bin/tavrel")" = ../lib/tavrel/tavrel ] || fail "bin/tavrel is no link"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends misses Qt: $(dpkg-deb -f "$deb" Depends)"
grep -q '^Categories=Utility;FileTools;$' "$root/share/applications/tavrel.desktop" ||
    fail "desktop file without its categories"
grep -q '^Exec=/usr/lib/tavrel/tavrel-launch$' "$root/share/applications/tavrel.desktop" ||
    fail "desktop file does not start the launcher"

# From the application menu the program starts in its own settings folder.
(cd "$work" && XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
    timeout 2 "$root/lib/tavrel/tavrel-launch" >/dev/null 2>&1) || [ $? -eq 124 ] ||
    fail "the launcher did not start the program"
[ -d "$work/config/tavrel" ] || fail "the launcher made no settings folder"

run=$work/run
mkdir -p "$run/in" "$run/out"
echo "clip" >"$run/in/clip.MP4"
echo "notes" >"$run/in/notes.txt"
printf '[Interval]\nHour=00\nMinute=00\nSecond=02\n[Task1]\nFileType=*.mp4\nFrom=%s\nTo=%s\n' \
    "$run/in" "$run/out" >"$run/Config.ini"
cd "$run"
QT_QPA_PLATFORM=offscreen "$root/bin/tavrel" >"$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 150); do
    [ -e "$run/out/clip.MP4" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended early"; }
    sleep 0.1
done
[ -e "$run/out/clip.MP4" ] || { cat "$work/program.log"; fail "the file was not moved"; }
[ "$(cat "$run/out/clip.MP4")" = clip ] || fail "the moved file changed"
[ ! -e "$run/in/clip.MP4" ] || fail "the moved file is still in the source"
[ -e "$run/in/notes.txt" ] && [ ! -e "$run/out/notes.txt" ] || fail "a file not matching moved"
echo "package installs and runs"
