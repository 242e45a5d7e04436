#!/usr/bin/env bash
# Builds the sample data of data/ into an exports folder with the project's own data tools:
# build_exports.sh <folder of the built tools> <exports folder>
# The stub content, the sample level (also under each name of data/levels/aliases.txt), the car
# pack, the synthesised sounds and every package of data/packages/ and data/ui/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=$1 exports=$2
mkdir -p "$exports"

"$tools/make_stub_content" data/stub_content.txt "$exports/stub.exp"
"$tools/make_level_package" data/levels/track01/track01.txt "$exports/track01_pc.exp"
while read -r name level; do
    case "$name" in ''|'#'*) continue ;; esac
    cp "$exports/${level}_pc.exp" "$exports/${name,,}_pc.exp"
done < data/levels/aliases.txt
"$tools/make_car_pack" data/cars/car_data_pc_alltime.txt "$exports/car_data_pc_alltime_pc.exp"
"$tools/make_sounds" data/sound/sounds.txt "$exports"
for source in data/packages/*.txt data/ui/*/*.txt; do
    "$tools/make_package" "$source" "$exports/$(basename "$source" .txt)_pc.exp"
done
