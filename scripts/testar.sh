#!/usr/bin/env bash
# Every test of the project: checks the layout of the sources (.clang-format), builds with g++, clang and the
# sanitizers (AddressSanitizer, UndefinedBehaviorSanitizer, leaks included) and runs the whole suite on each (on
# SQLite and on a throwaway PostgreSQL server the suite starts and stops itself), then the same suite on the release
# build, the one that ships (g++ -O2, hardened as Debian builds: the Debian package and scripts/recibos-exemplo.sh
# are made from it), and checks that the builds print the same traces; then the Debian package and the plug-in kit,
# a minute of fuzzing, the static analysis and the 32-bit Windows build under Wine, Debug and release.
# Each step prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

inicio=$SECONDS
etapa_inicio=$SECONDS
etapa_nome=""
etapa() {
  if [ -n "$etapa_nome" ]; then
    echo "-- $etapa_nome: $((SECONDS - etapa_inicio)) s"
  fi
  etapa_nome=$1
  etapa_inicio=$SECONDS
  [ -z "$1" ] || echo "== $1"
}

bash scripts/instalar-dependencias.sh

etapa formato
bash scripts/formatar.sh --verificar

# The Debug builds here carry line tables only (-g1): the file, line and function a sanitizer's report or a crash's
# backtrace shows, at a sixth less of the builds' compile time than full debugging information. The setting stays
# in the build folder; -DCMAKE_CXX_FLAGS_DEBUG=-g on the preset's configure brings the full information back.
depuracao=-DCMAKE_CXX_FLAGS_DEBUG=-g1
for preset in gcc clang asan; do
  etapa "$preset"
  cmake --preset "$preset" "$depuracao" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

# The tests are asked for explicitly: scripts/recibos-exemplo.sh configures this folder without them when it is the
# first to make it.
etapa release
cmake --preset release -DNRW_TESTES=ON >/dev/null
cmake --build --preset release
ctest --preset release

etapa "recibos de exemplo"
# What scripts/recibos-exemplo.sh prints, from the binary it builds, is the expected trace of the sample.
cache_exemplo=$(mktemp -d "${TMPDIR:-/tmp}/nrw-exemplo.XXXXXX")
XDG_CACHE_HOME="$cache_exemplo" bash scripts/recibos-exemplo.sh --formato jsonl 2>/dev/null \
  | cmp - tests/refhost/e2e/exemplo.jsonl
rm -rf "$cache_exemplo"
echo "scripts/recibos-exemplo.sh: o trace do exemplo é o esperado"

etapa "builds concordam"
# Random databases of the sample's shape print the same traces and texts with g++ Debug, g++ release and clang.
bash scripts/diferencial.sh 300

# The Debian package is made from the release build above.
etapa "pacote e kit de plug-ins"
bash scripts/pacote.sh

etapa "fuzz (um minuto)"
bash scripts/fuzz.sh 60

etapa "análise estática"
bash scripts/analise-estatica.sh

etapa windows
NRW_DEPURACAO="$depuracao" bash scripts/testar-windows.sh

etapa ""
echo "== tudo: $((SECONDS - inicio)) s"
