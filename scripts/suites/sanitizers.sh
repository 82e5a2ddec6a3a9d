#!/usr/bin/env bash
# The whole test suite, window tests included, built with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own. Any sanitizer report fails the
# suite, also one from a process the tests start (the program, the move interpreter):
# every report is written to a file, and the suite fails when one exists.
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
build=${TAVREL_ASAN_BUILD_DIR:-$root/build-asan}
reports=$build/sanitizer-reports

# Light optimisation and line tables only: the build is most of the suite's time, and
# reports still name file and line.
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DTAVREL_BUILD_BENCH=OFF >/dev/null

# Listing the tests at build time runs the test programs, so they run sanitized already.
export QT_QPA_PLATFORM=offscreen
# Some tests run the mover with faketime's library preloaded (a clock ahead): ASan then
# comes second in the list of libraries, which it would refuse.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:verify_asan_link_order=0:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
rm -rf "$reports"
mkdir -p "$reports"
# Tests run the mover as other users too (nobody): their reports are written here as well.
chmod 1777 "$reports"

status=0
cmake --build "$build" --parallel "$(nproc)" || status=1
if [ "$status" -eq 0 ]; then
    (cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || status=1
fi

# Some tests kill the mover at random moments on purpose. Killed while LeakSanitizer
# checks it at exit, it leaves a report that is empty or says only that the checker lost
# the thread it was reading; that is the kill, not a finding. Others run the mover under
# strace, where LeakSanitizer cannot work at all and says so: no finding either.
cannot_check='^==[0-9]+==(Unable to get registers from thread [0-9]+\.|LeakSanitizer has encountered a fatal error\.|HINT: .*)$'
for report in "$reports"/*; do
    [ -e "$report" ] || continue
    if ! grep -qv -E "$cannot_check" "$report"; then
        rm -f "$report"
    fi
done
if compgen -G "$reports/*" >/dev/null; then
    echo "Sanitizer reports:"
    for report in "$reports"/*; do
        echo "--- $(basename "$report")"
        cat "$report"
    done
    status=1
fi
exit "$status"
