#!/usr/bin/env bash
# What a Galera cluster costs kelvadoc beside a single server, measured by hand (not in CI): the same
# templates run against node 1 of bench/galera_cluster.sh and against a server of
# scripts/test-server.sh (same settings but the cluster's), in interleaved pairs (the order swapped
# every pair), each into emptied tables; medians and the median of the pairs' ratios are printed.
# One bulk file (one writeset) and one row-by-row file (a commit every COMMIT rows, by default 100 as
# in a template that does not say). After
# every cluster run all three nodes must hold the same table as the single server (CHECKSUM TABLE),
# and node 3 must see the whole load at once when it asks with wsrep_sync_wait.
#   bench/galera_cost.sh KELVADOC CLUSTER_DIR SERVER_DIR [BULK_ROWS] [ROWS] [PAIRS] [COMMIT]
#   (defaults 200000 bulk rows, 50000 row-by-row rows, 5 pairs, 100; both servers already started)
set -euo pipefail

usage="usage: galera_cost.sh KELVADOC CLUSTER_DIR SERVER_DIR [BULK_ROWS] [ROWS] [PAIRS] [COMMIT]"
kelvadoc=$(realpath "${1:?$usage}")
cluster=${2:?missing CLUSTER_DIR}
server=${3:?missing SERVER_DIR}
bulk_rows=${4:-200000}
row_rows=${5:-50000}
pairs=${6:-5}
commit=${7:-100}
here=$(dirname "$0")
work=${TMPDIR:-/tmp}/kv_galera_cost
rm -rf "$work"
mkdir -p "$work/home/.zarn/.kelvado"

# Client options of each side: node 1..3 of the cluster and the single server.
cluster_cnf() { (eval "$(bash "$here/galera_cluster.sh" env "$cluster" "$1")"; echo "$KV_TEST_CNF"); }
server_cnf=$(eval "$(bash "$here/../scripts/test-server.sh" env "$server")"; echo "$KV_TEST_CNF")
sql() { mariadb --defaults-file="$1" -N -e "$2"; }

# The rows: ten columns for the bulk file (numbers, dates, texts, one with the delimiter in it), three
# for the row-by-row file.
awk -v n="$bulk_rows" 'BEGIN { for (i = 0; i < n; i++)
  printf "%d,item %d,%d.%02d,2024-%02d-%02d,\"note, %d\",%d,%d.%d,2023-%02d-%02d %02d:%02d:00,C%d,city %d\n",
    i, i % 1000, i % 100000, i % 100, i % 12 + 1, i % 28 + 1, i % 7, -(i % 5000), i % 977, i % 10,
    i % 12 + 1, i % 27 + 1, i % 24, i % 60, i % 31, i % 97 }' > "$work/bulk.csv"
awk -v n="$row_rows" 'BEGIN { for (i = 0; i < n; i++)
  printf "%d,item %d,%d.%02d\n", i, i % 1000, i % 100000, i % 100 }' > "$work/rows.csv"

tables="CREATE TABLE bulk_t (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), day DATE,
  note VARCHAR(40), qty INT, price DOUBLE, stamp DATETIME, code VARCHAR(10), city VARCHAR(20)) ENGINE=InnoDB;
  CREATE TABLE rows_t (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2)) ENGINE=InnoDB;"

# template SIDE KIND: a template of the side ("single" or "cluster") for "bulk" or "rows".
write_template() {
  local side=$1 kind=$2 cnf port
  cnf=$([ "$side" = single ] && echo "$server_cnf" || cluster_cnf 1)
  port=$(sed -n 's/^port=//p' "$cnf" | head -1)
  {
    printf '[CONNECTION]\nHost=127.0.0.1\nPort=%s\nLogin=kvtest\nPassword=kvtest-pw\n' "$port"
    printf '[FILE_00]\nDatabase=kv_galera\nTable=%s_t\nFileName=%s/%s.csv\nImportType=3\n' "$kind" "$work" "$kind"
    if [ "$kind" = bulk ]; then
      printf '[FILE_00_MAP]\nid=1\nname=2\namount=3\nday=4\nnote=5\nqty=6\nprice=7\nstamp=8\ncode=9\ncity=10\n'
      printf '[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n'
    else
      printf '[FILE_00_MAP]\nid=1\nname=2\namount=3\n'
      printf '[FILE_00_IMPORT_OPTIONS]\nImportKind=0\nImportMode=0\nCommitRecCount=%s\nCommitAfterDone=1\n' "$commit"
    fi
  } > "$work/$kind-$side.itm"
}

