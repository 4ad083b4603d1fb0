# A throw-away PostgreSQL server for the tests: a cluster of its own in a
# temporary folder, reachable only from this machine, with a superuser whose
# password is made for the run. Source this file, then
#   travio_test_server_start   # exports TRAVIO_TEST_PG_HOST/_PORT/_USER/_PASSWORD
#   travio_test_server_stop    # stops the server and removes its folder
# scripts/test.sh does both around the suites; a developer running single
# tests sources it into the shell.

TRAVIO_PG_BIN=${TRAVIO_PG_BIN:-/usr/lib/postgresql/15/bin}

# The server refuses to run as root: as root it runs as the system user the
# package creates, otherwise as the calling user.
_travio_pg_as() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

travio_test_server_start() {
  if [ -n "${TRAVIO_TEST_PG_DIR:-}" ]; then
    echo "test server already running in $TRAVIO_TEST_PG_DIR" >&2
    return 0
  fi
  local dir password pwfile port tries
  dir=$(mktemp -d -t travio-pg.XXXXXX)
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
  chmod 700 "$dir"
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
  pwfile="$dir/pw"
  (umask 077 && printf '%s\n' "$password" >"$pwfile")
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$pwfile"; fi
  # Local socket connections need the password too; TCP accepts scram only.
  if ! _travio_pg_as "$TRAVIO_PG_BIN/initdb" -D "$dir/data" -U travio_test --pwfile="$pwfile" \
      --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    return 1
  fi
  rm -f "$pwfile"
  # A free port: try random ones until the server starts on one.
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 30000))
    if _travio_pg_as "$TRAVIO_PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir \
-c unix_socket_permissions=0700 -c fsync=off -c max_connections=200" start >/dev/null 2>&1; then
      export TRAVIO_TEST_PG_DIR="$dir"
      export TRAVIO_TEST_PG_HOST=127.0.0.1
      export TRAVIO_TEST_PG_PORT=$port
      export TRAVIO_TEST_PG_USER=travio_test
      export TRAVIO_TEST_PG_PASSWORD="$password"
      return 0
    fi
  done
  echo "the test server did not start:" >&2
  cat "$dir/server.log" >&2 || true
  rm -rf "$dir"
  return 1
}

travio_test_server_stop() {
  local dir=${TRAVIO_TEST_PG_DIR:-}
  [ -n "$dir" ] || return 0
  _travio_pg_as "$TRAVIO_PG_BIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  unset TRAVIO_TEST_PG_DIR TRAVIO_TEST_PG_HOST TRAVIO_TEST_PG_PORT TRAVIO_TEST_PG_USER \
    TRAVIO_TEST_PG_PASSWORD
}
