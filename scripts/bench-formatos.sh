#!/usr/bin/env bash
# Benchmark of the printed formats: builds optimised (the bench preset, in build/release), generates
# databases of 1 000 and 10 000 terminations and times nrwhost --formato pdf, html and texto writing to a file,
# and what a user would do instead of the pdf: headless Chromium printing our html of the same receipts to PDF.
# Wall time and peak memory come from /usr/bin/time (Chromium's peak is that of its whole process tree as time
# sees it: the browser process and the children it waits for); each figure is the lowest of the repetitions.
# NRW_BENCH_CONTRATOS="1000 10000" picks the sizes, NRW_BENCH_REPETICOES=1 the repetitions, NRW_BENCH_CHROMIUM="1000"
# the sizes Chromium prints (each 1 000 receipts cost it minutes and gigabytes; "" leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/release
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco >/dev/null

contratos=${NRW_BENCH_CONTRATOS:-1000 10000}
repeticoes=${NRW_BENCH_REPETICOES:-1}
chromium_em=${NRW_BENCH_CHROMIUM-1000}
mkdir -p "$pasta/bancos" "$pasta/saidas"
saidas=$(cd "$pasta/saidas" && pwd)

source scripts/medicao.sh

chromium=(chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
          --disable-component-update --disable-sync --no-pdf-header-footer)
[ "$(id -u)" -eq 0 ] && chromium+=(--no-sandbox)

declare -A resultado
for n in $contratos; do
  banco=$pasta/bancos/contratos-$n.db
  if [[ ! -f $banco || $pasta/bench/gerar_banco -nt $banco || exemplo/exemplo.sql -nt $banco ]]; then
    rm -f "$banco"
    "$pasta/bench/gerar_banco" "$banco" "$n" >/dev/null
  fi
  for formato in pdf html texto; do
    saida=$saidas/recibos-$n.$formato
    resultado[$n,$formato]=$(medir menor "$pasta/nrwhost" --banco "$banco" --formato "$formato" --saida "$saida")
    resultado[$n,$formato,bytes]=$(stat -c %s "$saida")
  done
  resultado[$n,paginas]=$(pdfinfo "$saidas/recibos-$n.pdf" | awk '/^Pages:/ { print $2 }')
  if [[ " $chromium_em " == *" $n "* ]]; then
    perfil=$(mktemp -d)
    resultado[$n,chromium]=$(medir menor "${chromium[@]}" --user-data-dir="$perfil" \
      --print-to-pdf="$saidas/chromium-$n.pdf" "file://$saidas/recibos-$n.html")
    rm -rf "$perfil"
    resultado[$n,chromium,bytes]=$(stat -c %s "$saidas/chromium-$n.pdf")
    resultado[$n,chromium,paginas]=$(pdfinfo "$saidas/chromium-$n.pdf" | awk '/^Pages:/ { print $2 }')
  fi
done

echo
printf '%9s %7s | %8s %8s %9s | %8s %8s %9s | %8s %8s %9s | %9s %8s %9s %7s\n' recibos paginas \
  "pdf s" "pico MB" "MB" "html s" "pico MB" "MB" "texto s" "pico MB" "MB" "chromium s" "pico MB" "MB" "paginas"
for n in $contratos; do
  linha=$(printf '%9d %7d' "$n" "${resultado[$n,paginas]}")
  for formato in pdf html texto chromium; do
    if [[ -n ${resultado[$n,$formato]:-} ]]; then
      read -r s kb <<<"${resultado[$n,$formato]}"
      linha+=$(awk -v s="$s" -v kb="$kb" -v b="${resultado[$n,$formato,bytes]}" \
        'BEGIN { printf " | %8.2f %8.1f %9.2f", s, kb / 1024, b / 1048576 }')
      [[ $formato == chromium ]] && linha+=$(printf ' %7d' "${resultado[$n,chromium,paginas]}")
    else
      linha+=$(printf ' | %8s %8s %9s' - - -)
    fi
  done
  echo "$linha"
done
# What each page after the first adds to the pdf, from the two largest sizes (or the one run).
set -- $contratos
if (($# >= 2)); then
  a=${@: -2:1}
  b=${@: -1}
  awk -v ba="${resultado[$a,pdf,bytes]}" -v bb="${resultado[$b,pdf,bytes]}" -v pa="${resultado[$a,paginas]}" \
    -v pb="${resultado[$b,paginas]}" 'BEGIN { printf "pdf: %.2f KB por página a mais (de %d para %d páginas)\n",
      (bb - ba) / (pb - pa) / 1024, pa, pb }'
fi
for n in $contratos; do
  if [[ -n ${resultado[$n,chromium]:-} ]]; then
    read -r sp _ <<<"${resultado[$n,pdf]}"
    read -r sc _ <<<"${resultado[$n,chromium]}"
    awk -v n="$n" -v sp="$sp" -v sc="$sc" -v bp="${resultado[$n,pdf,bytes]}" -v bc="${resultado[$n,chromium,bytes]}" \
      'BEGIN { printf "%d recibos: pdf %.1fx mais rápido que o Chromium imprimindo o html, arquivo %.1fx menor\n",
        n, sc / sp, bc / bp }'
  fi
done
