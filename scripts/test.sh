#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests against a throwaway MariaDB server
# that lives under the build folder and is stopped by its PID at the end, also when tests fail. A test
# that needs the server fails without it (KV_REQUIRE_SERVER=1) instead of skipping.
#   env: BUILD_DIR (default build, build-sanitize with KV_SANITIZE), KV_TEST_PORT (default 3307),
#        JOBS (default: all cores), FUZZ_SECONDS per fuzz target (default 20),
#        KV_SANITIZE=1 builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
#        the tests on that build (the fuzz targets, sanitized anyway, are left out then)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sanitize=${KV_SANITIZE:-0}
if [ "$sanitize" = 1 ]; then build=${BUILD_DIR:-build-sanitize}; else build=${BUILD_DIR:-build}; fi
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE="$([ "$sanitize" = 1 ] && echo ON || echo OFF)"
cmake --build "$build" -j "$jobs"

server_dir=$root/$build/test-server
bash scripts/test-server.sh start "$server_dir" "${KV_TEST_PORT:-3307}"
trap 'bash scripts/test-server.sh stop "$server_dir"' EXIT
eval "$(bash scripts/test-server.sh env "$server_dir")"
export KV_REQUIRE_SERVER=1

export QT_QPA_PLATFORM=offscreen
if [ "$sanitize" = 1 ]; then
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
else
  BUILD_DIR="$build" JOBS="$jobs" bash scripts/fuzz.sh
fi
ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
