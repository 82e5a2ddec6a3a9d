#!/usr/bin/env bash
# Builds the fuzz targets and runs each on its seed corpus for a short while (60 s, all
# side by side); a crash, a sanitizer report or a broken promise fails the suite.
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
exec bash "$root/bench/fuzz" "${TAVREL_FUZZ_SECONDS:-60}"