for side in single cluster; do
  cnf=$([ "$side" = single ] && echo "$server_cnf" || cluster_cnf 1)
  sql "$cnf" "DROP DATABASE IF EXISTS kv_galera; CREATE DATABASE kv_galera DEFAULT CHARACTER SET utf8mb4;
              USE kv_galera; $tables"
  for kind in bulk rows; do write_template "$side" "$kind"; done
done

checksum() { sql "$1" "CHECKSUM TABLE kv_galera.$2" | cut -f2; }

# run SIDE KIND: empties the table, runs kelvadoc, prints its seconds; checks what the side stored.
run() {
  local side=$1 kind=$2 cnf start end rows
  cnf=$([ "$side" = single ] && echo "$server_cnf" || cluster_cnf 1)
  rows=$([ "$kind" = bulk ] && echo "$bulk_rows" || echo "$row_rows")
  sql "$cnf" "TRUNCATE kv_galera.${kind}_t"
  start=$(date +%s.%N)
  HOME=$work/home "$kelvadoc" "$work/$kind-$side.itm" > "$work/$kind-$side.out" 2>&1 \
    || { echo "kelvadoc failed on $side $kind:" >&2; cat "$work/$kind-$side.out" >&2; exit 1; }
  end=$(date +%s.%N)
  if [ "$side" = cluster ]; then
    local seen
    seen=$(sql "$(cluster_cnf 3)" "SET SESSION wsrep_sync_wait = 1; SELECT COUNT(*) FROM kv_galera.${kind}_t")
    [ "$seen" = "$rows" ] || { echo "node 3 saw $seen of $rows $kind rows with wsrep_sync_wait" >&2; exit 1; }
    local reference n
    reference=$(checksum "$server_cnf" "${kind}_t")
    for n in 1 2 3; do
      [ "$(checksum "$(cluster_cnf "$n")" "${kind}_t")" = "$reference" ] \
        || { echo "node $n's ${kind}_t differs from the single server's" >&2; exit 1; }
    done
  else
    [ "$(sql "$cnf" "SELECT COUNT(*) FROM kv_galera.${kind}_t")" = "$rows" ] \
      || { echo "the single server does not hold $rows $kind rows" >&2; exit 1; }
  fi
  echo "$end - $start" | bc
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "load before         $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in bulk rows; do
  : > "$work/$kind.times"
  for pair in $(seq "$pairs"); do
    # The single server runs first in odd pairs, the cluster first in even ones.
    if [ $((pair % 2)) = 1 ]; then
      single=$(run single "$kind"); cluster_time=$(run cluster "$kind")
    else
      cluster_time=$(run cluster "$kind"); single=$(run single "$kind")
    fi
    echo "$single $cluster_time $(echo "$cluster_time / $single" | bc -l)" >> "$work/$kind.times"
  done
  rows=$([ "$kind" = bulk ] && echo "$bulk_rows" || echo "$row_rows")
  s=$(cut -d' ' -f1 "$work/$kind.times" | median)
  c=$(cut -d' ' -f2 "$work/$kind.times" | median)
  r=$(cut -d' ' -f3 "$work/$kind.times" | median)
  printf '%-4s %7d rows    single %.2f s (%.0f rows/s), cluster %.2f s (%.0f rows/s), ratio %.2f' "$kind" "$rows" \
    "$s" "$(echo "$rows / $s" | bc -l)" "$c" "$(echo "$rows / $c" | bc -l)" "$r"
  printf ' (median of %d pairs:%s)\n' "$pairs" \
    "$(cut -d' ' -f3 "$work/$kind.times" | sort -g | xargs printf ' %.2f')"
done
echo "load after          $(cut -d' ' -f1-3 /proc/loadavg)"
for side in single cluster; do
  sql "$([ "$side" = single ] && echo "$server_cnf" || cluster_cnf 1)" "DROP DATABASE kv_galera"
done
rm -rf "$work"
