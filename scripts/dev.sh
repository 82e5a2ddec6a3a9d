#!/usr/bin/env bash
# Installs what Tavrel needs (Debian packages only, skipping those already installed),
# builds it, and then starts the program (`run`) or runs every test (`test`).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVREL_BUILD_DIR:-$root/build}

packages=(
    cmake g++ make pkg-config dpkg-dev file
    qt6-base-dev qt6-qpa-plugins
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine
    fonts-dejavu-core strace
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

install_missing() {
    local missing=() package
    mapfile -t -O "${#packages[@]}" packages < <(suite_packages)
    for package in "${packages[@]}"; do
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

build_all() {
    cmake -S "$root" -B "$build" >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}

case "${1:-}" in
run)
    install_missing
    build_all
    # Without a display the program still does its job, on Qt's offscreen platform.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        echo "No display: Tavrel runs without windows (Qt offscreen); stop it with Ctrl+C."
        export QT_QPA_PLATFORM=offscreen
    fi
    exec "$build/bin/tavrel"
    ;;
test)
    install_missing
    # The further suites (other compilers, sanitizers, fuzzing) run first, so that the
    # output closes with the main suite's summary; any failure fails the whole run.
    status=0
    for suite in "$root"/scripts/suites/*.sh; do
        [ -e "$suite" ] || continue
        echo "== suite $(basename "$suite" .sh)"
        bash "$suite" "$root" || status=1
    done
    build_all
    (cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || status=1
    exit "$status"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
