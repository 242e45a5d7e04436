#!/usr/bin/env bash
# Lists how often the game's scripted plays call the functions of a list: builds the game and its
# data tools with clang's source-based coverage in build/cov, plays every run that CI plays (the
# run_* tests), the main job of tools/run.sh, tools/lan_race.sh and tools/lobby_race.sh, and
# prints a line per listed function: its calls in all plays, its calls in the two multi-process
# scripts alone (the network races), its name and file, on standard output (what the build and
# the plays print goes to standard error). Not played in CI (about 15 minutes).
#
#     tools/coverage_listing.sh <list file> [--list-only]
#
# --list-only lists again from the counters of the last plays, without building or playing.
# The list file names one function a line (blank lines and "#" comments aside):
#
#     FILE NAME                 the calls of function NAME defined in FILE, NAME qualified and
#                               without parameters (UiControlManager::FinishCarSelect,
#                               Route<RaceOver>); overloads add up
#     FILE NAME line:TEXT       the calls of the first function of FILE that starts on or after
#                               the first line holding TEXT (a lambda, such as a Lua method's, or
#                               every instance of a template); NAME only labels it
#     FILE NAME report:TEXT     the run-report lines holding TEXT, for what the coverage does not
#                               see (a Lua page function), in the reports that the plays keep
#
# A name that no function of the file has lists "(not found)". The counters live in a file per
# process that the process maps as it runs (continuous mode), so that the processes that the
# race scripts end with a signal still count. The race scripts run on the loopback network
# RACE_NET (127.0.8 unless set), apart from races of the release build on the same machine.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: tools/coverage_listing.sh <list file> [--list-only]" >&2; exit 2; }
list=$(realpath "$1")
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/cov
profiles=$build/profiles
reports=$build/reports

play() {
  bash tools/setup.sh clang llvm jq
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  # Relative source paths in the coverage mapping, so that a clone at another path hits the
  # compiler cache; line tables only, as in the optimised test build.
  local coverage="-fprofile-instr-generate -fcoverage-mapping -fcoverage-compilation-dir=. -mllvm -runtime-counter-relocation"
  cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISOLT_UNITY=ON "-DCMAKE_CXX_FLAGS=$coverage" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate
  cmake --build "$build" --target zarnith make_stub_content make_level_package make_package make_car_pack make_sounds

  rm -rf "$profiles" "$reports" "$build/runs"
  mkdir -p "$profiles" "$reports"
  local status=0
  LLVM_PROFILE_FILE="$profiles/runs/%c%p-%m.profraw" \
    ctest --test-dir "$build" -R '^run_' -j "$(nproc)" --output-on-failure || status=1
  # The main job of tools/run.sh, in a user data folder of its own; only the game writes these
  # counters, which names its module.
  LLVM_PROFILE_FILE="$profiles/game/%c%p-%m.profraw" ZARNITH_RUN_EXPORTS="$build/run_exports" \
    bash tools/play_run.sh "$build" "$reports/main_job" data/runs/race_and_time_trial.input || status=1

  # The race scripts play build/release of their checkout with its exports/: a tree of links
  # gives them the coverage build and the exports of the run_* tests.
  local tree=$build/race_tree
  rm -rf "$tree"
  mkdir -p "$tree/build"
  ln -s "$root/tools" "$root/data" "$tree/"
  ln -s "$build/run_exports" "$tree/exports"
  ln -s "$build" "$tree/build/release"
  local race
  for race in lan_race lobby_race; do
    LLVM_PROFILE_FILE="$profiles/$race/%c%p-%m.profraw" RACE_LOGS="$reports/$race" RACE_NET="${RACE_NET:-127.0.8}" \
      bash "$tree/tools/$race.sh" || status=1
  done
  [ $status -eq 0 ] || echo "coverage_listing.sh: a play failed (above); the listing shows what ran" >&2
}

