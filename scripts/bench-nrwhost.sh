#!/usr/bin/env bash
# End-to-end benchmark of nrwhost: builds optimised with the bench preset in build/release, generates databases of
# 10 000 and 100 000 terminations (100 000 and 1 000 000 event rows) in both of the generator's profiles (relacional:
# the sample's joined, ordered main query; plano: one table in storage order, more lookups and warnings) and times,
# against the floor of reading the same main query with SQLite alone, nrwhost --formato nenhum, texto and jsonl, and
# the laid-out pages, pdf and html (output to /dev/null). The floor is timed twice: through SQLite's column calls, and
# reading each column through its value as nrwhost does (--valores). Wall time and peak memory come from
# /usr/bin/time; each figure is the median of the repetitions, the commands taking turns. A last run prints a database
# that warns on every contract, for the memory of the warnings. NRW_BENCH_CONTRATOS="10000 100000" picks the sizes,
# NRW_BENCH_PERFIS="relacional plano" the profiles, NRW_BENCH_REPETICOES=5 the repetitions,
# NRW_BENCH_PAGINAS="pdf html" the page formats ("" leaves them out) and NRW_BENCH_REPETICOES_PAGINAS=1 their
# repetitions (a pdf of 100 000 receipts takes minutes), NRW_BENCH_AVISOS_CONTRATOS=100000 the contracts of the
# warnings run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/release
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco piso_sqlite >/dev/null

contratos=${NRW_BENCH_CONTRATOS:-10000 100000}
perfis=${NRW_BENCH_PERFIS:-relacional plano}
repeticoes=${NRW_BENCH_REPETICOES:-5}
paginas=${NRW_BENCH_PAGINAS-pdf html}
repeticoes_paginas=${NRW_BENCH_REPETICOES_PAGINAS:-1}
mkdir -p "$pasta/bancos"

source scripts/medicao.sh

declare -A resultado
for perfil in $perfis; do
  for n in $contratos; do
    banco=$pasta/bancos/$perfil-$n.db
    # Generated again whenever the generator or the sample script it reads is newer.
    if [[ ! -f $banco || $pasta/bench/gerar_banco -nt $banco || exemplo/exemplo.sql -nt $banco ]]; then
      rm -f "$banco"
      "$pasta/bench/gerar_banco" --perfil "$perfil" "$banco" "$n"
    fi
    # A first reading tells the rows and brings the file into the page cache, as the runs that follow find it.
    linhas=$("$pasta/bench/piso_sqlite" "$banco" | awk '{ print $2 }')
    resultado[$perfil,$n,linhas]=$linhas
    # The commands take turns, one run each per round, so that a slower spell of the shared machine weighs on all
    # of them alike and the ratios compare figures taken under the same load.
    declare -A medidas=()
    for ((rodada = 0; rodada < repeticoes; rodada++)); do
      medidas[piso]+=$(medir_uma "$pasta/bench/piso_sqlite" "$banco")$'\n'
      medidas[pisov]+=$(medir_uma "$pasta/bench/piso_sqlite" --valores "$banco")$'\n'
      for formato in nenhum texto jsonl; do
        medidas[$formato]+=$(medir_uma "$pasta/nrwhost" --banco "$banco" --formato "$formato" --saida /dev/null)$'\n'
      done
      if ((rodada < repeticoes_paginas)); then
        for formato in $paginas; do
          medidas[$formato]+=$(medir_uma "$pasta/nrwhost" --banco "$banco" --formato "$formato" --saida /dev/null)$'\n'
        done
      fi
    done
    for comando in "${!medidas[@]}"; do
      resultado[$perfil,$n,$comando]=$(escolher mediana <<<"${medidas[$comando]}")
    done
  done
done

echo
printf '%-10s %9s %8s %8s %10s %6s %6s %7s %8s %12s %9s %6s %6s %9s %6s %6s' perfil linhas "piso s" "piso v s" \
  "nenhum s" razao "raz v" ns/linha "pico MB" "MB/1000 lin" "texto s" razao "raz v" "jsonl s" razao "raz v"
for formato in $paginas; do printf ' %9s %6s' "$formato s" razao; done
echo
for perfil in $perfis; do
  for n in $contratos; do
    read -r piso _ <<<"${resultado[$perfil,$n,piso]}"
    read -r pisov _ <<<"${resultado[$perfil,$n,pisov]}"
    read -r nenhum kb <<<"${resultado[$perfil,$n,nenhum]}"
    read -r texto _ <<<"${resultado[$perfil,$n,texto]}"
    read -r jsonl _ <<<"${resultado[$perfil,$n,jsonl]}"
    awk -v f="$perfil" -v l="${resultado[$perfil,$n,linhas]}" -v p="$piso" -v pv="$pisov" -v n="$nenhum" -v kb="$kb" \
      -v t="$texto" -v j="$jsonl" 'BEGIN {
      printf "%-10s %9d %8.2f %8.2f %10.2f %6.2f %6.2f %7.0f %8.1f %12.4f %9.2f %6.2f %6.2f %9.2f %6.2f %6.2f",
        f, l, p, pv, n, n / p, n / pv, n * 1e9 / l, kb / 1024, kb / 1024 / (l / 1000), t, t / p, t / pv, j, j / p,
        j / pv }'
    for formato in $paginas; do
      read -r segundos _ <<<"${resultado[$perfil,$n,$formato]}"
      awk -v s="$segundos" -v p="$piso" 'BEGIN { printf " %9.2f %6.2f", s, s / p }'
    done
    echo
  done
done
echo "(pico MB: o de nrwhost --formato nenhum; razao: em relação ao piso, raz v: ao piso que lê pelos valores" \
  "das colunas (piso_sqlite --valores), medianas da mesma execução; $paginas: $repeticoes_paginas execução(ões) cada)"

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
read -r texto kbtexto <<<"$(medir mediana "$pasta/nrwhost" --banco "$banco" --formato texto --saida /dev/null)"
read -r html kbhtml <<<"$(medir mediana "$pasta/nrwhost" --banco "$banco" --formato html --saida /dev/null)"
awk -v a="$n" -v t="$texto" -v kt="$kbtexto" -v h="$html" -v kh="$kbhtml" 'BEGIN {
  printf "%9d %9.2f %9.1f %9.2f %9.1f\n", a, t, kt / 1024, h, kh / 1024 }'
echo "(um aviso por contrato, salvo os com licença-maternidade)"
