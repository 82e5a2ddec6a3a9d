#!/usr/bin/env bash
# Installs what Tavrel needs (Debian packages only, skipping those already installed),
# builds it, and then starts the program (`run`) or runs every test (`test`).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVREL_BUILD_DIR:-$root/build}

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-qpa-plugins
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core
)

install_missing() {
    local missing=() package
    for package in "${packages[@]}"; do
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
    program="$build/bin/tavrel"
    if [ ! -x "$program" ]; then
        echo "Built; there is no window to start yet."
        exit 0
    fi
    exec "$program"
    ;;
test)
    install_missing
    build_all
    cd "$build"
    exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
