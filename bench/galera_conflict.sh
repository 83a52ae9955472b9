#!/usr/bin/env bash
# Two nodes write the same rows at once, by hand (not in CI): kelvadoc rewrites every row of a table
# through node 1 of bench/galera_cluster.sh, while a second client updates random rows of the same
# table through node 2, each on its own. Row by row (KIND rows) kelvadoc updates by key and commits
# every COMMIT rows; in bulk (KIND bulk) it loads the file with REPLACE, one transaction. A row that
# node 2 changes while kelvadoc's open transaction holds it makes the cluster abort kelvadoc's
# transaction (a certification conflict, which the client sees as a deadlock, error 1213).
# Prints kelvadoc's standard output, standard error and exit status, what node 2's client met, and
# what the table holds on each node afterwards.
#   bench/galera_conflict.sh KELVADOC CLUSTER_DIR [KIND] [ROWS] [COMMIT]
#   (defaults: rows, 20000 rows, a commit every 1000)
set -euo pipefail

kelvadoc=$(realpath "${1:?usage: galera_conflict.sh KELVADOC CLUSTER_DIR [KIND] [ROWS] [COMMIT]}")
cluster=${2:?missing CLUSTER_DIR}
kind=${3:-rows}
rows=${4:-20000}
commit=${5:-1000}
case $kind in rows | bulk) ;; *) echo "galera_conflict.sh: KIND is rows or bulk" >&2; exit 2 ;; esac
here=$(dirname "$0")
work=${TMPDIR:-/tmp}/kv_galera_conflict
rm -rf "$work"
mkdir -p "$work/home/.zarn/.kelvado"

node_cnf() { (eval "$(bash "$here/galera_cluster.sh" env "$cluster" "$1")"; echo "$KV_TEST_CNF"); }
sql() { mariadb --defaults-file="$(node_cnf "$1")" -N -e "$2"; }

# The table holds every row before the run; kelvadoc writes "imported ID" into name and ID into amount,
# node 2 adds a million to amount, so each row shows who changed it.
sql 1 "DROP DATABASE IF EXISTS kv_conflict; CREATE DATABASE kv_conflict;
       CREATE TABLE kv_conflict.t (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2)) ENGINE=InnoDB;
       USE kv_conflict; INSERT INTO t SELECT seq, 'before', 0 FROM seq_0_to_$((rows - 1))"
awk -v n="$rows" 'BEGIN { for (i = 0; i < n; i++) printf "%d,imported %d,%d\n", i, i, i }' > "$work/rows.csv"
cat > "$work/conflict.itm" <<ITM
[CONNECTION]
Host=127.0.0.1
Port=$(sed -n 's/^port=//p' "$(node_cnf 1)" | head -1)
Login=kvtest
Password=kvtest-pw
[FILE_00]
Database=kv_conflict
Table=t
FileName=$work/rows.csv
ImportType=3
[FILE_00_MAP]
id=1
name=2
amount=3
ITM
if [ "$kind" = bulk ]; then
  printf '[FILE_00_IMPORT_OPTIONS]\nImportKind=1\nDuplicateSolution=1\n' >> "$work/conflict.itm"
else
  printf '[FILE_00_IMPORT_OPTIONS]\nImportKind=0\nImportMode=2\nCommitRecCount=%s\nCommitAfterDone=1\n' "$commit" \
    >> "$work/conflict.itm"
  printf '[FILE_00_KEY_COLUMNS]\nItem_0=id\n' >> "$work/conflict.itm"
fi

# Node 2's client: one autocommitted update of a random row every few milliseconds, going on after
# its own failures (--force), until it is stopped.
awk -v n="$rows" 'BEGIN { srand(29); for (i = 0; i < 100000; i++)
  printf "UPDATE kv_conflict.t SET amount = amount + 1000000 WHERE id = %d;\nDO SLEEP(0.005);\n", int(rand() * n) }' \
  > "$work/node2.sql"
mariadb --defaults-file="$(node_cnf 2)" --force < "$work/node2.sql" > "$work/node2.out" 2> "$work/node2.err" &
writer=$!

status=0
HOME=$work/home "$kelvadoc" "$work/conflict.itm" > "$work/kelvadoc.out" 2> "$work/kelvadoc.err" || status=$?
kill "$writer" 2>/dev/null || true
wait "$writer" 2>/dev/null || true

echo "== kelvadoc standard output"; cat "$work/kelvadoc.out"
echo "== kelvadoc standard error"; cat "$work/kelvadoc.err"
echo "== kelvadoc exit status: $status"
echo "== node 2's client: $(grep -c '^ERROR' "$work/node2.err" || true) failed updates"
grep -m1 '^ERROR' "$work/node2.err" || true
echo "== stored (imported: rows holding kelvadoc's name; node 2: rows holding node 2's change)"
for n in 1 2 3; do
  printf 'node %s: %s\n' "$n" "$(sql "$n" "SET SESSION wsrep_sync_wait = 1;
    SELECT CONCAT('imported ', SUM(name LIKE 'imported %'), ', before ', SUM(name = 'before'),
                  ', node 2 ', SUM(amount >= 1000000), ', checksum ') FROM kv_conflict.t" | tr -d '\n')$(
    sql "$n" "CHECKSUM TABLE kv_conflict.t" | cut -f2)"
done
sql 1 "DROP DATABASE kv_conflict"
rm -rf "$work"
