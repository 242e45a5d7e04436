#!/usr/bin/env bash
# Checks that the engine depends one way, lowest first: core, platform, render, scene, then
# physics, effects, sound and net (side by side: none uses another), then online (its lobbies
# drive the network API), then world; the
# game and the programs stand above. A folder's code includes headers of its own folder and of
# the folders below it only, and its libraries (named after the folder: `render_queue` lives in
# engine/render) link only libraries of their own folder and of those below, without a cycle.
# Prints every breach and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([core]=0 [platform]=1 [render]=2 [scene]=3 [physics]=4 [effects]=4 [sound]=4
                 [net]=4 [online]=5 [world]=6)
failed=0

breach() {
    echo "check_layers: $*" >&2
    failed=1
}

# True when code of folder $1 may use folder $2.
may_use() {
    [ "$1" = "$2" ] || [ "${rank[$2]}" -lt "${rank[$1]}" ]
}

for dir in engine/*/; do
    folder=$(basename "$dir")
    [ -n "${rank[$folder]+set}" ] || { breach "$dir has no place in the order"; continue; }
done

# Includes: engine/<folder>/... of a folder that its own may not use, or anything of the game.
order=$(for folder in "${!rank[@]}"; do printf '%s=%s ' "$folder" "${rank[$folder]}"; done)
while IFS= read -r hit; do
    breach "$hit"
done < <(grep -rnE --include='*.h' --include='*.cpp' '#include "(engine|game|app|tools)/' engine | awk -v order="$order" '
    BEGIN { n = split(order, pair, " "); for (i = 1; i <= n; ++i) { split(pair[i], kv, "="); rank[kv[1]] = kv[2] } }
    {
        split($0, part, "/"); own = part[2]
        text = $0; sub(/^[^"]*"/, "", text); split(text, path, "/")
        if (path[1] != "engine") { print $0 ": the engine includes nothing of the game or the programs"; next }
        used = path[2]
        if (!(used in rank) || (used != own && rank[used] >= rank[own]))
            print $0 ": includes a header above its folder"
    }')

# Libraries: every brisolt_module and target_link_libraries call of engine/, one line per engine
# library that a library names: "library dep" for what the library links, "library dep test" for
# what only its test program links (a test links its library and those below).
# `brisolt_<folder>` is the folder's libraries linked whole for the programs.
edges=$(find engine -name CMakeLists.txt -print0 | xargs -0 cat | sed 's/#.*//' | awk '
    /^[[:space:]]*(brisolt_module|target_link_libraries)[[:space:]]*\(/ { call = ""; open = 1 }
    open {
        call = call " " $0
        if (index($0, ")") && !match($0, /\$<[^>]*$/)) {
            open = 0
            gsub(/\$<LINK_LIBRARY:WHOLE_ARCHIVE,/, " ", call)
            gsub(/[()">]/, " ", call)
            n = split(call, word, /[[:space:]]+/)
            target = ""; test = ""
            for (i = 1; i <= n; ++i) {
                if (word[i] == "" || word[i] == "brisolt_module" || word[i] == "target_link_libraries") continue
                if (target == "") {
                    target = word[i]
                    if (sub(/_tests$/, "", target)) test = " test"
                    continue
                }
                if (word[i] == "TEST_DEPS") { test = " test"; continue }
                if (word[i] ~ /^(core|platform|render|scene|physics|effects|sound|online|net|world)_[a-z0-9_]+$/)
                    print target " " word[i] test
            }
        }
    }')
while read -r library dep _; do
    [ -n "$library" ] || continue
    own=${library#brisolt_}
    own=${own%%_*}
    used=${dep%%_*}
    if [ -z "${rank[$own]+set}" ]; then
        breach "library $library is not named after its engine folder"
    elif ! may_use "$own" "$used"; then
        breach "library $library links $dep, which stands above it"
    fi
done <<<"$edges"
if ! cycle=$(awk 'NF == 2' <<<"$edges" | tsort 2>&1 >/dev/null) || [ -n "$cycle" ]; then
    breach "the library graph has a cycle: $cycle"
fi

exit "$failed"
