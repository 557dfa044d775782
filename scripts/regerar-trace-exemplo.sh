#!/usr/bin/env bash
# Writes again the expected trace of the sample database, tests/refhost/e2e/exemplo.jsonl, from the nrwhost and module
# built now, and shows what changed against the committed file. Run it after a change that is meant to move the sample's
# receipts; read the diff line by line against exemplo/exemplo.sql before committing it, since the end-to-end test
# takes this file as the truth. The preset is gcc unless NRW_PRESET names another.
#   bash scripts/regerar-trace-exemplo.sh
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") ;;
  -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "uso: bash scripts/regerar-trace-exemplo.sh" >&2; exit 2 ;;
esac

preset=${NRW_PRESET:-gcc}
esperado=tests/refhost/e2e/exemplo.jsonl

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target nrwhost zefoORReciboRescisao >/dev/null

# As the end-to-end test runs it: the sample database (built again from exemplo.sql when that is newer), the default
# template, parameters and number format. Warnings go to stderr, not into the file.
"build/$preset/nrwhost" --formato jsonl --saida "$esperado"

if git diff --quiet -- "$esperado"; then
  echo "$esperado: sem mudança"
else
  git --no-pager diff --stat -- "$esperado"
  echo "revise com: git diff -- $esperado"
fi
