#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running the project need.
# Idempotent: packages already present are left alone; apt-get runs only when something is missing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev   # build and tests
  libmariadb-dev libmariadb3                                       # client library: headers, runtime
  mariadb-server-core mariadb-client-core mariadb-client           # throwaway test server and peers
  tzdata                                                           # the test server's zone with daylight saving
  qt6-base-dev xvfb xdotool imagemagick fonts-dejavu-core xdg-utils  # wizard
  clang libclang-rt-14-dev                                         # fuzz targets
  python3 python3-xlrd python3-dbfread python3-xlwt python3-dbf    # fixture producers and cross-checking readers
  hyperfine                                                        # benchmarks
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
