#!/usr/bin/env bash
# The sample receipts: installs what building and running need and the machine lacks, builds nrwhost and the module
# in the release build (the one the test command tests and the Debian package holds; a first configuration leaves
# the tests out, since only the test command installs what they need), and prints the receipts of the sample
# database as text. Any argument is passed on to nrwhost (--formato html --saida recibos.html ...) and means what it
# means in the folder the script was run from: only the build steps run in the repository's root.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)

bash "$raiz/scripts/instalar-dependencias.sh" --execucao >&2
(
  cd "$raiz"
  testes=()
  [ -f build/release/CMakeCache.txt ] || testes=(-DNRW_TESTES=OFF)
  cmake --preset release "${testes[@]}" >/dev/null
  cmake --build --preset release --target nrwhost >&2
)
exec "$raiz/build/release/nrwhost" "$@"