# The game's counters of the plays in folders $2..., merged into $1.
merge() {
  local merged=$1 module
  shift
  module=$(ls "$profiles/game" | sed -n 's/^[0-9]*-\(.*\)\.profraw$/\1/p' | head -1)
  local files=()
  for folder in "$@"; do
    files+=("$profiles/$folder"/*-"$module".profraw)
  done
  llvm-profdata merge -o "$merged" "${files[@]}"
}

# A table of every function of the game with its calls in the counters of $1: calls, source file
# (below the checkout), first line, first column and name, demangled (a file-local function's
# without the file that prefixes it and without "(anonymous namespace)::").
functions() {
  local table
  table=$(llvm-cov export -format=text -skip-expansions "$build/app/zarnith" -instr-profile "$1" |
    jq -r '.data[0].functions[] | .regions[0] as $r | [.count, .filenames[$r[5]], $r[0], $r[1], .name] | @tsv')
  paste <(cut -f1-4 <<<"$table" | sed 's|\t\(\.\./\)*|\t|') \
    <(cut -f5 <<<"$table" | sed 's/^.*:\([^:]*\)$/\1/' | llvm-cxxfilt | sed 's/(anonymous namespace):://g')
}

# The calls of the list's entries in the function table $1, with the run reports $2... for
# "report:" entries: one count a line.
count() {
  local table=$1
  shift
  local file name how anchor
  while read -r file name how; do
    case "$file" in ''|'#'*) continue ;; esac
    case "$how" in
    report:*)
      cat "$@" 2>/dev/null | grep -cF -- "${how#report:}" || true
      ;;
    line:*)
      anchor=$(grep -nF -- "${how#line:}" "$file" 2>/dev/null | head -1 | cut -d: -f1 || true)
      # Every instance of a template function starts at the same place: they add up.
      awk -F'\t' -v file="$file" -v line="${anchor:-0}" '$2 == file && $3 >= line && line > 0' "$table" |
        sort -t$'\t' -k3,3n -k4,4n |
        awk -F'\t' 'NR == 1 { at = $3 FS $4 } $3 FS $4 == at { n += $1 } END { print NR ? n : "(not found)" }'
      ;;
    *)
      # NAME followed by its parameters, at the start or after a return type, and no ")::" after
      # them (which names a lambda inside it).
      awk -F'\t' -v file="$file" -v name="$name" '
        $2 == file {
          at = index($5, name "(")
          if (at == 0 || (at > 1 && substr($5, at - 1, 1) != " ")) next
          if (index(substr($5, at + length(name)), ")::") > 0) next
          sum += $1; found = 1
        }
        END { print found ? sum : "(not found)" }' "$table"
      ;;
    esac
  done < "$list"
}

[ "${2:-}" = "--list-only" ] || play >&2

merge "$profiles/all.profdata" runs game lan_race lobby_race
merge "$profiles/races.profdata" lan_race lobby_race
functions "$profiles/all.profdata" > "$profiles/all.tsv"
functions "$profiles/races.profdata" > "$profiles/races.tsv"

# The run reports that the plays keep: those of the run_* tests (a test that compares its plays'
# reports keeps them all in actual.txt, the others each play's own), the main job's and the races'.
run_reports=()
while read -r report; do
  [ "$(basename "$report")" = report.txt ] && [ -e "$(dirname "$report")/actual.txt" ] || run_reports+=("$report")
done < <(find "$build/runs" -name '*.txt')
race_reports=("$reports"/lan_race/log* "$reports"/lobby_race/log*)
printf '%8s %8s  %s\n' "calls" "in races" "function and file"
paste <(count "$profiles/all.tsv" "${run_reports[@]}" "$reports/main_job/report.txt" "${race_reports[@]}") \
  <(count "$profiles/races.tsv" "${race_reports[@]}") \
  <(grep -v '^[[:space:]]*\(#\|$\)' "$list" | awk '{ print $2 "  " $1 }') |
  awk -F'\t' '{ printf "%8s %8s  %s\n", $1, $2, $3 }'
