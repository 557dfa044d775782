#!/usr/bin/env bash
# End-to-end benchmark of nrwhost: builds optimised with the bench preset in build/bench, generates
# databases of 10 000 and 100 000 terminations (100 000 and 1 000 000 event rows) and times, against the floor of
# reading the same main query with SQLite alone, nrwhost --formato nenhum, texto and jsonl (output to /dev/null).
# Wall time and peak memory come from /usr/bin/time; each figure is the lowest of the repetitions. A last run prints
# a database that warns on every contract, for the memory of the warnings.
# NRW_BENCH_CONTRATOS="10000 100000" picks the sizes, NRW_BENCH_REPETICOES=3 the repetitions,
# NRW_BENCH_AVISOS_CONTRATOS=100000 the contracts of the warnings run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco piso_sqlite >/dev/null

contratos=${NRW_BENCH_CONTRATOS:-10000 100000}
repeticoes=${NRW_BENCH_REPETICOES:-3}
mkdir -p "$pasta/bancos"

# "seconds kilobytes" of the fastest of the repetitions of a command: wall time, peak resident memory.
medir() {
  local melhor="" i inicio fim kb segundos
  local relatorio
  relatorio=$(mktemp)
  for ((i = 0; i < repeticoes; i++)); do
    inicio=$(date +%s%N)
    /usr/bin/time -o "$relatorio" -f '%M' "$@" >/dev/null 2>/dev/null
    fim=$(date +%s%N)
    kb=$(tail -n 1 "$relatorio")
    segundos=$(awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
    if [[ -z $melhor ]] || awk -v a="$segundos" -v b="${melhor%% *}" 'BEGIN { exit !(a < b) }'; then
      melhor="$segundos $kb"
    fi
  done
  rm -f "$relatorio"
  echo "$melhor"
}

declare -A resultado
for n in $contratos; do
  banco=$pasta/bancos/contratos-$n.db
  # Generated again whenever the generator or the sample script it reads is newer.
  if [[ ! -f $banco || $pasta/bench/gerar_banco -nt $banco || exemplo/exemplo.sql -nt $banco ]]; then
    rm -f "$banco"
    "$pasta/bench/gerar_banco" "$banco" "$n"
  fi
  # A first reading tells the rows and brings the file into the page cache, as the runs that follow find it.
  linhas=$("$pasta/bench/piso_sqlite" "$banco" | awk '{ print $2 }')
  resultado[$n,linhas]=$linhas
  resultado[$n,piso]=$(medir "$pasta/bench/piso_sqlite" "$banco")
  for formato in nenhum texto jsonl; do
    resultado[$n,$formato]=$(medir "$pasta/nrwhost" --banco "$banco" --formato "$formato" --saida /dev/null)
  done
done

echo
printf '%9s %8s %10s %6s %7s %8s %12s %9s %6s %9s %6s\n' linhas "piso s" "nenhum s" razao ns/linha "pico MB" \
  "MB/1000 lin" "texto s" razao "jsonl s" razao
for n in $contratos; do
  read -r piso _ <<<"${resultado[$n,piso]}"
  read -r nenhum kb <<<"${resultado[$n,nenhum]}"
  read -r texto _ <<<"${resultado[$n,texto]}"
  read -r jsonl _ <<<"${resultado[$n,jsonl]}"
  awk -v l="${resultado[$n,linhas]}" -v p="$piso" -v n="$nenhum" -v kb="$kb" -v t="$texto" -v j="$jsonl" 'BEGIN {
    printf "%9d %8.2f %10.2f %6.2f %7.0f %8.1f %12.4f %9.2f %6.2f %9.2f %6.2f\n",
      l, p, n, n / p, n * 1e9 / l, kb / 1024, kb / 1024 / (l / 1000), t, t / p, j, j / p }'
done
echo "(pico MB: o de nrwhost --formato nenhum; razao: em relação ao piso)"

# Warnings on every contract: what people read of them is grouped by text, so memory stays that of a run without
# them however many there are.
n=${NRW_BENCH_AVISOS_CONTRATOS:-100000}
banco=$pasta/bancos/avisos-$n.db
if [[ ! -f $banco || $pasta/bench/gerar_banco -nt $banco || exemplo/exemplo.sql -nt $banco ]]; then
  rm -f "$banco"
  "$pasta/bench/gerar_banco" "$banco" "$n" exemplo/exemplo.sql 1000
fi
echo
printf '%9s %9s %9s %9s %9s\n' contratos "texto s" "pico MB" "html s" "pico MB"
read -r texto kbtexto <<<"$(medir "$pasta/nrwhost" --banco "$banco" --formato texto --saida /dev/null)"
read -r html kbhtml <<<"$(medir "$pasta/nrwhost" --banco "$banco" --formato html --saida /dev/null)"
awk -v a="$n" -v t="$texto" -v kt="$kbtexto" -v h="$html" -v kh="$kbhtml" 'BEGIN {
  printf "%9d %9.2f %9.1f %9.2f %9.1f\n", a, t, kt / 1024, h, kh / 1024 }'
echo "(um aviso por contrato, salvo os com licença-maternidade)"
