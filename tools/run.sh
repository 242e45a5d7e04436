#!/usr/bin/env bash
# Installs what is missing, builds the release configuration, builds the sample data from data/
# into exports/ and runs zarnith headless on it, playing the input script
# ZARNITH_HOST_INPUT_SCRIPT (data/runs/race_and_time_trial.input unless set): through the
# start-up screens and the start page into the menus' quick race, whose fly-by it skips; the race
# then runs; once it is over the script goes through the result pages back to the menus. There it
# sets up a time trial through the free-play set-up and drives the player's car round one lap;
# each race ends with its statistics committed to the save data and its leaderboard writes
# uploaded, and the player's driver-score rank and score read back. From the time trial's summary
# the script goes back to the menus and quits. The headless main window closes after
# ZARNITH_HOST_QUIT_AFTER_FRAMES frames in any case (12900, 215 seconds of game time, unless set),
# as a safety limit; the script ends with the game's exit code.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISOLT_TESTS=OFF
cmake --build build/release --target zarnith make_stub_content make_level_package make_package make_car_pack make_sounds

bash tools/build_exports.sh build/release/tools exports

# The player's profile file lives in the user data folder: build/userdata unless XDG_DATA_HOME
# names another, so that a run leaves the user's own folder alone. The input script plays a new
# player (its first time trial shows the mode's tutorial), so each run starts that folder empty;
# a folder named by XDG_DATA_HOME is kept.
if [ -z "${XDG_DATA_HOME:-}" ]; then
  export XDG_DATA_HOME="$PWD/build/userdata"
  rm -rf "$XDG_DATA_HOME"
fi
mkdir -p "$XDG_DATA_HOME"

# The single-instance lock lives in the runtime folder: build/runtime unless XDG_RUNTIME_DIR
# names another, so that runs of other checkouts do not take this run for a second instance.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$PWD/build/runtime}"
mkdir -p "$XDG_RUNTIME_DIR"

export ZARNITH_HOST_INPUT_SCRIPT="${ZARNITH_HOST_INPUT_SCRIPT:-$PWD/data/runs/race_and_time_trial.input}"
export ZARNITH_HOST_QUIT_AFTER_FRAMES="${ZARNITH_HOST_QUIT_AFTER_FRAMES:-12900}"
# Each frame is one 60 Hz tick of game time unless set otherwise: nothing paces the headless
# frames, and unpaced frames can end before the game's first tick, so the run repeats exactly.
export ZARNITH_HOST_STEPPED_CLOCK="${ZARNITH_HOST_STEPPED_CLOCK:-1}"
status=0
build/release/app/zarnith "$@" || status=$?
echo "zarnith exited with code $status"
exit "$status"
