#!/usr/bin/env bash
# The settings store against its I/O floor (plain open-read-close cycles of the same file).
set -euo pipefail
build=$(cd "$1" && pwd)

cd "$(mktemp -d)"
"$build/bench/tavrel_settings_bench" --benchmark_format=csv 2>/dev/null |
    awk -F, '
        NR > 1 { gsub(/"/, "", $1); t[$1] = $3; u[$1] = $5 }
        function ms(n) { return u[n] == "ms" ? t[n] : t[n] / 1e6 }
        END {
            printf "LoadTasks (full file)     %8.3f ms   %.2fx its floor (target <= 3x)\n",
                ms("BM_LoadTasksFull"), ms("BM_LoadTasksFull") / ms("BM_LoadTasksFloor")
            printf "AddTask into slot 20      %8.3f ms   %.2fx its floor\n",
                ms("BM_AddTaskSlot20"), ms("BM_AddTaskSlot20") / ms("BM_AddTaskSlot20Floor")
            printf "ClearAllTasks (median)    %8.3f ms   %.2fx its floor (target < 30 ms)\n",
                ms("BM_ClearAllTasks/repeats:5_median"),
                ms("BM_ClearAllTasks/repeats:5_median") / ms("BM_ClearAllTasksFloor")
        }'
