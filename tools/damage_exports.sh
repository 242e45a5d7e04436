#!/usr/bin/env bash
# Plays the main job of the game (a quick race and a time trial through the menus, ending with
# "Quit") once for each exported file damaged in turn, each way: cut to half its length
# ("truncated"), the byte in its middle inverted ("flipped"), the byte at a quarter of its length
# inverted ("flipped_quarter"), byte 12, in the file's header, inverted ("header"), emptied
# ("empty") and replaced by a directory ("directory"). Every run must either play on, or end with
# a line that names the damaged file and a non-zero exit code:
#  - a crash, a run killed by the time limit or a sanitizer report fails;
#  - a run that ends with a non-zero code passes when its report names the damaged file;
#  - a run that ends with code 0 either played the whole job: its report passes the states of
#    the undamaged run in the same order, and holds every line of the undamaged run unless it
#    names the damaged file; or it names the damaged file and then goes back to the menus (a
#    level that does not load ends its race there), after which the job's input goes another way
#    and plays on: the failed load's error popup must show before the menus do, and a later race
#    of the job must start ("race start"), or the run fails. A race or page that cannot be left,
#    or a race that can no longer start, never gets there: the frame limit ends the run.
#
#   tools/damage_exports.sh <build-dir> <exports-dir> <work-dir> [frames] [file[:damage]...]
#
# <build-dir>/app/zarnith plays data/runs/race_and_time_trial.input on the stepped clock for at
# most [frames] frames (default 12900: the job quits by itself after about 12,300) in <work-dir>,
# whose exports/ is a copy of <exports-dir> with one file damaged. [file...] limits the runs to
# those exports, each damaged every way, or only the one way that follows its colon.
set -uo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "$1")
exports=$(realpath "$2")
work=$(realpath -m "$3")
frames=${4:-12900}
shift $(($# < 4 ? $# : 4))
damages=(truncated flipped flipped_quarter header empty directory)

rm -rf "$work"
mkdir -p "$work"
input="$PWD/data/runs/race_and_time_trial.input"

# Plays once in $work/play with the exports there; the report goes to $1.
play() {
    local report=$1
    rm -rf "$work/play/userdata" "$work/play/runtime"
    mkdir -p "$work/play/userdata" "$work/play/runtime"
    (cd "$work/play" &&
        XDG_DATA_HOME="$work/play/userdata" XDG_RUNTIME_DIR="$work/play/runtime" ZARNITH_HOST_STEPPED_CLOCK=1 \
            ZARNITH_HOST_INPUT_SCRIPT="$input" ZARNITH_HOST_QUIT_AFTER_FRAMES="$frames" \
            timeout 1800 "$build/app/zarnith" >/dev/null 2>"$report")
}

# The exports afresh: every file a link to the undamaged one but the one to damage, a copy.
fresh_exports() {
    rm -rf "$work/play/exports"
    mkdir -p "$work/play/exports"
    cp -al "$exports/." "$work/play/exports/"
}

# Inverts the byte at offset $2 of file $1, when the file is that long.
invert_byte() {
    local file=$1 offset=$2 byte
    [ "$(stat -c %s "$file")" -gt "$offset" ] || return 0
    byte=$(od -An -tu1 -j "$offset" -N1 "$file" | tr -d ' ')
    printf "$(printf '\\%03o' $((255 - byte)))" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

# The states a report passes, in order. (Pipes here end in a grep that reads all its input: with
# pipefail, one that stops at its first match would fail the pipe it ends.)
states() {
    grep '^state ' "$1" || true
}

# The lines of report $2 after its first return to the menus that follows line $1.
after_menus() {
    grep -F -A100000 "$1" "$2" | sed -n '/^state change FrontendState$/,$p' | tail -n +2
}

# The lines of report $2 from line $1 to its first return to the menus.
before_menus() {
    grep -F -A100000 "$1" "$2" | sed -n '1,/^state change FrontendState$/p'
}

fresh_exports
play "$work/reference.txt"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the undamaged run failed with code $status" >&2
    cat "$work/reference.txt" >&2
    exit 1
fi
states "$work/reference.txt" > "$work/reference.states"

runs_of=()
if [ $# -gt 0 ]; then
    for entry in "$@"; do
        if [[ "$entry" == *:* ]]; then runs_of+=("$entry"); else for damage in "${damages[@]}"; do runs_of+=("$entry:$damage"); done; fi
    done
else
    while read -r name; do
        for damage in "${damages[@]}"; do runs_of+=("$name:$damage"); done
    done < <(cd "$exports" && find . -type f -printf '%P\n' | sort)
fi

failures=0
runs=0
for run in "${runs_of[@]}"; do
    name=${run%:*} damage=${run##*:}
    size=$(stat -c %s "$exports/$name")
    fresh_exports
    target="$work/play/exports/$name"
    rm -f "$target"
    cp "$exports/$name" "$target"
    case "$damage" in
    truncated) truncate -s $((size / 2)) "$target" ;;
    flipped) invert_byte "$target" $((size / 2)) ;;
    flipped_quarter) invert_byte "$target" $((size / 4)) ;;
    header) invert_byte "$target" 12 ;;
    empty) : > "$target" ;;
    directory) rm -f "$target" && mkdir "$target" ;;
    *) echo "unknown damage $damage" >&2; exit 2 ;;
    esac
    report="$work/${name//\//_}.$damage.txt"
    play "$report"
    status=$?
    runs=$((runs + 1))
    named=$(grep -F -m1 "$(basename "$name")" "$report")
    if [ "$status" -ge 124 ]; then
        outcome="FAILED: ended with code $status"
    elif grep -q "Sanitizer\|runtime error" "$report"; then
        outcome="FAILED: the sanitizer reported"
    elif [ "$status" -ne 0 ]; then
        if [ -n "$named" ]; then
            outcome="ended with code $status, named: $named"
        else
            outcome="FAILED: ended with code $status without naming the file"
        fi
    elif ! states "$report" | cmp -s - "$work/reference.states"; then
        if [ -n "$named" ] && [ "$(grep -F -A100000 "$named" "$report" | grep -c '^state change FrontendState')" -gt 0 ]; then
            if [ "$(before_menus "$named" "$report" | grep -c '^page ERROR_POPUP_PAGE shown$')" -eq 0 ]; then
                outcome="FAILED: went back to the menus without an error popup, named: $named"
            elif [ "$(after_menus "$named" "$report" | grep -c '^race start$')" -gt 0 ]; then
                outcome="went back to the menus and raced again, named: $named"
            else
                outcome="FAILED: went back to the menus, where no later race started, named: $named"
            fi
        else
            outcome="FAILED: stalled or went another way (last: $(grep '^state ' "$report" | tail -n1))${named:+, named: $named}"
        fi
    elif cmp -s "$report" "$work/reference.txt"; then
        outcome="played normally"
    elif [ "$(diff "$work/reference.txt" "$report" | grep -c '^<')" -eq 0 ]; then
        outcome="played normally, reporting: $(diff "$work/reference.txt" "$report" | grep -m1 '^>' | cut -c3-)"
    elif [ -n "$named" ]; then
        outcome="played on, named: $named"
    else
        outcome="FAILED: went another way without naming the file"
    fi
    case "$outcome" in FAILED*) failures=$((failures + 1)) ;; esac
    echo "$name $damage: $outcome"
done
echo "$runs runs, $failures failed"
[ "$failures" -eq 0 ]
