#!/usr/bin/env bash
# Installs every Debian package the build needs. Idempotent: installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  zlib1g-dev libexpat1-dev libfreetype-dev liblz4-dev libjemalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
