#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests against a throwaway MariaDB server
# that lives under the build folder and is stopped by its PID at the end, also when tests fail.
#   env: BUILD_DIR (default build), KV_TEST_PORT (default 3307), JOBS (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"

server_dir=$root/$build/test-server
bash scripts/test-server.sh start "$server_dir" "${KV_TEST_PORT:-3307}"
trap 'bash scripts/test-server.sh stop "$server_dir"' EXIT
eval "$(bash scripts/test-server.sh env "$server_dir")"

export QT_QPA_PLATFORM=offscreen
BUILD_DIR="$build" bash scripts/fuzz.sh
ctest --test-dir "$build" -j "$jobs" --output-on-failure
