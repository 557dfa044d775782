# Sourced by the benchmark scripts: medir ESTATISTICA COMMAND... runs the command $repeticoes times (output thrown
# away) and prints "seconds kilobytes" of one of the runs: wall time and peak resident memory. ESTATISTICA is
# "menor", the fastest run, or "mediana", the median one (on a shared machine one lucky run says little).
# medir_uma COMMAND... times one run; escolher ESTATISTICA picks from such lines on its standard input, so that a
# script may time several commands in turns and compare figures taken under the same load.
medir_uma() {
  local inicio fim relatorio
  relatorio=$(mktemp)
  inicio=$(date +%s%N)
  /usr/bin/time -o "$relatorio" -f '%M' "$@" >/dev/null 2>/dev/null
  fim=$(date +%s%N)
  awk -v a="$inicio" -v b="$fim" -v kb="$(tail -n 1 "$relatorio")" 'BEGIN { printf "%.3f %s\n", (b - a) / 1e9, kb }'
  rm -f "$relatorio"
}

escolher() {
  local medidas
  medidas=$(grep . | sort -n)
  case "$1" in
    menor) head -n 1 <<<"$medidas" ;;
    mediana) awk -v n="$(wc -l <<<"$medidas")" 'NR == int((n + 1) / 2)' <<<"$medidas" ;;
    *) echo "medir: estatística desconhecida '$1'" >&2; return 2 ;;
  esac
}

medir() {
  local estatistica=$1 i
  shift
  for ((i = 0; i < repeticoes; i++)); do
    medir_uma "$@"
  done | escolher "$estatistica"
}
