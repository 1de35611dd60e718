#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster on loopback, exported as
# KOVARIO_TEST_PG (a libpq connection string). The cluster lives in a temporary
# directory owned by the postgres user and is stopped when the command ends,
# whatever its result.
set -euo pipefail
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pgbin" ]; then
  echo "PostgreSQL no está instalado" >&2
  exit 1
fi
dir=$(mktemp -d /tmp/kovario-pg.XXXXXX)
chmod 755 "$dir"
run_pg() {
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$dir"
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}
run_pg "$pgbin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C >/dev/null
cleanup() {
  run_pg "$pgbin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
# A free port: try random ones until the server starts on one.
started=""
for _ in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 40000))
  if run_pg "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
    started=1
    break
  fi
done
if [ -z "$started" ]; then
  echo "No se pudo iniciar PostgreSQL:" >&2
  cat "$dir/server.log" >&2 || true
  exit 1
fi
export KOVARIO_TEST_PG="host=127.0.0.1 port=$port user=postgres dbname=postgres"
"$@"
