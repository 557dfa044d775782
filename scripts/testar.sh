#!/usr/bin/env bash
# Every test of the project: checks the layout of the sources (.clang-format), builds with g++, clang and the
# sanitizers (AddressSanitizer, UndefinedBehaviorSanitizer, leaks included) and runs the whole suite on each (on
# SQLite and on a throwaway PostgreSQL server the suite starts and stops itself), then the Debian package and the
# plug-in kit, a minute of fuzzing, the static analysis and the 32-bit Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

echo "== formato"
bash scripts/formatar.sh --verificar

for preset in gcc clang asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

# The Debian package and the plug-in kit, checked from the installed files only.
echo "== pacote e kit de plug-ins"
bash scripts/pacote.sh

echo "== fuzz (um minuto)"
bash scripts/fuzz.sh 60

echo "== análise estática"
bash scripts/analise-estatica.sh

echo "== windows"
bash scripts/testar-windows.sh
