#!/usr/bin/env bash
# Builds the fuzz targets with the fuzz preset in build/fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer on every library they link) and runs the receipt's for the given seconds (default 60) on
# a copy of fuzz/corpus, then the conversion of PostgreSQL parameters for a third of that on a copy of
# fuzz/corpus-postgres, and the SQL text rewrites against SQLite for half of it on a copy of fuzz/corpus-texto-sql,
# so the repository's corpora never grow; the receipt's run goes on beside the other two, each a process of its own
# (on two cores they take the time of the longest, not of all three). Prints libFuzzer's final figures: executions,
# coverage (cov) and features (ft). A third of the seconds, taken from the receipt's share, go to the differential
# check (scripts/diferencial.sh) on fresh seeds: random databases printed by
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

# novo_corpus ORIGEM: a copy of the corpus in a folder of its own, removed at the end; its path in $corpus.
novo_corpus() {
  corpus="$(mktemp -d)"
  corpos+=("$corpus")
  cp "$1"/* "$corpus"/
}

# rodar ALVO CORPUS SEGUNDOS MAX_LEN: the target on that corpus; the end of its log, and status 1, if it fails.
rodar() {
  local alvo="$1" corpus="$2" tempo="$3" tamanho="$4"
  local registro="$pasta/$1.log" status=0
  echo "== $alvo por $tempo s"
  "$pasta/fuzz/$alvo" -max_total_time="$tempo" -max_len="$tamanho" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$pasta/artefatos/" "$corpus" >"$registro" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$alvo falhou (status $status); o fim do registro $registro:"
    tail -n 80 "$registro"
    return 1
  fi
  grep -a -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)[[:space:]]' "$registro" | tail -n 1 || true
  grep -a -E '^(Done|stat::)' "$registro" || true
}

terco=$(( (segundos + 2) / 3 ))
novo_corpus fuzz/corpus
corpus_recibo=$corpus
# Its report waits in a file until the other two are done, so that the reports do not mix.
resumo_recibo="$pasta/fuzz_recibo.resumo"
rodar fuzz_recibo "$corpus_recibo" "$(( segundos - terco > 0 ? segundos - terco : 1 ))" 2048 >"$resumo_recibo" &
pid_recibo=$!
status=0
novo_corpus fuzz/corpus-postgres
rodar fuzz_parametros_postgres "$corpus" "$(( (segundos + 2) / 3 ))" 4096 || status=1
novo_corpus fuzz/corpus-texto-sql
rodar fuzz_texto_sql "$corpus" "$(( (segundos + 1) / 2 ))" 512 || status=1
wait "$pid_recibo" || status=1
cat "$resumo_recibo"
[ "$status" -eq 0 ] || exit 1

for preset in gcc release clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target nrwhost zefoORReciboRescisao gerar_diferencial >/dev/null
done
# Seeds the test command's fixed run never reaches, a new block each second.
echo "== diferencial por $terco s"
bash scripts/diferencial.sh --semente "$(( $(date +%s) * 100000 ))" --segundos "$terco"
