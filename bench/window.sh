#!/usr/bin/env bash
# The program's start-up to its first painted main window, its claim on the settings
# folder included, against a bare Qt window built in the same run (whole-process wall time
# and peak memory), with a window holding only the main window's label, grid and menu bar
# beside them to show what Qt's first text and grid cost; and what the running program
# costs while it waits: CPU time over 60 s with twenty tasks and a 48-hour interval, and
# over 20 s of passes once a second that find nothing to move, which must print nothing;
# and the History window on a full history: opened, and a pass arriving while it is open.
set -euo pipefail
build=$(cd "$1" && pwd)
export QT_QPA_PLATFORM=offscreen

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/from" "$folder/to"
{
    printf '[Interval]\nHour=48\nMinute=00\nSecond=00\n'
    for slot in $(seq 20); do
        printf '[Task%d]\nFileType=*.T%d\nFrom=%s\nTo=%s\n' "$slot" "$slot" "$folder/from" "$folder/to"
    done
} >"$folder/Config.ini"
cd "$folder"

program="$build/bin/tavrel_program_start_up"
bare="$build/bin/tavrel_bare_window_start_up"
grid="$build/bin/tavrel_grid_window_start_up"

csv=$(mktemp)
hyperfine -N --warmup 5 --runs 40 --style none --export-csv "$csv" -n program "$program" -n bare "$bare" \
    -n grid "$grid" >/dev/null
# Columns: command, mean, stddev, median, user, system, min, max (seconds). The median
# wall time and the CPU time (user + system) are the least disturbed by a busy machine.
awk -F, 'NR == 2 { p = $4; pc = $5 + $6 } NR == 3 { b = $4; bc = $5 + $6 } NR == 4 { g = $4 } END {
    printf "Start-up to first painted window   program %.1f ms  bare %.1f ms  ratio %.2f (target <= 1.3)\n", p * 1000, b * 1000, p / b
    printf "  CPU time of that start-up        program %.1f ms  bare %.1f ms  ratio %.2f\n", pc * 1000, bc * 1000, pc / bc
    printf "  only the label, grid and menu bar %.1f ms  ratio to bare %.2f\n", g * 1000, g / b }' "$csv"
rm -f "$csv"

# Median peak resident memory of seven runs, in KiB.
peak() {
    for _ in $(seq 7); do /usr/bin/time -f %M "$1" 2>&1 >/dev/null | tail -1; done | sort -n | sed -n 4p
}
program_kib=$(peak "$program")
bare_kib=$(peak "$bare")
awk -v p="$program_kib" -v b="$bare_kib" 'BEGIN {
    printf "Peak memory at first paint         program %d KiB  bare %d KiB  ratio %.2f (target <= 1.3)\n", p, b, p / b }'

# CPU time of every thread of the process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
# Runs the program, its standard output into $1, and prints the CPU time in nanoseconds
# it used in $3 seconds once $2 seconds of start-up have passed.
running_cost() {
    "$build/bin/tavrel" >"$1" 2>/dev/null &
    local pid=$! before after
    sleep "$2"
    before=$(cpu_ns "$pid")
    sleep "$3"
    after=$(cpu_ns "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $((after - before))
}

awk -v used="$(running_cost /dev/null 5 60)" 'BEGIN {
    printf "Idle, 20 tasks, 48 h interval      %.1f ms CPU in 60 s = %.4f%% of one core (target < 0.1%%)\n", used / 1e6, used / 600e8 * 100 }'

# Twenty tasks whose folders hold nothing to move, at a one-second interval: each pass
# starts twenty movers, and none of them is news.
sed -i 's/^Hour=48$/Hour=00/; s/^Second=00$/Second=01/' Config.ini
used=$(running_cost "$folder/printed" 2 20)
awk -v used="$used" -v lines="$(wc -l <"$folder/printed")" -v history="$(cat History.log 2>/dev/null | wc -l)" 'BEGIN {
    printf "Idle passes, 20 tasks, 1 s interval %.1f ms CPU in 20 s = %.2f%% of one core; %d lines printed, %d recorded (target 0)\n", used / 1e6, used / 200e8 * 100, lines, history }'

# Columns: name, iterations, real time, CPU time (ms). The window's thread does the work,
# so the CPU time is its cost.
"$build/bin/tavrel_history_window_bench" --benchmark_format=csv 2>/dev/null | awk -F, '
    /OpenHistoryWindow/ { printf "History window opened on a full history   %.1f ms (target < 100 ms)\n", $3 }
    /OnePassArrives/ { printf "One pass of 20 events into the open window %.2f ms CPU, %.2f ms in all (target < 5 ms)\n", $4, $3 }'
