#!/usr/bin/env bash
# Installs every Debian package the build needs, and any further packages named as arguments,
# and fetches the Lua 5.1 sources that CMake builds with float numbers. Idempotent: does only
# what is missing, and runs apt-get update at most once.
#
#   bash tools/setup.sh [package...]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
lua_dir="$root/.deps/lua5.1"
lua_downloads="$root/.deps/downloads"
deb_src_file=/etc/apt/sources.list.d/brisolt-deb-src

packages=(
  cmake ninja-build g++ ccache pkg-config
  zlib1g-dev libexpat1-dev libfreetype-dev liblz4-dev libjemalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libenet-dev libsndfile1-dev
  fonts-dejavu-core
  "$@"
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

has_deb_src() {
  grep -qs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -qsi '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

# Source entries for the Debian archives the machine already uses: same URIs, suites and
# components, as deb-src.
add_deb_src() {
  local sources_list="" sources_stanzas=""
  if [ -f /etc/apt/sources.list ]; then
    sources_list="$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list | grep '/debian' || true)"
  fi
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sources_stanzas+="$(awk -v RS= '
      {
        n = split($0, line, "\n"); debian = 0; binary = 0
        for (i = 1; i <= n; i++) {
          if (tolower(line[i]) ~ /^types:/ && (" " line[i] " ") ~ /[ \t]deb[ \t]/) binary = 1
          if (tolower(line[i]) ~ /^uris:/ && line[i] ~ /\/debian/) debian = 1
        }
        if (!binary || !debian) next
        for (i = 1; i <= n; i++) print (tolower(line[i]) ~ /^types:/ ? "Types: deb-src" : line[i])
        print ""
      }' "$file")"$'\n\n'
  done
  if [ -n "$sources_list" ]; then
    printf '%s\n' "$sources_list" | "${sudo_cmd[@]}" tee "$deb_src_file.list" >/dev/null
  fi
  if [ -n "${sources_stanzas//[$'\n']/}" ]; then
    printf '%s' "$sources_stanzas" | "${sudo_cmd[@]}" tee "$deb_src_file.sources" >/dev/null
  fi
  if [ -z "$sources_list" ] && [ -z "${sources_stanzas//[$'\n']/}" ]; then
    echo "setup: no Debian archive found in the apt sources to add a deb-src entry for" >&2
    exit 1
  fi
}

need_lua=0
[ -f "$lua_dir/src/lua.h" ] || need_lua=1

need_update=0
((${#missing[@]})) && need_update=1
if ((need_lua)); then
  if ! has_deb_src; then
    add_deb_src
    need_update=1
  fi
  # apt-cache answers 0 even for a source package it does not know: its output tells.
  [ -n "$(apt-cache showsrc lua5.1 2>/dev/null)" ] || need_update=1
fi

if ((need_update)); then
  "${sudo_cmd[@]}" apt-get update
fi
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# apt checks the downloaded files against the signed archive index.
if ((need_lua)); then
  mkdir -p "$lua_downloads"
  (cd "$lua_downloads" && apt-get source --download-only lua5.1)
  tarball="$(ls "$lua_downloads"/lua5.1_*.orig.tar.gz | sort | tail -n 1)"
  rm -rf "$lua_dir.partial"
  mkdir -p "$lua_dir.partial"
  tar -xzf "$tarball" -C "$lua_dir.partial" --strip-components=1
  rm -rf "$lua_dir"
  mv "$lua_dir.partial" "$lua_dir"
fi
