#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster: initdb into a temporary folder, started on
# a Unix socket of that folder (no TCP port, nothing shared with another run), stopped and
# removed when the command ends, whatever its outcome. The command sees
#   ZELBRIN_TEST_POSTGRES   libpq key/value parameters of the cluster's superuser
# which the SQL-mode tests and the benchmark use. The cluster runs as an unprivileged user
# (the postgres system user when this runs as root). Usage: scripts/with-postgres.sh COMMAND...
set -euo pipefail
if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
bin=""
for v in 15 16 17 14 13; do
  if [ -x "/usr/lib/postgresql/$v/bin/initdb" ]; then bin="/usr/lib/postgresql/$v/bin"; break; fi
done
if [ -z "$bin" ]; then
  echo "$0: no PostgreSQL server found (scripts/deps.sh installs postgresql-15)" >&2
  exit 1
fi

dir="$(mktemp -d "${TMPDIR:-/tmp}/zelbrin-pg.XXXXXX")"
as=()
if [ "$(id -u)" -eq 0 ]; then
  # initdb refuses to run as root.
  id postgres >/dev/null 2>&1 || useradd --system --home-dir /var/lib/postgresql --shell /bin/sh postgres
  chown postgres: "$dir"
  chmod 0755 "$dir"
  as=(runuser -u postgres --)
fi

stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT

"${as[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
# The role zelbrin_password logs in with a password only: the tests of ~/.pgpass and PGPASSFILE.
cat >"$dir/data/pg_hba.conf" <<HBA
local all zelbrin_password scram-sha-256
local all all trust
HBA
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=60 -c fsync=off" start >/dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }

export ZELBRIN_TEST_POSTGRES="host=$dir port=5432 user=postgres dbname=postgres"
# citext (case-insensitive text) once for every test schema, so parallel tests never race to create it.
"$bin/psql" -X -q -v ON_ERROR_STOP=1 -d "$ZELBRIN_TEST_POSTGRES" -c "CREATE EXTENSION IF NOT EXISTS citext" >/dev/null
echo "PostgreSQL $("$bin/postgres" --version | awk '{print $3}') for this run in $dir"
set +e
"$@"
status=$?
set -e
exit "$status"
