#!/usr/bin/env bash
# Builds the receipt's fuzz target with the fuzz preset in build/fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer on every library it links) and runs it for the given seconds (default 60) on a copy of
# fuzz/corpus, so the repository's corpus never grows. Prints libFuzzer's final figures: executions, coverage (cov) and features (ft).
# A failing input is kept in build/fuzz/artefatos/; run it again with: build/fuzz/fuzz/fuzz_recibo FILE
set -euo pipefail
cd "$(dirname "$0")/.."

segundos="${1:-60}"
pasta=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_recibo

corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
mkdir -p "$pasta/artefatos"
registro="$pasta/fuzz.log"

echo "== fuzz_recibo por $segundos s"
status=0
"$pasta/fuzz/fuzz_recibo" -max_total_time="$segundos" -max_len=2048 -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$pasta/artefatos/" "$corpus" >"$registro" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
  echo "fuzz_recibo falhou (status $status); o fim do registro $registro:"
  tail -n 80 "$registro"
  exit "$status"
fi
grep -a -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)[[:space:]]' "$registro" | tail -n 1 || true
grep -a -E '^(Done|stat::)' "$registro" || true
