# shellcheck shell=bash
# The Windows build from Linux, shared by scripts/suites/windows.sh and
# docs/screenshot-windows.sh (sourced, with $root the repository): Qt for MinGW-w64, the
# cross build, and a private Wine prefix to run it in.

# Qt's base module built for Windows with MinGW-w64: TAVREL_MINGW_QT names its folder or a
# .tar.xz of it, by default the one kept in ../shared/toolchains beside the repository.
# Sets mingw_qt to the folder, unpacking a tarball into $1 (outside the sources) when it is
# newer than the copy there; without one, leaves mingw_qt empty and mingw_qt_missing says
# why. A TAVREL_MINGW_QT that holds no Qt is an error.
find_mingw_qt() {
    local cache=$1 given=${TAVREL_MINGW_QT:-} source found
    mingw_qt='' mingw_qt_missing=''
    if [ -n "$given" ]; then
        source=$given
    else
        found=("$root"/../shared/toolchains/qt6-mingw-*.tar.xz)
        source=${found[-1]}
        if [ ! -f "$source" ]; then
            mingw_qt_missing="no Qt for MinGW-w64 in ../shared/toolchains and TAVREL_MINGW_QT unset"
            return 0
        fi
    fi
    if [ -f "$source" ]; then
        if [ ! -e "$cache/unpacked" ] || [ "$source" -nt "$cache/unpacked" ]; then
            rm -rf "$cache"
            mkdir -p "$cache"
            tar -xf "$source" -C "$cache"
            touch "$cache/unpacked"
        fi
        found=("$cache"/*/lib/cmake/Qt6)
        source=${found[0]%/lib/cmake/Qt6}
    fi
    if [ ! -f "$source/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
        echo "TAVREL_MINGW_QT=$given holds no Qt for MinGW-w64 (no lib/cmake/Qt6)" >&2
        return 1
    fi
    mingw_qt=$(cd "$source" && pwd)
}

# Configures and builds the Windows program in $1 (Release), with its windows when
# mingw_qt is set; further arguments go to cmake --build. A build folder configured the
# other way is configured afresh, as its toolchain cannot change.
build_windows() {
    local build=$1 mingw=$root/cmake/mingw-w64-x86_64.cmake toolchain options
    shift
    if [ -n "$mingw_qt" ]; then
        toolchain=$mingw_qt/lib/cmake/Qt6/qt.toolchain.cmake
        options=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$mingw" -DQT_HOST_PATH=/usr -DTAVREL_BUILD_GUI=ON)
    else
        toolchain=$mingw
        options=(-DTAVREL_BUILD_GUI=OFF)
    fi
    grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt" 2>/dev/null ||
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DTAVREL_BUILD_BENCH=OFF "${options[@]}" >/dev/null
    nice cmake --build "$build" --parallel "$(nproc)" "$@"
}

# Debian keeps the 64-bit loader and its server out of PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine || true)
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)

# The Windows spelling of the Linux path $1: Wine's drive Z: is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# A fresh Wine prefix in the new folder $1, exported as WINEPREFIX, with one server for the
# whole run so that each program starts in a fraction of a second; stop_wine ends it. Wine's
# menu builder stays off: what an installer puts into the prefix's Start menu must not
# become entries of the Linux desktop's own menu.
start_wine() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    mkdir "$WINEPREFIX"
    "$wineserver" -p
    timeout 300 "$wine" wineboot --init >/dev/null 2>&1
}

# Wine's mount manager lists the drives of its prefix as it starts: drives mapped in
# dosdevices afterwards are reached by their letters, but listed (GetLogicalDrives, as a
# folder browser asks) only once the prefix has started again.
restart_wine() {
    "$wineserver" -k
    "$wineserver" -p
    timeout 300 "$wine" wineboot >/dev/null 2>&1
}

stop_wine() {
    "$wineserver" -k 2>/dev/null || true
}
