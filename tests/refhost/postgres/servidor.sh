#!/usr/bin/env bash
# Throwaway PostgreSQL clusters for the tests: made in a folder of their own, run by an unprivileged user (the
# server refuses to run as root), reachable only through a Unix socket in that folder (no TCP port), and gone when
# the tests end.
#
#   servidor.sh iniciar PASTA [PID]   a primary in PASTA with the superuser nrwteste (trusted on the socket), the
#                                     role nrwleitor that may only read (trusted too), and the role comsenha, which
#                                     must give its password; stopped and removed by itself
#                                     should process PID (the test runner, by default the caller) end first
#   servidor.sh replica PASTA DESTINO a hot standby of PASTA's primary in DESTINO, streaming from it (pg_basebackup)
#   servidor.sh parar PASTA           stops whatever runs in PASTA and removes it
set -euo pipefail

usuario_servidor=nobody
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/postgres" ] || { echo "servidor.sh: PostgreSQL não está instalado (rode scripts/instalar-dependencias.sh)" >&2; exit 1; }

como_servidor() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$usuario_servidor" -- "$@"
  else
    "$@"
  fi
}

preparar_pasta() {
  mkdir -p "$1"
  chmod 0755 "$1"
  [ "$(id -u)" -ne 0 ] || chown "$usuario_servidor" "$1"
}

configurar() {
  local dados="$1" socket="$2"
  cat >>"$dados/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$socket'
fsync = off
synchronous_commit = off
full_page_writes = off
wal_level = replica
max_wal_senders = 4
hot_standby = on
max_connections = 60
log_min_messages = warning
CONF
}

iniciar() {
  local pasta="$1" vigiado="${2:-$PPID}"
  parar "$pasta" 2>/dev/null || true
  preparar_pasta "$pasta"
  como_servidor "$bin/initdb" -D "$pasta/dados" -U nrwteste --auth=trust --no-locale -E UTF8 >"$pasta/initdb.log"
  configurar "$pasta/dados" "$pasta"
  # The password role first: pg_hba takes the first line that matches.
  { echo "local all comsenha scram-sha-256"; echo "local all all trust"; echo "local replication all trust"; } \
    >"$pasta/dados/pg_hba.conf"
  como_servidor "$bin/pg_ctl" -D "$pasta/dados" -l "$pasta/servidor.log" -w -t 60 start >/dev/null
  "$bin/psql" -X -q -h "$pasta" -U nrwteste -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE comsenha LOGIN PASSWORD 'segredo-de-teste'" \
    -c "GRANT pg_read_all_data TO comsenha" \
    -c "CREATE ROLE nrwleitor LOGIN" \
    -c "GRANT pg_read_all_data TO nrwleitor"
  # Should the runner be killed before its cleanup, this stops the servers anyway.
  setsid bash "$0" vigiar "$pasta" "$vigiado" </dev/null >/dev/null 2>&1 &
}

replica() {
  local pasta="$1" destino="$2"
  parar "$destino" 2>/dev/null || true
  preparar_pasta "$destino"
  como_servidor "$bin/pg_basebackup" -h "$pasta" -U nrwteste -D "$destino/dados" -R -X stream -c fast
  configurar "$destino/dados" "$destino"
  como_servidor "$bin/pg_ctl" -D "$destino/dados" -l "$destino/servidor.log" -w -t 60 start >/dev/null
}

parar() {
  local pasta="$1"
  [ -d "$pasta" ] || return 0
  local dados
  for dados in "$pasta"/dados "$pasta"/*/dados; do
    if [ -f "$dados/postmaster.pid" ]; then
      como_servidor "$bin/pg_ctl" -D "$dados" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
  done
  rm -rf "$pasta"
}

vigiar() {
  local pasta="$1" vigiado="$2"
  while kill -0 "$vigiado" 2>/dev/null && [ -d "$pasta" ]; do
    sleep 1
  done
  parar "$pasta"
}

case "${1:-}" in
  iniciar) iniciar "$2" "${3:-}" ;;
  replica) replica "$2" "$3" ;;
  parar) parar "$2" ;;
  vigiar) vigiar "$2" "$3" ;;
  *) echo "uso: servidor.sh iniciar PASTA [PID] | replica PASTA DESTINO | parar PASTA" >&2; exit 2 ;;
esac
