#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs
# the whole test suite in parallel, windows offscreen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"
BUILD_DIR="$root/build-test" bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRAVIO_WERROR=ON -DTRAVIO_BUILD_TESTS=ON -DTRAVIO_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen
cd "$root/build-test"
ctest --output-on-failure --timeout 300 -j"$(nproc)"
