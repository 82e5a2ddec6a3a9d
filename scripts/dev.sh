#!/usr/bin/env bash
# Installs what Tavrel needs (Debian packages only, skipping those already installed),
# builds it, and then starts the program (`run`) or runs every test (`test`).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVREL_BUILD_DIR:-$root/build}

# What building and running the program needs: the run command installs only these. Qt's
# own translations give the folder browser and the key names in menus the language chosen.
packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-translations-l10n xdg-utils
    fonts-dejavu-core
)
# What the tests and benchmarks add: GoogleTest and Google Benchmark; strace, which kills
# or holds a mover at a chosen system call; faketime, which runs a mover with its clock
# ahead, for the rules that go by how long ago a file changed; a private session bus for the desktop notice test;
# dpkg-dev and file to build the package; the checkers the package test runs on it
# (lintian, AppStream's and the desktop entry's validators, systemd's unit check, man); a
# font with Chinese and Japanese characters, whose messages a test measures against the
# room their dialogs give them.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine strace faketime dbus-daemon
    dpkg-dev file
    lintian appstream desktop-file-utils systemd man-db
    fonts-droid-fallback
)

# Further test suites (scripts/suites/NAME.sh) list the packages they need beside them,
# in NAME.packages, one a line.
suite_packages() {
    local list
    for list in "$root"/scripts/suites/*.packages; do
        [ -e "$list" ] && grep -v '^#' "$list"
    done
    return 0
}

# Installs the packages given, skipping those already installed.
install_missing() {
    local missing=() package
    for package in "$@"; do
        [ -n "$package" ] || continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Builds with the tests and benchmarks (ON) or without them (OFF).
build_all() {
    cmake -S "$root" -B "$build" -DTAVREL_BUILD_TESTS="$1" -DTAVREL_BUILD_BENCH="$1" >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}

case "${1:-}" in
run)
    install_missing "${packages[@]}"
    build_all OFF
    # Without a display the program still does its job, on Qt's offscreen platform.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        echo "No display: Tavrel runs without windows (Qt offscreen); stop it with Ctrl+C."
        export QT_QPA_PLATFORM=offscreen
    fi
    exec "$build/bin/tavrel"
    ;;
test)
    mapfile -t suite_list < <(suite_packages)
    install_missing "${packages[@]}" "${test_packages[@]}" "${suite_list[@]}"
    # The further suites (other compilers, sanitizers, fuzzing) run first, so that the
    # output closes with the main suite's summary; any failure fails the whole run.
    status=0
    for suite in "$root"/scripts/suites/*.sh; do
        [ -e "$suite" ] || continue
        echo "== suite $(basename "$suite" .sh)"
        started=$SECONDS
        bash "$suite" "$root" || status=1
        echo "== suite $(basename "$suite" .sh) took $((SECONDS - started)) s"
    done
    started=$SECONDS
    build_all ON
    echo "== main build took $((SECONDS - started)) s"
    started=$SECONDS
    (cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || status=1
    echo "== main tests took $((SECONDS - started)) s"
    exit "$status"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
