#!/usr/bin/env bash
# A throwaway three-node MariaDB Galera cluster on this machine, for measuring kelvadoc against a
# cluster by hand (nothing in CI uses it). Every node listens on 127.0.0.1 only: SQL on ports
# 3341-3343, group communication on 4571-4573, incremental state transfer on 4581-4583. Data, sockets
# and pid files live under DIR/nodeN. Each start installs a fresh data directory for node 1, which
# founds the cluster; nodes 2 and 3 start empty and receive its data by rsync (state transfers on
# 4591-4593). The nodes run as the system user mysql, as a packaged server does (the rsync daemon of a
# state transfer refuses to write as root). Usage:
#   bench/galera_cluster.sh start DIR      create the nodes, bootstrap node 1, join 2 and 3, wait for 3
#   bench/galera_cluster.sh stop DIR       stop the nodes by their PIDs (3, 2, then 1)
#   bench/galera_cluster.sh env DIR [N]    print the KV_TEST_* variables of node N (default 1)
# Needs the Debian packages galera-4, rsync and mariadb-server (its state transfer scripts). The nodes
# carry the settings of scripts/test-server.sh plus what a cluster needs, so a test server started by
# that script is the single server to compare with.
set -euo pipefail

cmd=${1:?usage: galera_cluster.sh start|stop|env DIR [N]}
dir=$(realpath -m "${2:?missing DIR}")
nodes=(1 2 3)
user=kvtest
password=kvtest-pw
provider=/usr/lib/galera/libgalera_smm.so

sql_port() { echo $((3340 + $1)); }
group_port() { echo $((4570 + $1)); }
ist_port() { echo $((4580 + $1)); }
sst_port() { echo $((4590 + $1)); }
cnf() { echo "$dir/node$1/my.cnf"; }

node_pid() {
  local f
  for f in "$dir/node$1/mysqld.pid" "$dir/node$1/launcher.pid"; do
    if [ -s "$f" ] && kill -0 "$(cat "$f")" 2>/dev/null; then cat "$f"; return 0; fi
  done
  return 1
}

stop_node() {
  local pid
  pid=$(node_pid "$1") || return 0
  kill -TERM "$pid"
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  echo "galera-cluster: node $1 ($pid) still running after 60 s, killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

stop() {
  local n
  for n in 3 2 1; do stop_node "$n"; done
}

write_cnf() {
  local n=$1 node=$dir/node$1 members provider_options
  members=$(for m in "${nodes[@]}"; do printf '127.0.0.1:%s,' "$(group_port "$m")"; done)
  # Failure detection is generous: the machine is shared and often busy.
  provider_options="base_host=127.0.0.1;base_port=$(group_port "$n")"
  provider_options+=";gmcast.listen_addr=tcp://127.0.0.1:$(group_port "$n")"
  provider_options+=";ist.recv_addr=127.0.0.1:$(ist_port "$n")"
  provider_options+=";evs.suspect_timeout=PT30S;evs.inactive_timeout=PT60S;evs.install_timeout=PT60S"
  mkdir -p "$node/tmp" "$node/data"
  cat > "$(cnf "$n")" <<CNF
[mysqld]
datadir=$node/data
socket=$node/mysqld.sock
pid-file=$node/mysqld.pid
log-error=$node/error.log
tmpdir=$node/tmp
port=$(sql_port "$n")
bind-address=127.0.0.1
user=mysql
skip-name-resolve
local-infile=1
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
innodb-buffer-pool-size=128M
innodb-log-file-size=48M
innodb-flush-log-at-trx-commit=2
# What a Galera node needs: row events, interleaved auto-increment locks, InnoDB tables.
binlog-format=ROW
innodb-autoinc-lock-mode=2
default-storage-engine=InnoDB
wsrep-on=ON
wsrep-provider=$provider
wsrep-cluster-name=kv_galera
wsrep-cluster-address=gcomm://${members%,}
wsrep-node-name=node$n
wsrep-node-address=127.0.0.1
wsrep-node-incoming-address=127.0.0.1:$(sql_port "$n")
wsrep-sst-method=rsync
wsrep-sst-receive-address=127.0.0.1:$(sst_port "$n")
wsrep-provider-options="$provider_options"
[client]
socket=$node/mysqld.sock
port=$(sql_port "$n")
user=$user
password=$password
[mysql]
local-infile=1
CNF
  chmod 600 "$(cnf "$n")"
  chown -R mysql: "$node"
}

# Node 1's data directory, with the test user; the other nodes get theirs by state transfer.
install_data() { bash "$(dirname "$0")/../scripts/test-server.sh" install "$dir/node1"; }

status_value() {
  mariadb --defaults-file="$(cnf "$1")" --connect-timeout=2 -N -e "SHOW STATUS LIKE '$2'" 2>/dev/null | cut -f2
}

# Starts node N (node 1 founds the cluster) and waits until it has joined and is ready for writes.
start_node() {
  local n=$1 extra=() deadline=$((SECONDS + 120))
  [ "$n" = 1 ] && extra=(--wsrep-new-cluster)
  setsid mariadbd --defaults-file="$(cnf "$n")" "${extra[@]}" < /dev/null > "$dir/node$n/mariadbd.out" 2>&1 &
  echo $! > "$dir/node$n/launcher.pid"
  while [ $SECONDS -lt $deadline ]; do
    if [ "$(status_value "$n" wsrep_ready)" = ON ]; then return 0; fi
    node_pid "$n" > /dev/null || break
    sleep 0.5
  done
  echo "galera-cluster: node $n did not become ready" >&2; tail -20 "$dir/node$n/error.log" >&2
  return 1
}

start() {
  local n port
  stop
  for n in "${nodes[@]}"; do
    for port in "$(sql_port "$n")" "$(group_port "$n")" "$(ist_port "$n")" "$(sst_port "$n")"; do
      if ss -ltn 2>/dev/null | grep -q ":$port "; then
        echo "galera-cluster: port $port is taken by another process" >&2; return 1
      fi
    done
  done
  rm -rf "$dir"
  for n in "${nodes[@]}"; do write_cnf "$n"; done
  install_data
  for n in "${nodes[@]}"; do start_node "$n" || { stop; return 1; }; done
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    if [ "$(status_value 1 wsrep_cluster_size)" = ${#nodes[@]} ]; then
      echo "galera-cluster: ${#nodes[@]} nodes ready on 127.0.0.1 ports $(sql_port 1)-$(sql_port ${#nodes[@]})"
      return 0
    fi
    sleep 0.5
  done
  echo "galera-cluster: the cluster did not reach ${#nodes[@]} nodes" >&2; stop; return 1
}

print_env() {
  local n=${1:-1}
  cat <<ENV
export KV_TEST_HOST=127.0.0.1
export KV_TEST_PORT=$(sql_port "$n")
export KV_TEST_SOCKET=$dir/node$n/mysqld.sock
export KV_TEST_USER=$user
export KV_TEST_PASSWORD=$password
export KV_TEST_CNF=$(cnf "$n")
ENV
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  env) print_env "${3:-}" ;;
  *) echo "usage: galera_cluster.sh start|stop|env DIR [N]" >&2; exit 2 ;;
esac
