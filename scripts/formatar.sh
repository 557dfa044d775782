#!/usr/bin/env bash
# Formats the C++ sources with .clang-format, or with --verificar only checks them: lists every file whose layout
# differs and fails. Covers every C++ source of the repository.
#   bash scripts/formatar.sh [--verificar]
set -euo pipefail
cd "$(dirname "$0")/.."

verificar=0
case "${1:-}" in
  "") ;;
  --verificar) verificar=1 ;;
  -h|--help) sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "uso: bash scripts/formatar.sh [--verificar]" >&2; exit 2 ;;
esac

command -v clang-format >/dev/null || { echo "clang-format não encontrado (bash scripts/instalar-dependencias.sh)" >&2; exit 2; }

mapfile -t fontes < <(git ls-files -- '*.cpp' '*.h')

if ((verificar == 0)); then
  clang-format -i "${fontes[@]}"
  exit 0
fi

# Many files to a process and one process per processor: starting clang-format was most of the check's time. Each
# file out of layout is named by its first difference ("arquivo:linha:coluna: error: ...").
estado=0
relato=$(printf '%s\0' "${fontes[@]}" \
           | xargs -0 -P "$(nproc 2>/dev/null || echo 2)" -n 64 clang-format --dry-run --Werror 2>&1 >/dev/null) \
  || estado=$?
mapfile -t fora < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$relato" \
                      | sort -u)
if ((${#fora[@]})); then
  echo "fora do formato de .clang-format (corrija com bash scripts/formatar.sh):" >&2
  printf '  %s\n' "${fora[@]}" >&2
  exit 1
fi
if ((estado)); then
  # A failure that names no file out of layout (a file clang-format cannot read or parse) is shown as it came.
  echo "$relato" >&2
  exit 1
fi
echo "formato: ${#fontes[@]} arquivos conferidos"
