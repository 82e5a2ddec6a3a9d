# shellcheck shell=bash
# Shared by the package tests (sourced): a scratch folder $work removed at the end, the
# package built into it, and the check that the unpacked program moves a file.
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Builds the package of CPack generator $2 from the build folder $1 into $work/package.
make_package() {
    (cd "$1" && cpack -G "$2" -B "$work/package" >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log"; fail "cpack could not build the package"; }
}

# Starts the program (the command after $1) in a folder whose Config.ini holds a two-second
# interval and one task over *.mp4, with its folders spelt by the function named $1, and
# expects exactly the matching file moved at the end of the interval.
expect_program_moves_a_file() {
    local spell=$1 run=$work/run
    shift
    mkdir -p "$run/in" "$run/out"
    echo "clip" >"$run/in/clip.MP4"
    echo "notes" >"$run/in/notes.txt"
    printf '[Interval]\nHour=00\nMinute=00\nSecond=02\n[Task1]\nFileType=*.mp4\nFrom=%s\nTo=%s\n' \
        "$("$spell" "$run/in")" "$("$spell" "$run/out")" >"$run/Config.ini"
    (cd "$run" && exec "$@" >"$work/program.log" 2>&1) &
    pid=$!
    for _ in $(seq 1 300); do
        [ -e "$run/out/clip.MP4" ] && break
        kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended early"; }
        sleep 0.1
    done
    [ -e "$run/out/clip.MP4" ] || { cat "$work/program.log"; fail "the file was not moved"; }
    [ "$(cat "$run/out/clip.MP4")" = clip ] || fail "the moved file changed"
    [ ! -e "$run/in/clip.MP4" ] || fail "the moved file is still in the source"
    [ -e "$run/in/notes.txt" ] && [ ! -e "$run/out/notes.txt" ] || fail "a file not matching moved"
}
