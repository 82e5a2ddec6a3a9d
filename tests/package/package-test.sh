#!/usr/bin/env bash
# The Debian package passes the checks a distribution makes (lintian, the AppStream and
# desktop-entry validators, systemd's unit check, manual pages that render), and,
# unpacked into a temporary folder, runs as an installed copy does: started through its
# bin link it finds its languages and its move interpreter beside itself and moves a file
# at the end of a two-second interval.
set -euo pipefail
build=$(cd "$1" && pwd)
# shellcheck source-path=SCRIPTDIR source=package-testing.sh
source "$(dirname "${BASH_SOURCE[0]}")/package-testing.sh"

make_package "$build" DEB
deb=$(ls "$work"/package/*.deb)
dpkg-deb -x "$deb" "$work/root"

root=$work/root/usr
metainfo=share/metainfo/invalid.tavrel.tavrel.metainfo.xml
unit=lib/systemd/user/tavrel.service
for file in lib/tavrel/tavrel lib/tavrel/tavrel-cmd lib/tavrel/tavrel-launch \
    lib/tavrel/English.ini lib/tavrel/German.ini lib/tavrel/guide.html \
    share/applications/tavrel.desktop share/icons/hicolor/48x48/apps/tavrel.png \
    share/icons/hicolor/128x128/apps/tavrel.png share/icons/hicolor/256x256/apps/tavrel.png \
    share/doc/tavrel/copyright share/doc/tavrel/changelog.gz "$metainfo" "$unit" \
    share/man/man1/tavrel.1.gz share/man/man1/tavrel-cmd.1.gz; do
    [ -e "$root/$file" ] || fail "the package lacks $file"
done
[ "$(readlink "$root/bin/tavrel")" = ../lib/tavrel/tavrel ] || fail "bin/tavrel is no link"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends misses Qt: $(dpkg-deb -f "$deb" Depends)"
grep -q '^Categories=Utility;FileTools;$' "$root/share/applications/tavrel.desktop" ||
    fail "desktop file without its categories"
grep -q '^Exec=/usr/lib/tavrel/tavrel-launch$' "$root/share/applications/tavrel.desktop" ||
    fail "desktop file does not start the launcher"

# What a distribution checks. Each checker prints nothing but its findings; a warning
# fails as an error does.
checked() {
    local output
    output=$("$@" 2>&1) && [ -z "$output" ] || fail "$(basename "$1") objects: $output"
}
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian finds errors or warnings: $(cat "$work/lintian.log")"
appstreamcli validate --no-net "$root/$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli refuses the metadata: $(cat "$work/appstream.log")"
checked desktop-file-validate "$root/share/applications/tavrel.desktop"

version=$(dpkg-deb -f "$deb" Version)
[ "$(zcat "$root/share/doc/tavrel/changelog.gz" | sed -n '1s/^tavrel (\(.*\)).*/\1/p')" = "$version" ] ||
    fail "the changelog's newest entry is not version $version"
grep -q "<release version=\"$version\"" "$root/$metainfo" ||
    fail "the metadata lists no release $version"

for page in tavrel tavrel-cmd; do
    MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/$page.1.gz" \
        >"$work/$page.txt" 2>"$work/$page.warnings" || fail "man cannot show $page"
    [ ! -s "$work/$page.warnings" ] || fail "the manual page of $page: $(cat "$work/$page.warnings")"
    grep -q '^SYNOPSIS' "$work/$page.txt" || fail "the manual page of $page does not render"
    MANPATH=$root/share/man man -w "$page" >/dev/null 2>&1 || fail "man does not find $page"
done

# The user unit runs the launcher without windows, is not enabled by the package, and
# passes systemd's check, which looks for its program and its manual page: both are
# found in the unpacked package.
grep -q '^ExecStart=/usr/lib/tavrel/tavrel-launch$' "$root/$unit" ||
    fail "the user unit does not start the launcher"
grep -q '^Environment=QT_QPA_PLATFORM=offscreen$' "$root/$unit" ||
    fail "the user unit would open windows"
[ -z "$(find "$work/root" -path '*.wants/*')" ] && ! dpkg-deb --ctrl-tarfile "$deb" |
    tar -t | grep -q postinst || fail "the package enables the user unit"
mkdir -p "$work/unit" "$work/runtime"
sed "s|=/usr/|=$root/|" "$root/$unit" >"$work/unit/tavrel.service"
checked env XDG_RUNTIME_DIR="$work/runtime" MANPATH="$root/share/man" \
    systemd-analyze --user verify "$work/unit/tavrel.service"

# From the application menu the program starts in its own settings folder.
(cd "$work" && XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
    timeout 2 "$root/lib/tavrel/tavrel-launch" >/dev/null 2>&1) || [ $? -eq 124 ] ||
    fail "the launcher did not start the program"
[ -d "$work/config/tavrel" ] || fail "the launcher made no settings folder"

as_is() { printf '%s' "$1"; }
expect_program_moves_a_file as_is env QT_QPA_PLATFORM=offscreen "$root/bin/tavrel"
echo "package installs and runs"
