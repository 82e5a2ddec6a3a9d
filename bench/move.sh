#!/usr/bin/env bash
# Moving files: tavrel-cmd against coreutils mv given the same files by the shell, in
# one file system and across two (memory and the build folder's disk), and twenty
# movers started against the countdown's one-second tick. tavrel-cmd checks that no
# other program has each file open and makes the copies durable; mv does neither, so
# across file systems it is also measured followed by `sync -f` on the target.
set -euo pipefail
build=$(cd "$1" && pwd)
interpreter="$build/bin/tavrel-cmd"

disk=$(mktemp -d "$build/move-bench-XXXXXX")
memory=$(mktemp -d /dev/shm/tavrel-move-bench-XXXXXX)
trap 'rm -rf "$disk" "$memory"' EXIT

# Runs both movers from $1 to $2 on files that $3 (a shell command) lays out afresh in
# $1 before every run; dirty pages are written out first, so no run pays for another.
# $6, when given, follows mv in the reference run. COMPARE_PREPARE, when set, replaces
# the whole preparation. The $5 runs of each go in rounds of two, one mover's round
# after the other's, so that a shared machine growing busier or quieter during the
# measurement weighs on both alike; prints "<tavrel-cmd median> <mv median> <ratio>",
# the medians taken over the rounds' own.
compare() {
    local from=$1 to=$2 layout=$3 pattern=$4 runs=$5 after=${6:-} csv round
    local prepare=${COMPARE_PREPARE:-"rm -rf '$from' '$to' && mkdir -p '$from' '$to' && $layout && sync"}
    csv=$(mktemp)
    for ((round = 0; round < (runs + 1) / 2; round++)); do
        # hyperfine's warnings about a noisy machine would split the report's lines.
        if ! hyperfine --runs 2 --style none --export-csv "$csv.round" \
            --prepare "$prepare" \
            -n tavrel-cmd "'$interpreter' 'cmd.exe /c Move \"$from/$pattern\" \"$to\"'" \
            -n mv "mv '$from'/$pattern '$to'/ $after" >/dev/null 2>"$csv.log"; then
            cat "$csv.log" >&2
            exit 1
        fi
        # Columns: command, mean, stddev, median (seconds).
        awk -F, 'NR > 1 { print $1, $4 }' "$csv.round" >>"$csv"
    done
    awk '
        function median(values, count,    i, j, swap) {
            for (i = 2; i <= count; i++)
                for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
                    swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
                }
            return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
        }
        $1 == "tavrel-cmd" { ours[++o] = $2 }
        $1 == "mv" { theirs[++m] = $2 }
        END {
            t = median(ours, o); v = median(theirs, m)
            printf "%.3f s  mv %.3f s  ratio %.2f", t, v, t / v
        }' "$csv"
    rm -f "$csv" "$csv.round" "$csv.log"
}

small="cd '$disk/from' && for i in \$(seq 10000); do printf x > clip\$i.MP4; printf x > note\$i.txt; done"
printf 'Same file system, 10,000 *.MP4 among 20,000 files       tavrel-cmd %s (target <= 1.05)\n' \
    "$(compare "$disk/from" "$disk/to" "$small" '*.MP4' 12)"

# The 100,000 other files are made once; before each run only the ten are put back, so
# the runs measure finding ten files in a big folder rather than the folder's creation.
rm -rf "$disk/from" "$disk/to"
mkdir -p "$disk/from" "$disk/to"
(cd "$disk/from" && seq -f 'note%.0f.txt' 100000 | xargs touch)
sync
clips="clip1.MP4 clip2.MP4 clip3.MP4 clip4.MP4 clip5.MP4 clip6.MP4 clip7.MP4 clip8.MP4 clip9.MP4 clip10.MP4"
printf 'Same file system, 10 *.MP4 among 100,000 files          tavrel-cmd %s (target <= 1.0)\n' \
    "$(COMPARE_PREPARE="rm -rf '$disk/to' && mkdir '$disk/to' && cd '$disk/from' && touch $clips && sync" \
        compare "$disk/from" "$disk/to" "" '*.MP4' 16)"

head -c 5M /dev/urandom >"$memory/seed"
large() { echo "for i in \$(seq 200); do cp '$memory/seed' '$1'/clip\$i.bin; done"; }
printf 'Across file systems, 200 x 5 MB, memory to disk         tavrel-cmd %s (target <= 0.8)\n' \
    "$(compare "$memory/from" "$disk/to" "$(large "$memory/from")" '*.bin' 6 "&& sync -f '$disk/to'")"
printf '  the same against mv without sync                      tavrel-cmd %s\n' \
    "$(compare "$memory/from" "$disk/to" "$(large "$memory/from")" '*.bin' 6)"
printf 'Across file systems, 200 x 5 MB, disk to memory         tavrel-cmd %s (target <= 0.8)\n' \
    "$(compare "$disk/from" "$memory/to" "$(large "$disk/from")" '*.bin' 6)"

"$build/bin/tavrel_mover_start_bench" --benchmark_format=csv 2>/dev/null | awk -F, '
    $1 ~ /MoverStarts/ { printf "20 movers started until all starts returned            %.3f ms (target < 10 ms)\n", $3 }
    $1 ~ /Recorded/   { printf "20 recorded moves (the pass as the program runs it)      %.3f ms (target < 10 ms)\n", $3 }'
