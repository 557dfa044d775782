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

fora=()
for fonte in "${fontes[@]}"; do
  clang-format --dry-run --Werror "$fonte" >/dev/null 2>&1 || fora+=("$fonte")
done
if ((${#fora[@]})); then
  echo "fora do formato de .clang-format (corrija com bash scripts/formatar.sh):" >&2
  printf '  %s\n' "${fora[@]}" >&2
  exit 1
fi
echo "formato: ${#fontes[@]} arquivos conferidos"
