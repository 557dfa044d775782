#!/usr/bin/env bash
# Do the builds print the same receipts? Generates random databases of the sample's shape (seeded, one seed per
# database) and prints each one as jsonl and as texto with the nrwhost of every build folder, then compares what
# each build wrote (output, stderr and exit status) with the first build's. A database printed differently is kept,
# with its arguments, in build/diferencial/falhas/, its seed and the first differing line are printed, and the exit
# status is 1.
#
#   bash scripts/diferencial.sh [N] [--semente S] [--segundos T] [--pasta BUILD]... [--formatos "jsonl texto"]
#                               [--falhas PASTA]
#
# N databases (300 by default) with the seeds S, S+1, ... (S is 1 by default); with --segundos, batches of them until
# T seconds have passed. The build folders are build/gcc (Debug g++), build/release (g++ optimised, what ships) and
# build/clang (Debug clang) unless --pasta names others (the first is the one compared against; its
# gerar_diferencial writes the databases). Each must hold a built nrwhost. Runs as many databases at once as there
# are processors (NRW_TAREFAS to choose). --formatos prints only the formats named; --falhas keeps the databases
# that differ elsewhere, each beside what the builds wrote for it (banco-SEMENTE.FORMATO.BUILD, 0 the first).
# A database kept is made again with: BUILD/tests/diferencial/gerar_diferencial PASTA SEMENTE 1
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"

quantos=300
semente=1
segundos=0
pastas=()
falhas=build/diferencial/falhas
formatos="jsonl texto"
while [ $# -gt 0 ]; do
  case "$1" in
    --semente) semente="${2:?--semente pede um número}"; shift 2 ;;
    --segundos) segundos="${2:?--segundos pede um número}"; shift 2 ;;
    --formatos) formatos="${2:?--formatos pede uma lista de formatos}"; shift 2 ;;
    --falhas) falhas="$(realpath -m "${2:?--falhas pede uma pasta}")"; shift 2 ;;
    --pasta) pastas+=("$(realpath -m "${2:?--pasta pede uma pasta de build}")"); shift 2 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) quantos="$1"; shift ;;
  esac
done
# Paths given are taken from where the script was called; the defaults are the project's.
cd "$raiz"
for numero in "$quantos" "$semente" "$segundos"; do
  if ! [[ "$numero" =~ ^[0-9]+$ ]]; then
    echo "diferencial: '$numero' não é um número inteiro não negativo" >&2
    exit 2
  fi
