#!/usr/bin/env bash
# Builds Qt's base module for 64-bit Windows with MinGW-w64 from Debian's own qt6-base
# source package, the same Qt the Windows suite uses: shared Release libraries (Core, Gui,
# Widgets, Test), the windows and offscreen platforms, the native style; everything the
# program does not use is off. About an hour on two cores. Run as root or with sudo on
# Debian 12, with source packages enabled in apt (deb-src).
#   bash scripts/build-mingw-qt.sh [work folder]
# leaves qt6-mingw-<version>.tar.xz in the work folder (by default a fresh temporary one);
# point TAVREL_MINGW_QT at it and run scripts/suites/windows.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get install -y -qq dpkg-dev cmake ninja-build g++-mingw-w64-x86-64-posix \
    qt6-base-dev-tools xz-utils >/dev/null

# The host tools (moc, uic, rcc) come from Debian's qt6-base-dev-tools, so the source must
# be of the very same version.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
upstream=${version%-*}
source=$work/qt6-base-$upstream
cd "$work"
if [ ! -d "$source" ] && ! apt-get source -qq "qt6-base=$version"; then
    echo "apt-get could not fetch the source of qt6-base $version: enable source packages" \
        "(add deb-src to the Types: line of /etc/apt/sources.list.d/debian.sources), run" \
        "apt-get update and try again." >&2
    exit 1
fi

# Qt 6.4.2 compiles its windows platform with OpenGL off only when this function's test
# also asks whether OpenGL is there.
window=$source/src/plugins/platforms/windows/qwindowswindow.cpp
fixed='#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)'
sed -i "/^static inline bool isSoftwareGl()\$/,/^#if QT_CONFIG(dynamicgl)\$/ s/^#if QT_CONFIG(dynamicgl)\$/$fixed/" \
    "$window"
grep -q '^#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)$' "$window" ||
    { echo "isSoftwareGl() in $window is not as this script knows it" >&2; exit 1; }

prefix=$work/qt6-mingw-${upstream%%+*}
# tabletevent is off because Debian's source leaves out the tablet header the windows
# platform needs; the system's zlib, PNG and fonts libraries are Linux ones, so Qt's own
# copies are built in.
nice cmake -S "$source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF
nice cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build"
find "$prefix" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

tar -C "$work" -cJf "$prefix.tar.xz" "$(basename "$prefix")"
echo "Built $prefix.tar.xz; use it with: TAVREL_MINGW_QT=$prefix.tar.xz bash scripts/suites/windows.sh"
