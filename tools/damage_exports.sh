#!/usr/bin/env bash
# Plays a short run of the game once for each exported file damaged in turn, each way: cut to half
# its length ("truncated") and one byte in its middle inverted ("flipped"). Every run must end in
# a named error (the run report names the damaged file) or play as the undamaged run does (its
# report holds the undamaged run's lines, perhaps with lines added about what it found damaged); a
# crash, or a run that goes another way without naming the file, fails the script.
#
#   tools/damage_exports.sh <build-dir> <exports-dir> <work-dir> [frames] [file...]
#
# <build-dir>/app/zarnith plays data/runs/free_play.input on the stepped clock for [frames]
# frames (default 1800: through the menus into the race's loading) in <work-dir>, whose exports/
# is a copy of <exports-dir> with one file damaged. [file...] limits the runs to those exports.
set -uo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "$1")
exports=$(realpath "$2")
work=$(realpath -m "$3")
frames=${4:-1800}
shift $(($# < 4 ? $# : 4))

rm -rf "$work"
mkdir -p "$work"
input="$PWD/data/runs/free_play.input"

# Plays once in $work/play with the exports there; the report goes to $1.
play() {
    local report=$1
    rm -rf "$work/play/userdata" "$work/play/runtime"
    mkdir -p "$work/play/userdata" "$work/play/runtime"
    (cd "$work/play" &&
        XDG_DATA_HOME="$work/play/userdata" XDG_RUNTIME_DIR="$work/play/runtime" ZARNITH_HOST_STEPPED_CLOCK=1 \
            ZARNITH_HOST_INPUT_SCRIPT="$input" ZARNITH_HOST_QUIT_AFTER_FRAMES="$frames" \
            timeout 300 "$build/app/zarnith" >/dev/null 2>"$report")
}

# The exports afresh: every file a link to the undamaged one but the one to damage, a copy.
fresh_exports() {
    rm -rf "$work/play/exports"
    mkdir -p "$work/play/exports"
    cp -al "$exports/." "$work/play/exports/"
}

fresh_exports
play "$work/reference.txt"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the undamaged run failed with code $status" >&2
    cat "$work/reference.txt" >&2
    exit 1
fi

if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(cd "$exports" && find . -type f -printf '%P\n' | sort); fi
failures=0
runs=0
for name in "${files[@]}"; do
    size=$(stat -c %s "$exports/$name")
    for damage in truncated flipped; do
        fresh_exports
        target="$work/play/exports/$name"
        rm -f "$target"
        cp "$exports/$name" "$target"
        if [ "$damage" = truncated ]; then
            truncate -s $((size / 2)) "$target"
        elif [ "$size" -gt 0 ]; then
            offset=$((size / 2))
            byte=$(od -An -tu1 -j "$offset" -N1 "$target" | tr -d ' ')
            printf "$(printf '\\%03o' $((255 - byte)))" | dd of="$target" bs=1 seek="$offset" conv=notrunc status=none
        fi
        report="$work/${name//\//_}.$damage.txt"
        play "$report"
        status=$?
        runs=$((runs + 1))
        if [ "$status" -ge 124 ]; then
            outcome="FAILED: ended with code $status"
        elif grep -q "Sanitizer\|runtime error" "$report"; then
            outcome="FAILED: the sanitizer reported"
        elif grep -qF "$(basename "$name")" "$report"; then
            outcome="named: $(grep -F "$(basename "$name")" "$report" | head -n1)"
        elif cmp -s "$report" "$work/reference.txt"; then
            outcome="played normally"
        elif ! diff "$work/reference.txt" "$report" | grep -q '^<'; then
            outcome="played normally, reporting: $(diff "$work/reference.txt" "$report" | grep -m1 '^>' | cut -c3-)"
        else
            outcome="FAILED: went another way without naming the file"
        fi
        case "$outcome" in FAILED*) failures=$((failures + 1)) ;; esac
        echo "$name $damage: $outcome"
    done
done
echo "$runs runs, $failures failed"
[ "$failures" -eq 0 ]
