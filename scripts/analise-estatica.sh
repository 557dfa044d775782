#!/usr/bin/env bash
# Static analysis of our code (platform/ host/ plugin/ recibo/ refhost/): clang-tidy with the checks of .clang-tidy
# and cppcheck. Fails on any finding of either; a finding is silenced only in the code, with its reason beside it.
#   bash scripts/analise-estatica.sh
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
build=$raiz/build/analise
pastas='platform|host|plugin|recibo|refhost'

# A compile database of the whole project (tests included, so their headers resolve); nothing is compiled.
cmake --preset analise >/dev/null
# Only our own sources: tests/, bench/ and fuzz/ are left out (see .clang-tidy).
# Largest first: a file's analysis grows with its own code, and with few cores the last minutes should be the small
# files side by side, not one large file alone.
fontes=$(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json" \
           | grep -E "^$raiz/($pastas)/([^/]+/)?[^/]+\.cpp$" | sort -u | xargs -r stat -c '%s %n' | sort -k1,1nr -k2 \
           | cut -d' ' -f2-)
[ -n "$fontes" ] || { echo "nenhuma fonte em $build/compile_commands.json" >&2; exit 1; }
tarefas=$(nproc 2>/dev/null || echo 4)

falhou=0

echo "== clang-tidy"
# One file per process, in parallel; every finding is printed and counts.
achados=$(printf '%s\n' $fontes | xargs -P "$tarefas" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null \
            | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' || true)
if [ -n "$achados" ]; then
  echo "$achados"
  falhou=1
fi

echo "== cppcheck"
filtros=()
for pasta in ${pastas//|/ }; do filtros+=(--file-filter="$raiz/$pasta/*"); done
supressoes=(
  # Variant converts implicitly from its kinds of value, as the runtime's variant type does.
  --suppress="noExplicitConstructor:$raiz/platform/Variant.h"
  # A plain loop over a handful of items reads as well as an algorithm; clang-tidy reports the clear cases.
  --suppress=useStlAlgorithm
  # The standard and system headers are the compiler's business, not looked into.
  --suppress=missingIncludeSystem
)
# The compile database gives cppcheck the same files, include paths and definitions as the compiler.
if ! cppcheck --project="$build/compile_commands.json" "${filtros[@]}" --std=c++20 \
       --enable=warning,performance,portability,style --inline-suppr --error-exitcode=1 --quiet -j "$tarefas" \
       --template='{file}:{line}: {severity}: {message} [{id}]' "${supressoes[@]}"; then
  falhou=1
fi

if ((falhou)); then
  echo "análise estática: há achados" >&2
  exit 1
fi
echo "análise estática: nenhum achado"