done
if [ ${#pastas[@]} -eq 0 ]; then
  pastas=(build/gcc build/release build/clang)
fi
if [ ${#pastas[@]} -lt 2 ]; then
  echo "diferencial: são precisas ao menos duas pastas de build para comparar" >&2
  exit 2
fi

faltam=0
for pasta in "${pastas[@]}"; do
  if [ ! -x "$pasta/nrwhost" ]; then
    preset="$(basename "$pasta")"
    if [[ " gcc release clang asan " == *" $preset "* ]]; then
      echo "diferencial: falta $pasta/nrwhost (construa-o: cmake --preset $preset && cmake --build --preset $preset)" >&2
    else
      echo "diferencial: falta $pasta/nrwhost" >&2
    fi
    faltam=1
  fi
done
gerador="${pastas[0]}/tests/diferencial/gerar_diferencial"
if [ ! -x "$gerador" ]; then
  echo "diferencial: falta $gerador (construído com os testes)" >&2
  faltam=1
fi
[ "$faltam" -eq 0 ] || exit 2

rm -rf "$falhas"
mkdir -p "$falhas"
trabalho="$(mktemp -d)"
trap 'rm -rf "$trabalho"' EXIT
mkdir -p "$trabalho/bancos" "$trabalho/diferencas" "$trabalho/status" "$trabalho/saidas"

# comparar SEMENTE...: prints each database with every build and writes what differs to diferencas/SEMENTE.
# Besides the runs of nrwhost, a database costs as few processes as can be: a small program started is a few
# milliseconds, and there are thousands of them.
comparar() {
  local semente banco formato indice pasta saida referencia linha parte copia status estados
  for semente in "$@"; do
    banco="$trabalho/bancos/banco-$semente.db"
    local argumentos=()
    mapfile -t argumentos <"$trabalho/bancos/banco-$semente.args"
    for formato in $formatos; do
      indice=0
      estados=()
      for pasta in "${pastas[@]}"; do
        saida="$trabalho/saidas/$semente.$formato.$indice"
        status=0
        # One template for every build: messages name it.
        "$pasta/nrwhost" --banco "$banco" --modelo "$raiz/exemplo/recibo.modelo" --formato "$formato" "${argumentos[@]}" >"$saida" 2>"$saida.err" || status=$?
        echo "$status" >"$saida.status"
        estados+=("$status")
        indice=$((indice + 1))
      done
      echo "$formato ${estados[0]}" >>"$trabalho/status/$semente"
      referencia="$trabalho/saidas/$semente.$formato.0"
      for ((indice = 1; indice < ${#pastas[@]}; indice++)); do
        saida="$trabalho/saidas/$semente.$formato.$indice"
        for parte in "" .err .status; do
          if [ "$parte" = .status ] && [ "${estados[0]}" = "${estados[$indice]}" ]; then
            continue
          fi
          if [ "$parte" = .status ] || ! cmp -s "$referencia$parte" "$saida$parte"; then
            # "differ: byte B, line L", or "EOF on F after byte B, line L" when one is the start of the other.
            linha="$(cmp "$referencia$parte" "$saida$parte" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p')"
            linha="${linha:-0}"
            if cmp "$referencia$parte" "$saida$parte" 2>&1 | grep -q EOF; then
              linha=$((linha + 1))
            fi
            {
              echo "banco-$semente.db (semente $semente), --formato $formato: ${pastas[0]} e ${pastas[$indice]} diferem" \
                "($(case "$parte" in "") echo saída ;; .err) echo stderr ;; *) echo status ;; esac)), primeira linha diferente: $linha"
              echo "  ${pastas[0]}: $(sed -n "${linha}p" "$referencia$parte" | cut -c 1-400)"
              echo "  ${pastas[$indice]}: $(sed -n "${linha}p" "$saida$parte" | cut -c 1-400)"
            } >>"$trabalho/diferencas/$semente"
            cp "$banco" "$trabalho/bancos/banco-$semente.args" "$falhas/"
            for copia in "" .err .status; do
              cp "$referencia$copia" "$falhas/banco-$semente.$formato.0$copia"
              cp "$saida$copia" "$falhas/banco-$semente.$formato.$indice$copia"
            done
            break
          fi
        done
      done
    done
    rm -f "$banco" "$trabalho/saidas/$semente".*
  done
}
export -f comparar
export trabalho falhas raiz formatos
export PASTAS_DIFERENCIAL="${pastas[*]}"

tarefas="${NRW_TAREFAS:-$(nproc)}"
inicio=$SECONDS
proxima=$semente
total=0
# A batch at a time: with --segundos, until the time is up.
while :; do
  lote=$quantos
  if [ "$segundos" -gt 0 ]; then
    lote=$((tarefas * 5))
  fi
  "$gerador" "$trabalho/bancos" "$proxima" "$lote" >>"$trabalho/gerados"
  seq "$proxima" $((proxima + lote - 1)) |
    xargs -P "$tarefas" -n 10 bash -c 'read -r -a pastas <<<"$PASTAS_DIFERENCIAL"; comparar "$@"' _
  proxima=$((proxima + lote))
  total=$((total + lote))
  if [ "$segundos" -eq 0 ] || [ $((SECONDS - inicio)) -ge "$segundos" ]; then
    break
  fi
done

ultimo=$((proxima - 1))
diferentes=$(find "$trabalho/diferencas" -type f | wc -l)
concluidos=$(cat "$trabalho/status"/* | awk '$2 == 0' | wc -l)
falhados=$(cat "$trabalho/status"/* | awk '$2 == 1' | wc -l)
recusados=$(cat "$trabalho/status"/* | awk '$2 != 0 && $2 != 1' | wc -l)
if [ "$segundos" -eq 0 ]; then
  sed 's/^/  gerados: /' "$trabalho/gerados"
fi
echo "diferencial: $total bancos (sementes $semente a $ultimo), ${#pastas[@]} builds (${pastas[*]}), formatos $formatos," \
  "$((SECONDS - inicio)) s: $diferentes bancos impressos de modo diferente"
echo "  impressões da primeira build: $concluidos concluídas, $falhados terminadas com erro, $recusados recusadas ou interrompidas"
if [ "$diferentes" -gt 0 ]; then
  cat "$trabalho/diferencas"/* | sed -n 's/.*: \(.*\) e \(.*\) diferem.*/\1 e \2/p' | sort | uniq -c |
    awk '{ n = $1; $1 = ""; print "  " n " impressões diferem entre" $0 }'
  find "$trabalho/diferencas" -type f | sort -V | head -n 5 | xargs cat
  [ "$diferentes" -le 5 ] || echo "(e mais $((diferentes - 5)) bancos)"
  echo "diferencial: os bancos que diferem e seus argumentos estão em $falhas/;" \
    "para gerar um de novo: $gerador PASTA SEMENTE 1"
  exit 1
fi
# Refused runs mean the generator no longer writes databases of the host's contract, and a check where nothing
# prints checks nothing.
if [ "$recusados" -gt 0 ] || [ "$concluidos" -eq 0 ]; then
  echo "diferencial: o gerador não escreve bancos que o nrwhost imprime; veja, por exemplo:" \
    "${pastas[0]}/nrwhost --banco BANCO --formato jsonl com um banco de $gerador" >&2
  exit 1
fi
