#!/usr/bin/env bash
# Builds the fuzz targets with the fuzz preset in build/fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer on every library they link) and runs the receipt's for the given seconds (default 60) on
# a copy of fuzz/corpus, then the conversion of PostgreSQL parameters for a third of that on a copy of
# fuzz/corpus-postgres, and the SQL text rewrites against SQLite for half of it on a copy of fuzz/corpus-texto-sql,
# so the repository's corpora never grow. Prints libFuzzer's final figures: executions,
# coverage (cov) and features (ft). A third of the seconds, taken from the receipt's share so that a call lasts as
# long as before, go to the differential check (scripts/diferencial.sh) on fresh seeds: random databases printed by
# the Debug g++, the optimised g++ and the Debug clang builds (their nrwhost built here when missing), which must
# print alike; a database that differs is kept in build/diferencial/falhas/ with its seed.
# A failing input is kept in build/fuzz/artefatos/; run it again with: build/fuzz/fuzz/TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."

segundos="${1:-60}"
pasta=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_recibo fuzz_parametros_postgres fuzz_texto_sql
mkdir -p "$pasta/artefatos"
corpos=()
trap 'rm -rf "${corpos[@]}"' EXIT

# rodar ALVO CORPUS SEGUNDOS MAX_LEN
rodar() {
  local alvo="$1" origem="$2" tempo="$3" tamanho="$4"
  local corpus registro="$pasta/$1.log" status=0
  corpus="$(mktemp -d)"
  corpos+=("$corpus")
  cp "$origem"/* "$corpus"/
  echo "== $alvo por $tempo s"
  "$pasta/fuzz/$alvo" -max_total_time="$tempo" -max_len="$tamanho" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$pasta/artefatos/" "$corpus" >"$registro" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$alvo falhou (status $status); o fim do registro $registro:"
    tail -n 80 "$registro"
    exit "$status"
  fi
  grep -a -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)[[:space:]]' "$registro" | tail -n 1 || true
  grep -a -E '^(Done|stat::)' "$registro" || true
}

terco=$(( (segundos + 2) / 3 ))
rodar fuzz_recibo fuzz/corpus "$(( segundos - terco > 0 ? segundos - terco : 1 ))" 2048
rodar fuzz_parametros_postgres fuzz/corpus-postgres "$(( (segundos + 2) / 3 ))" 4096
rodar fuzz_texto_sql fuzz/corpus-texto-sql "$(( (segundos + 1) / 2 ))" 512

for preset in gcc release clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target nrwhost zefoORReciboRescisao gerar_diferencial >/dev/null
done
# Seeds the test command's fixed run never reaches, a new block each second.
echo "== diferencial por $terco s"
bash scripts/diferencial.sh --semente "$(( $(date +%s) * 100000 ))" --segundos "$terco"
