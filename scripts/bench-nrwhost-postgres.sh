#!/usr/bin/env bash
# End-to-end benchmark of nrwhost on a PostgreSQL server: builds optimised with the bench preset in build/release,
# starts a throwaway server of its own (tests/refhost/postgres/servidor.sh: a Unix socket in a temporary folder,
# stopped however the script ends), copies into it the databases of 10 000 and 100 000 terminations (100 000 and
# 1 000 000 event rows) that bench/gerar_banco writes in its relacional profile (the sample's joined, ordered main
# query), and times nrwhost --formato nenhum against the floor of reading the same main query through libpq alone
# (bench/piso_postgres: a cursor in batches, every column read once), and against nrwhost with the lookups not
# fetched ahead (NRW_ANTECIPAR=0). The three take turns, one run each per round, so that a slow spell of the
# machine weighs on all alike. Wall time and peak memory come from /usr/bin/time; each figure is the lowest of the
# repetitions. NRW_BENCH_CONTRATOS="10000 100000" picks the sizes, NRW_BENCH_REPETICOES=3 the repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/release
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco piso_postgres copiar_para_postgres >/dev/null

contratos=${NRW_BENCH_CONTRATOS:-10000 100000}
repeticoes=${NRW_BENCH_REPETICOES:-3}
mkdir -p "$pasta/bancos"

servidor="/tmp/nrwpg-bench-$$"
trap 'bash tests/refhost/postgres/servidor.sh parar "$servidor"' EXIT
bash tests/refhost/postgres/servidor.sh iniciar "$servidor" $$

source scripts/medicao.sh

declare -A resultado
for n in $contratos; do
  arquivo=$pasta/bancos/postgres-relacional-$n.db
  if [[ ! -f $arquivo || $pasta/bench/gerar_banco -nt $arquivo || exemplo/exemplo.sql -nt $arquivo ]]; then
    rm -f "$arquivo"
    "$pasta/bench/gerar_banco" --perfil relacional "$arquivo" "$n"
  fi
  psql -X -q -h "$servidor" -U nrwteste -d postgres -c "CREATE DATABASE contratos_$n"
  banco="postgresql:///contratos_$n?host=$servidor&user=nrwteste"
  "$pasta/bench/copiar_para_postgres" "$arquivo" "$banco"
  # A first reading tells the rows and brings the tables into the server's cache, as the runs that follow find them.
  linhas=$("$pasta/bench/piso_postgres" "$banco" | awk '{ print $2 }')
  resultado[$n,linhas]=$linhas
  medidas_piso="" medidas_nenhum="" medidas_sem=""
  for ((i = 0; i < repeticoes; i++)); do
    medidas_piso+="$(medir_uma "$pasta/bench/piso_postgres" "$banco")"$'\n'
    medidas_nenhum+="$(medir_uma "$pasta/nrwhost" --banco "$banco" --formato nenhum --saida /dev/null)"$'\n'
    medidas_sem+="$(medir_uma env NRW_ANTECIPAR=0 "$pasta/nrwhost" --banco "$banco" --formato nenhum \
      --saida /dev/null)"$'\n'
  done
  resultado[$n,piso]=$(escolher menor <<<"$medidas_piso")
  resultado[$n,nenhum]=$(escolher menor <<<"$medidas_nenhum")
  resultado[$n,sem]=$(escolher menor <<<"$medidas_sem")
done

echo
printf '%9s %8s %10s %6s %9s %8s %12s %10s %6s %8s\n' linhas "piso s" "nenhum s" razao ns/linha "pico MB" \
  "MB/1000 lin" "sem ant. s" razao "pico MB"
for n in $contratos; do
  read -r piso _ <<<"${resultado[$n,piso]}"
  read -r nenhum kb <<<"${resultado[$n,nenhum]}"
  read -r sem kb_sem <<<"${resultado[$n,sem]}"
  awk -v l="${resultado[$n,linhas]}" -v p="$piso" -v n="$nenhum" -v kb="$kb" -v s="$sem" -v kbs="$kb_sem" 'BEGIN {
    printf "%9d %8.2f %10.2f %6.2f %9.0f %8.1f %12.4f %10.2f %6.2f %8.1f\n", l, p, n, n / p, n * 1e9 / l, kb / 1024,
      kb / 1024 / (l / 1000), s, s / p, kbs / 1024 }'
done
echo "(pico MB: o de nrwhost --formato nenhum; razao: em relação ao piso; sem ant.: NRW_ANTECIPAR=0)"
