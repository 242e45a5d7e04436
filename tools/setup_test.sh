#!/usr/bin/env bash
# Runs tools/setup.sh in a scratch copy of the repository with apt, dpkg, sudo and id replaced
# by stubs, so nothing on the machine changes: the Lua sources must arrive when a deb-src entry
# is configured but its index was never fetched (a set-up interrupted before apt-get update).
set -euo pipefail

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/repo/tools" "$scratch/bin" "$scratch/tar/lua-5.1.5/src"
cp "$(dirname "$0")/setup.sh" "$scratch/repo/tools/setup.sh"
touch "$scratch/tar/lua-5.1.5/src/lua.h"
tar -czf "$scratch/lua5.1_5.1.5.orig.tar.gz" -C "$scratch/tar" lua-5.1.5

stub() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}
stub id 'echo 1000'
stub dpkg-query 'printf "install ok installed"'
# Privileged commands only reach the stubbed apt-get; anything else (writing apt sources) is logged.
stub sudo "if [ \"\$1\" = apt-get ]; then exec \"\$@\"; fi; echo \"\$*\" >> '$scratch/sudo.log'; cat > /dev/null"
stub apt-cache "[ \"\$1\" = showsrc ] && [ -f '$scratch/updated' ] && echo 'Package: lua5.1'; exit 0"
stub apt-get "case \"\$1\" in
  update) touch '$scratch/updated' ;;
  source) [ -f '$scratch/updated' ] || { echo 'Unable to find a source package for lua5.1' >&2; exit 100; }
          cp '$scratch/lua5.1_5.1.5.orig.tar.gz' . ;;
esac"

PATH="$scratch/bin:$PATH" bash "$scratch/repo/tools/setup.sh" > "$scratch/out.log" 2>&1 || {
  cat "$scratch/out.log"
  echo "setup_test: FAILED: the set-up did not finish" >&2
  exit 1
}
[ -f "$scratch/repo/.deps/lua5.1/src/lua.h" ] || { echo "setup_test: FAILED: no Lua sources" >&2; exit 1; }
PATH="$scratch/bin:$PATH" bash "$scratch/repo/tools/setup.sh" > "$scratch/out.log" 2>&1
echo "setup_test: passed"
