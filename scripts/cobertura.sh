#!/usr/bin/env bash
# Line and branch coverage of the whole test suite, per folder of our code.
# Builds the coverage preset (clang source-based coverage), runs every test with one profile per process and
# module, merges them and prints llvm-cov's summary for platform/, host/, plugin/, recibo/ and refhost/.
#   bash scripts/cobertura.sh            summary only
#   bash scripts/cobertura.sh --html     also writes build/coverage/html/index.html (uncovered lines shown)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
build=$raiz/build/coverage
perfis=$build/perfis

# The tools of the compiler that built the instrumentation: profile formats differ between versions.
versao=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
llvm_cov=$(command -v "llvm-cov-$versao" || command -v llvm-cov)
llvm_profdata=$(command -v "llvm-profdata-$versao" || command -v llvm-profdata)

cmake --preset coverage >/dev/null
cmake --build --preset coverage
rm -rf "$perfis"
mkdir -p "$perfis"
# The preset sets LLVM_PROFILE_FILE to $perfis/%p-%m.profraw: one file per process (%p) and per instrumented
# binary (%m), so nhost, the module and the program that loaded them do not overwrite one another.
# ArquivoNoLimite is left out: the file-size cap those tests set on nrwhost also stops its profile from being written, which they would
# read as output of nrwhost's own; they run in every other build.
ctest --preset coverage -E 'ArquivoNoLimite'

"$llvm_profdata" merge -sparse "$perfis"/*.profraw -o "$build/cobertura.profdata"

# Every instrumented binary: the test programs, nrwhost, nhost and the module.
# llvm-cov takes the first as a plain argument and the others after -object.
objetos=()
while IFS= read -r arquivo; do
  if ((${#objetos[@]} == 0)); then objetos+=("$arquivo"); else objetos+=(-object "$arquivo"); fi
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f \( -name '*.so' -o -perm -u+x \) -print \
           | while IFS= read -r f; do
               [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ] && echo "$f"
             done | sort)

# llvm-cov warns of "functions with mismatched data": the inline functions of our headers are compiled into every
# binary that uses them, and a copy that never ran in one binary is matched against the profile of another. The
# lines are still counted from the binaries whose copy did run.
opcoes=(-instr-profile="$build/cobertura.profdata")

# One report over all five folders (file names come out relative to the root), summed per folder.
# Columns of a file's row: regions, functions and lines (count, missed, percentage each), then branches.
"$llvm_cov" report "${opcoes[@]}" "${objetos[@]}" \
    "$raiz/platform" "$raiz/host" "$raiz/plugin" "$raiz/recibo" "$raiz/refhost" >"$build/cobertura.txt"
awk '
  $1 ~ /^(platform|host|plugin|recibo|refhost)\// {
    split($1, partes, "/"); p = partes[1]
    l[p] += $8; lf[p] += $9; r[p] += $11; rf[p] += $12
  }
  function pct(total, falta) { return total ? sprintf("%.2f%%", 100 * (total - falta) / total) : "-" }
  END {
    printf "\n%-10s %8s %8s %8s   %8s %8s %8s\n", "pasta", "linhas", "falta", "%linhas", "ramos", "falta", "%ramos"
    n = split("platform host plugin recibo refhost", ordem, " ")
    for (i = 1; i <= n; i++) {
      p = ordem[i]
      printf "%-10s %8d %8d %8s   %8d %8d %8s\n", p "/", l[p], lf[p], pct(l[p], lf[p]), r[p], rf[p], pct(r[p], rf[p])
    }
  }' "$build/cobertura.txt"
echo "por arquivo: $build/cobertura.txt"

if [ "${1:-}" = "--html" ]; then
  "$llvm_cov" show "${opcoes[@]}" "${objetos[@]}" -format=html -output-dir="$build/html" \
    -show-line-counts-or-regions -show-branches=count \
    "$raiz/platform" "$raiz/host" "$raiz/plugin" "$raiz/recibo" "$raiz/refhost"
  echo "html: $build/html/index.html"
fi
