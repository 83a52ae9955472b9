#!/usr/bin/env bash
# The main job: installs what is missing, builds kelvadoc, starts a throwaway MariaDB server, creates
# the demo database (utf8mb4), runs the example template (a delimited, a fixed-width, a DBF and an MS
# Excel file, with accented Latin, Greek, Cyrillic, CJK and emoji) through kelvadoc and shows the rows
# it loaded. The server is stopped by its PID at the end,
# also when a step fails.
# With the argument "wizard" it opens kelvado on the same template instead (an X display is needed),
# ready for Next and Import; the server is stopped when the wizard closes.
#   scripts/demo.sh [wizard]
#   env: BUILD_DIR (default build), KV_DEMO_PORT (default 3309), JOBS (default: all cores)
set -euo pipefail
mode=${1:-console}
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
port=${KV_DEMO_PORT:-3309}
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$jobs" --target kelvadoc
[ "$mode" = wizard ] && cmake --build "$build" -j "$jobs" --target kelvado

demo=$root/$build/demo
server_dir=$demo/server
rm -rf "$demo"
mkdir -p "$demo/home/.zarn/.kelvado"
bash scripts/test-server.sh start "$server_dir" "$port"
trap 'bash scripts/test-server.sh stop "$server_dir"' EXIT
eval "$(bash scripts/test-server.sh env "$server_dir")"
sql() { mariadb --defaults-file="$KV_TEST_CNF" --default-character-set=utf8mb4 "$@"; }

sql -e "CREATE DATABASE kelvado_demo DEFAULT CHARACTER SET utf8mb4"
# The template with this server's address and the examples folder; kelvadoc keeps its temporary
# files under $HOME/.zarn/.kelvado, here a home folder of the demo's own.
sed -e "s|@HOST@|$KV_TEST_HOST|" -e "s|@PORT@|$KV_TEST_PORT|" -e "s|@LOGIN@|$KV_TEST_USER|" \
    -e "s|@PASSWORD@|$KV_TEST_PASSWORD|" -e "s|@EXAMPLES@|$root/examples|" examples/demo.itm > "$demo/demo.itm"
chmod 600 "$demo/demo.itm"

if [ "$mode" = wizard ]; then
  # The files step reads the tables' fields, so they exist before the wizard opens: the template's
  # before-import script (CREATE TABLE IF NOT EXISTS) runs here once, and again in the wizard's run.
  sed -n 's/^line[0-9]*=//p' "$demo/demo.itm" | sql kelvado_demo
  HOME=$demo/home "$build/wizard/kelvado" "$demo/demo.itm"
  exit 0
fi

status=0
HOME=$demo/home "$build/console/kelvadoc" "$demo/demo.itm" || status=$?
echo
echo "kelvadoc exit status: $status"
for table in products stock customers orders; do
  echo
  echo "Rows in kelvado_demo.$table:"
  sql -t -e "SELECT * FROM kelvado_demo.$table"
done
exit "$status"
