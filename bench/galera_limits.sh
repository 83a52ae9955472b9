#!/usr/bin/env bash
# A load larger than the cluster's writeset limits, by hand (not in CI): node 1 of
# bench/galera_cluster.sh gets wsrep_max_ws_rows = LIMIT for a while (the setting is global), and
# kelvadoc loads ROWS rows through it twice: in bulk (one writeset) and row by row with one commit at
# the end (one writeset too). Prints kelvadoc's standard output, standard error and exit status, and
# the rows that node 2 then holds; the limit is put back to none at the end.
#   bench/galera_limits.sh KELVADOC CLUSTER_DIR [ROWS] [LIMIT]   (defaults 5000 rows, limit 1000)
set -euo pipefail

kelvadoc=$(realpath "${1:?usage: galera_limits.sh KELVADOC CLUSTER_DIR [ROWS] [LIMIT]}")
cluster=${2:?missing CLUSTER_DIR}
rows=${3:-5000}
limit=${4:-1000}
here=$(dirname "$0")
work=${TMPDIR:-/tmp}/kv_galera_limits
rm -rf "$work"
mkdir -p "$work/home/.zarn/.kelvado"

node_cnf() { (eval "$(bash "$here/galera_cluster.sh" env "$cluster" "$1")"; echo "$KV_TEST_CNF"); }
sql() { mariadb --defaults-file="$(node_cnf "$1")" -N -e "$2"; }

awk -v n="$rows" 'BEGIN { for (i = 0; i < n; i++) printf "%d,item %d,%d.%02d\n", i, i % 1000, i % 100000, i % 100 }' \
  > "$work/rows.csv"
sql 1 "DROP DATABASE IF EXISTS kv_limits; CREATE DATABASE kv_limits;
       CREATE TABLE kv_limits.t (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2)) ENGINE=InnoDB;
       SET GLOBAL wsrep_max_ws_rows = $limit"
trap 'sql 1 "SET GLOBAL wsrep_max_ws_rows = 0; DROP DATABASE IF EXISTS kv_limits"; rm -rf "$work"' EXIT

for kind in bulk rows; do
  {
    printf '[CONNECTION]\nHost=127.0.0.1\nPort=%s\nLogin=kvtest\nPassword=kvtest-pw\n' \
      "$(sed -n 's/^port=//p' "$(node_cnf 1)" | head -1)"
    printf '[FILE_00]\nDatabase=kv_limits\nTable=t\nFileName=%s/rows.csv\nImportType=3\n' "$work"
    printf '[FILE_00_MAP]\nid=1\nname=2\namount=3\n[FILE_00_IMPORT_OPTIONS]\n'
    if [ "$kind" = bulk ]; then printf 'ImportKind=1\n'
    else printf 'ImportKind=0\nCommitRecCount=0\nCommitAfterDone=1\n'; fi
  } > "$work/$kind.itm"
  sql 1 "TRUNCATE kv_limits.t"
  status=0
  HOME=$work/home "$kelvadoc" "$work/$kind.itm" > "$work/$kind.out" 2> "$work/$kind.err" || status=$?
  echo "== $kind: $rows rows, wsrep_max_ws_rows = $limit"
  echo "-- standard output"; cat "$work/$kind.out"
  echo "-- standard error"; cat "$work/$kind.err"
  stored=$(sql 2 "SET SESSION wsrep_sync_wait = 1; SELECT COUNT(*) FROM kv_limits.t")
  echo "-- exit status $status; node 2 holds $stored rows"
done
