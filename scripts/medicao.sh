# Sourced by the benchmark scripts: medir ESTATISTICA COMMAND... runs the command $repeticoes times (output thrown
# away) and prints "seconds kilobytes" of one of the runs: wall time and peak resident memory. ESTATISTICA is
# "menor", the fastest run, or "mediana", the median one (on a shared machine one lucky run says little).
medir() {
  local estatistica=$1 i inicio fim kb relatorio medidas=()
  shift
  relatorio=$(mktemp)
  for ((i = 0; i < repeticoes; i++)); do
    inicio=$(date +%s%N)
    /usr/bin/time -o "$relatorio" -f '%M' "$@" >/dev/null 2>/dev/null
    fim=$(date +%s%N)
    kb=$(tail -n 1 "$relatorio")
    medidas+=("$(awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $kb")
  done
  rm -f "$relatorio"
  case "$estatistica" in
    menor) printf '%s\n' "${medidas[@]}" | sort -n | head -n 1 ;;
    mediana) printf '%s\n' "${medidas[@]}" | sort -n | awk -v n="${#medidas[@]}" 'NR == int((n + 1) / 2)' ;;
    *) echo "medir: estatística desconhecida '$estatistica'" >&2; return 2 ;;
  esac
}
