#!/usr/bin/env bash
# The countdown's tick and a move pass of twenty tasks (launcher recording only).
set -euo pipefail
build=$(cd "$1" && pwd)

"$build/bench/tavrel_scheduling_bench" --benchmark_format=csv 2>/dev/null |
    awk -F, '
        NR > 1 { gsub(/"/, "", $1); t[$1] = $3; u[$1] = $5 }
        function us(n) { return u[n] == "ns" ? t[n] / 1e3 : (u[n] == "us" ? t[n] : t[n] * 1e3) }
        END {
            printf "Tick, not at zero          %8.3f us  (target well under 1 us)\n",
                us("BM_TickNotAtZero")
            printf "Move pass of 20 tasks      %8.3f us  (target well under 1000 us)\n",
                us("BM_MovePassOfTwentyTasks")
        }'
