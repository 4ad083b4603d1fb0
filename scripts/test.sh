#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs
# the whole test suite in parallel, windows offscreen, with a throw-away
# PostgreSQL server for the server logbook; then builds the tests
# once more with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# in their own build folder and runs them again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Date-times are wall-clock values: the suite runs where the clocks change,
# so that the hour they skip in spring and repeat in autumn is tested.
export TZ=Europe/Berlin
export QT_QPA_PLATFORM=offscreen

bash "$root/scripts/install-deps.sh"

# Both runs test the server logbook against a throw-away PostgreSQL server of
# their own, stopped at the end whatever happens.
# shellcheck source=scripts/test-server.sh
source "$root/scripts/test-server.sh"
trap travio_test_server_stop EXIT
trap 'exit 130' INT TERM
travio_test_server_start
BUILD_DIR="$root/build-test" bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRAVIO_WERROR=ON -DTRAVIO_BUILD_TESTS=ON -DTRAVIO_BUILD_BENCH=ON
(cd "$root/build-test" && ctest --output-on-failure --timeout 300 -j"$(nproc)")

# The sanitizer build: tests only, lightly optimised, line tables for the reports.
BUILD_DIR="$root/build-sanitize" bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DTRAVIO_SANITIZE=ON -DTRAVIO_BUILD_TESTS=ON \
  -DTRAVIO_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-sanitize" && ctest --output-on-failure --timeout 900 -j"$(nproc)")
