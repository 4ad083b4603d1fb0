#!/usr/bin/env bash
# Installs what is needed, builds travio and starts it in its working directory
# (default ~/travio, or the directory given as first argument). The delivered
# database is copied there only when the directory holds none yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
workdir=${1:-$HOME/travio}

bash "$root/scripts/install-deps.sh"
BUILD_DIR="$root/build-release" bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release \
  -DTRAVIO_BUILD_TESTS=OFF -DTRAVIO_BUILD_BENCH=OFF
bin="$root/build-release/bin"

mkdir -p "$workdir"
[ -e "$workdir/travio.mdb" ] || cp "$bin/travio.mdb" "$workdir/travio.mdb"
[ ! -e "$bin/travio-cf.dat" ] || cp -f "$bin/travio-cf.dat" "$workdir/travio-cf.dat"
cd "$workdir"
exec "$bin/travio"
