#!/usr/bin/env bash
# The receipts of the sample database: installs what the machine lacks, builds nrwhost and the module (release), and
# prints them as text. Any argument is passed on to nrwhost (--formato html --saida recibos.html ...).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release --target nrwhost >&2
exec build/release/nrwhost "$@"
