#!/usr/bin/env bash
# A throwaway MariaDB server for tests and the demo: datadir, socket and pid file under DIR, listening
# on 127.0.0.1:PORT only, never a system service. Usage:
#   scripts/test-server.sh start DIR [PORT]   create a fresh server and wait until it answers
#   scripts/test-server.sh stop DIR           stop it by its PID and wait until it has gone
#   scripts/test-server.sh env DIR            print the KV_TEST_* variables to export
#   scripts/test-server.sh install DIR        only a fresh data directory for DIR/my.cnf, with the test user
# The test user KV_TEST_USER/KV_TEST_PASSWORD has all privileges, over the socket and over TCP. Like
# Debian's packaged server it creates databases in utf8mb4 by default. It knows the time zone
# Europe/Berlin (with daylight saving), which tests set for their sessions.
set -euo pipefail

cmd=${1:?usage: test-server.sh start|stop|env DIR [PORT]}
dir=$(realpath -m "${2:?missing DIR}")
cnf=$dir/my.cnf
user=kvtest
password=kvtest-pw

server_pid() {
  local f
  for f in "$dir/mysqld.pid" "$dir/launcher.pid"; do
    if [ -s "$f" ] && kill -0 "$(cat "$f")" 2>/dev/null; then cat "$f"; return 0; fi
  done
  return 1
}

stop() {
  local pid
  pid=$(server_pid) || return 0
  kill -TERM "$pid"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  echo "test-server: $pid still running after 30 s, killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

# A fresh data directory for DIR/my.cnf, with the test user; root only over the socket.
install_data() {
  cat > "$dir/init.sql" <<SQL
FLUSH PRIVILEGES;
DELETE FROM mysql.global_priv WHERE User='root' AND Host<>'localhost';
FLUSH PRIVILEGES;
CREATE USER '$user'@'localhost' IDENTIFIED BY '$password';
CREATE USER '$user'@'%' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$user'@'%' WITH GRANT OPTION;
SQL
  mariadb-install-db --defaults-file="$cnf" --auth-root-authentication-method=socket \
      --skip-test-db --extra-file="$dir/init.sql" > "$dir/install-db.log" 2>&1 \
    || { tail -20 "$dir/install-db.log" >&2; return 1; }
}

# The zone's tables from the system's zone file (package tzdata).
load_zone() {
  local zone=Europe/Berlin
  [ -f "/usr/share/zoneinfo/$zone" ] || { echo "test-server: no zone file for $zone (package tzdata)" >&2; return 0; }
  mariadb-tzinfo-to-sql "/usr/share/zoneinfo/$zone" "$zone" 2>/dev/null | mariadb --defaults-file="$cnf" mysql
}

start() {
  local port=${1:-3307}
  stop
  if ss -ltn 2>/dev/null | grep -q "127.0.0.1:$port "; then
    echo "test-server: port $port is taken by another process" >&2; return 1
  fi
  rm -rf "$dir"; mkdir -p "$dir/tmp"
  cat > "$cnf" <<CNF
[mysqld]
datadir=$dir/data
socket=$dir/mysqld.sock
pid-file=$dir/mysqld.pid
log-error=$dir/error.log
tmpdir=$dir/tmp
port=$port
bind-address=127.0.0.1
user=root
skip-name-resolve
local-infile=1
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
innodb-buffer-pool-size=128M
innodb-log-file-size=48M
innodb-flush-log-at-trx-commit=2
[client]
socket=$dir/mysqld.sock
port=$port
user=$user
password=$password
[mysql]
local-infile=1
CNF
  chmod 600 "$cnf"
  install_data
  setsid mariadbd --defaults-file="$cnf" < /dev/null > "$dir/mariadbd.out" 2>&1 &
  echo $! > "$dir/launcher.pid"
  for _ in $(seq 300); do
    if mariadb-admin --defaults-file="$cnf" --connect-timeout=1 ping > /dev/null 2>&1; then
      load_zone
      echo "test-server: ready on 127.0.0.1:$port and $dir/mysqld.sock"
      return 0
    fi
    sleep 0.1
  done
  echo "test-server: no answer after 30 s" >&2; tail -20 "$dir/error.log" >&2; stop; return 1
}

print_env() {
  local port
  port=$(sed -n 's/^port=//p' "$cnf" | head -1)
  cat <<ENV
export KV_TEST_HOST=127.0.0.1
export KV_TEST_PORT=$port
export KV_TEST_SOCKET=$dir/mysqld.sock
export KV_TEST_USER=$user
export KV_TEST_PASSWORD=$password
export KV_TEST_CNF=$cnf
ENV
}

case "$cmd" in
  start) start "${3:-}" ;;
  stop) stop ;;
  env) print_env ;;
  install) install_data ;;
  *) echo "usage: test-server.sh start|stop|env|install DIR [PORT]" >&2; exit 2 ;;
esac
