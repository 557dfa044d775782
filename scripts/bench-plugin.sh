#!/usr/bin/env bash
# Benchmarks the plug-in: builds optimised with the bench preset in build/release and runs the floor and
# print-request benchmarks at 10 000, 100 000 and 1 000 000 rows; the summary gives ns per row and the ratios.
# Arguments go to the benchmark program (default: --benchmark_repetitions=3; the summary takes the lowest figure of
# each); NRW_BENCH_LINHAS="10000 100000" picks the sizes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

cmake --preset bench >/dev/null
cmake --build --preset bench --target recibo_bench
./build/release/bench/recibo_bench "${@:---benchmark_repetitions=3}"
