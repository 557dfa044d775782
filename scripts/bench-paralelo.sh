#!/usr/bin/env bash
# Benchmark of nrwhost --paralelo: builds optimised (the bench preset, in build/release), generates a database of
# 100 000 terminations (bench/gerar_banco, relacional profile: a million event rows) and times nrwhost --formato pdf
# and jsonl, written to a file, with 1, 2, 4 and 8 workers. The runs are pinned to the processors of
# NRW_BENCH_CPUS (taskset; 2-14 by default) and take turns, one run each per round, so that a busy spell of the
# machine weighs on every worker count alike; each figure is the median of the rounds (NRW_BENCH_RODADAS, 1 by
# default, since a pdf of 100 000 receipts takes minutes). Wall time and peak memory come from /usr/bin/time.
# NRW_BENCH_CONTRATOS picks the size, NRW_BENCH_TRABALHADORES the worker counts, NRW_BENCH_FORMATOS the formats.
# NRW_BENCH_POSTGRES=1 also copies the database into a throwaway PostgreSQL server of the script's own (a Unix
# socket in a temporary folder, stopped however the script ends) and times the same runs there.
# NRW_BENCH_SEPARADAS=1 also times, for each worker count n above 1, n plain runs at once, each reading only its
# 1/n of the companies through a stored query of its own (ReciboRescisaoFaixa, added to the script's databases):
# what workers that each read their own contracts, instead of one reading handed out, could reach.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/release
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco copiar_para_postgres >/dev/null

contratos=${NRW_BENCH_CONTRATOS:-100000}
trabalhadores=${NRW_BENCH_TRABALHADORES:-1 2 4 8}
formatos=${NRW_BENCH_FORMATOS:-jsonl pdf}
rodadas=${NRW_BENCH_RODADAS:-1}
cpus=${NRW_BENCH_CPUS:-2-14}
mkdir -p "$pasta/bancos" "$pasta/saidas"

source scripts/medicao.sh

arquivo=$pasta/bancos/contratos-$contratos.db
if [[ ! -f $arquivo || $pasta/bench/gerar_banco -nt $arquivo || exemplo/exemplo.sql -nt $arquivo ]]; then
  rm -f "$arquivo"
  "$pasta/bench/gerar_banco" "$arquivo" "$contratos" >/dev/null
fi

separadas=${NRW_BENCH_SEPARADAS:-0}
if [[ $separadas == 1 ]]; then
  # The main query restricted to a range of companies, for the separate runs, in a copy of the database.
  copia=$pasta/bancos/contratos-$contratos-faixa.db
  cp "$arquivo" "$copia"
  sqlite3 "$copia" "INSERT INTO ConsultaSQL (Nome, Texto)
    SELECT 'ReciboRescisaoFaixa', replace(Texto, ' ORDER BY', ' WHERE r.CodigoEmpresa BETWEEN :pDe AND :pAte
     ORDER BY') FROM ConsultaSQL WHERE Nome = 'ReciboRescisao'"
  if [[ $(sqlite3 "$copia" "SELECT count(*) FROM ConsultaSQL WHERE Nome = 'ReciboRescisaoFaixa' AND Texto LIKE '%:pAte%'") != 1 ]]; then
    echo "bench-paralelo: a consulta ReciboRescisao não tem ORDER BY, diante do qual entra a restrição às empresas" >&2
    exit 1
  fi
  arquivo=$copia
  empresas=$(sqlite3 "$arquivo" "SELECT max(CodigoEmpresa) FROM Rescisao")
fi

declare -A banco=([sqlite]=$arquivo)
motores=sqlite
if [[ ${NRW_BENCH_POSTGRES:-0} == 1 ]]; then
  servidor="/tmp/nrwpg-bench-paralelo-$$"
  trap 'bash tests/refhost/postgres/servidor.sh parar "$servidor"' EXIT
  bash tests/refhost/postgres/servidor.sh iniciar "$servidor" $$
  psql -X -q -h "$servidor" -U nrwteste -d postgres -c "CREATE DATABASE contratos_$contratos"
  banco[postgres]="postgresql:///contratos_$contratos?host=$servidor&user=nrwteste"
  "$pasta/bench/copiar_para_postgres" "$arquivo" "${banco[postgres]}"
  motores="sqlite postgres"
fi
# n runs at once, run k printing companies k*E/n+1 to (k+1)*E/n (E companies) to a file of its own: a script of its
# own, so that /usr/bin/time times all of it. It fails when any of the runs fails.
em_separado='
  banco=$1 formato=$2 n=$3 cpus=$4 nrwhost=$5 empresas=$6 saida=$7 execucoes=()
  for ((k = 0; k < n; k++)); do
    taskset -c "$cpus" "$nrwhost" --banco "$banco" --formato "$formato" --consulta ReciboRescisaoFaixa \
      --param "pDe=$((k * empresas / n + 1))" --param "pAte=$(((k + 1) * empresas / n))" --saida "$saida-$k.$formato" &
    execucoes+=($!)
  done
  for execucao in "${execucoes[@]}"; do wait "$execucao" || exit 1; done'

echo "máquina: $(nproc) processadores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')), execuções em $cpus;" \
  "carga antes: $(cut -d' ' -f1-3 /proc/loadavg)"

declare -A medidas
for ((rodada = 0; rodada < rodadas; rodada++)); do
  for motor in $motores; do
    for formato in $formatos; do
      for n in $trabalhadores; do
        saida=$pasta/saidas/paralelo-$motor-$n.$formato
        medidas[$motor,$formato,$n]+="$(medir_uma taskset -c "$cpus" "$pasta/nrwhost" --banco "${banco[$motor]}" \
          --formato "$formato" --paralelo "$n" --saida "$saida")"$'\n'
        medidas[$motor,$formato,$n,bytes]=$(stat -c %s "$saida")
        if [[ $separadas == 1 && $n -gt 1 ]]; then
          medidas[$motor,$formato,$n,separadas]+="$(medir_uma bash -c "$em_separado" separadas "${banco[$motor]}" \
            "$formato" "$n" "$cpus" "$pasta/nrwhost" "$empresas" "$pasta/saidas/separada-$motor-$n")"$'\n'
        fi
      done
    done
  done
done
echo "carga depois: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
printf '%-8s %-6s %12s %9s %14s %10s %9s %9s\n' banco formato trabalhadores s "recibos por s" "vezes 1" "pico MB" "saída MB"
for motor in $motores; do
  for formato in $formatos; do
    base=
    for n in $trabalhadores; do
      read -r s kb <<<"$(escolher mediana <<<"${medidas[$motor,$formato,$n]}")"
      base=${base:-$s}
      awk -v m="$motor" -v f="$formato" -v n="$n" -v s="$s" -v kb="$kb" -v b="$base" -v c="$contratos" \
        -v by="${medidas[$motor,$formato,$n,bytes]}" \
        'BEGIN { printf "%-8s %-6s %12d %9.2f %14.0f %10.2f %9.1f %9.1f\n", m, f, n, s, c / s, b / s, kb / 1024, by / 1048576 }'
      if [[ -n ${medidas[$motor,$formato,$n,separadas]:-} ]]; then
        read -r s kb <<<"$(escolher mediana <<<"${medidas[$motor,$formato,$n,separadas]}")"
        awk -v m="$motor" -v f="$formato" -v n="$n" -v s="$s" -v kb="$kb" -v b="$base" -v c="$contratos" \
          'BEGIN { printf "%-8s %-6s %12s %9.2f %14.0f %10.2f %9.1f %9s\n", m, f, n " separadas", s, c / s, b / s, kb / 1024, "-" }'
      fi
    done
  done
done
