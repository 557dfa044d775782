#!/usr/bin/env bash
# Benchmark of nrwhost servir (not a test: nothing here is timed against a limit): builds optimised (the bench
# preset, in build/release), generates databases of 100 and 2 000 terminations and runs scripts/bench-servir.py on
# them: the first preview of 100 contracts from the click to its first page (over HTTP, then in headless Chromium), and 20 clerks
# previewing selections of their own at once, every answer checked, the server's peak memory read. The servers it
# starts listen on the loopback and are stopped when it ends. NRW_BENCH_CLERKS and NRW_BENCH_RODADAS change the load.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/release
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco >/dev/null
mkdir -p "$pasta/bancos"
for n in 100 2000; do
  banco=$pasta/bancos/contratos-$n.db
  if [[ ! -f $banco || $pasta/bench/gerar_banco -nt $banco || exemplo/exemplo.sql -nt $banco ]]; then
    rm -f "$banco"
    "$pasta/bench/gerar_banco" "$banco" "$n" >/dev/null
  fi
done
# Debian's python3, where python3-selenium is.
/usr/bin/python3 scripts/bench-servir.py "$pasta/nrwhost" "$pasta/bancos/contratos-100.db" \
  "$pasta/bancos/contratos-2000.db" "${NRW_BENCH_CLERKS:-20}" "${NRW_BENCH_RODADAS:-5}"
