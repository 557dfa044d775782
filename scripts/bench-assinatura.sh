#!/usr/bin/env bash
# Benchmark of receipts to a folder (--saida-pasta), one PDF per contract: unsigned, signed (--assinar), PDF/A
# (--pdfa) and both, on a generated database of 10 000 terminations (the relacional profile), with a throwaway CA
# and signing certificate made by the openssl command. Wall time and peak memory come from /usr/bin/time; each
# figure is the median of the repetitions, the commands taking turns. The goal: signing adds at most 30 % to the
# unsigned run and the peak memory does not grow with the number of receipts (compare the sizes).
# NRW_BENCH_CONTRATOS="1000 10000" picks the sizes, NRW_BENCH_REPETICOES=3 the repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/release
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco >/dev/null

contratos=${NRW_BENCH_CONTRATOS:-1000 10000}
repeticoes=${NRW_BENCH_REPETICOES:-3}
mkdir -p "$pasta/bancos"
source scripts/medicao.sh

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
(
  cd "$trabalho"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=AC do benchmark" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout a.key -out a.csr -subj "/CN=Empresa do benchmark" 2>/dev/null
  printf 'keyUsage=critical,digitalSignature,nonRepudiation\n' >a.ext
  openssl x509 -req -in a.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out a.pem -days 1 -extfile a.ext 2>/dev/null
  openssl pkcs12 -export -inkey a.key -in a.pem -certfile ca.pem -out a.p12 -passout pass:bench
)
export NRW_SENHA_CERTIFICADO=bench

declare -A variantes=(
  [pdf]=""
  [assinado]="--assinar $trabalho/a.p12"
  [pdfa]="--pdfa"
  [pdfa_assinado]="--pdfa --assinar $trabalho/a.p12"
)
ordem="pdf assinado pdfa pdfa_assinado"

declare -A resultado
for n in $contratos; do
  banco=$pasta/bancos/relacional-$n.db
  if [[ ! -f $banco || $pasta/bench/gerar_banco -nt $banco || exemplo/exemplo.sql -nt $banco ]]; then
    rm -f "$banco"
    "$pasta/bench/gerar_banco" --perfil relacional "$banco" "$n"
  fi
  declare -A medidas=()
  for ((rodada = 0; rodada < repeticoes; rodada++)); do
    for variante in $ordem; do
      rm -rf "$trabalho/recibos"
      # shellcheck disable=SC2086 # the variant's options are words
      medidas[$variante]+=$(medir_uma "$pasta/nrwhost" --banco "$banco" --formato pdf ${variantes[$variante]} \
        --saida-pasta "$trabalho/recibos")$'\n'
    done
  done
  for variante in $ordem; do
    resultado[$n,$variante]=$(escolher mediana <<<"${medidas[$variante]}")
  done
  resultado[$n,arquivos]=$(($(find "$trabalho/recibos" -name '*.pdf' | wc -l)))
done

echo
printf '%9s %8s' contratos arquivos
for variante in $ordem; do printf ' %14s %8s' "$variante s" "pico MB"; done
printf ' %15s %15s\n' "assinado/pdf" "pdfa_ass/pdfa"
for n in $contratos; do
  printf '%9d %8d' "$n" "${resultado[$n,arquivos]}"
  for variante in $ordem; do
    read -r segundos kb <<<"${resultado[$n,$variante]}"
    awk -v s="$segundos" -v kb="$kb" 'BEGIN { printf " %14.2f %8.1f", s, kb / 1024 }'
  done
  read -r pdf _ <<<"${resultado[$n,pdf]}"
  read -r assinado _ <<<"${resultado[$n,assinado]}"
  read -r pdfa _ <<<"${resultado[$n,pdfa]}"
  read -r ambos _ <<<"${resultado[$n,pdfa_assinado]}"
  awk -v a="$pdf" -v b="$assinado" -v c="$pdfa" -v d="$ambos" 'BEGIN { printf " %15.2f %15.2f\n", b / a, d / c }'
done
echo "(medianas de $repeticoes execuções por variante, as variantes alternadas; --formato pdf --saida-pasta)"
