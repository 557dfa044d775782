#!/usr/bin/env bash
# Loads the sample database into a PostgreSQL database, from the same exemplo/exemplo.sql that nrwhost builds its
# SQLite sample from, so the data live in one place. What SQLite and PostgreSQL read differently is converted on
# the way: a column declared REAL is a single-precision float on PostgreSQL, so it becomes DOUBLE PRECISION, the
# 8-byte real that SQLite's REAL is.
#
#   scripts/carregar-exemplo-postgres.sh [CONEXAO]
#
# CONEXAO is what psql and nrwhost --banco take (postgresql:///folha, "service=folha"...; no password in it: use
# ~/.pgpass or PGPASSWORD); without it, libpq's environment (PGHOST, PGDATABASE...) decides. The tables must not
# exist yet; the whole script runs in one transaction, so a failure leaves nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."

converter() {
  # Only column definitions: an indented name followed by the type, so a REAL in a text value stays as written.
  sed -E 's/^([[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]+)REAL\b/\1DOUBLE PRECISION/' "$1"
}

if [ "${1:-}" = "--converter" ]; then
  converter exemplo/exemplo.sql
  exit 0
fi
converter exemplo/exemplo.sql | psql -X -q -v ON_ERROR_STOP=1 --single-transaction ${1:+"$1"} -f -
