#!/usr/bin/env bash
# Installs, only when missing, the Debian packages the project needs.
#   bash scripts/instalar-dependencias.sh              building, running and every test, benchmark and analysis
#   bash scripts/instalar-dependencias.sh --execucao   only building and running nrwhost (the main job)
set -euo pipefail

# Building nrwhost and the module, and running them.
execucao=(cmake ninja-build g++ libsqlite3-dev libpq-dev)
# The PDF writer (cairo, pango and a font to embed).
execucao+=(pkg-config libcairo2-dev libpango1.0-dev fonts-dejavu-core)
# The types that draw what DejaVu Sans lacks instead of an empty box: emoji, and other symbols.
execucao+=(fonts-noto-color-emoji fonts-symbola)
# nrwhost servir's HTTP server, and the zip archive of its per-contract files.
execucao+=(libcpp-httplib-dev libzip-dev)
# One file per receipt with its SHA-256, archival PDF and signatures: libcrypto, qpdf's library and the sRGB profile.
execucao+=(libssl-dev libqpdf-dev icc-profiles-free)
# The tests, the sanitizer and fuzz builds, the static analysis and the benchmarks.
testes=(clang libclang-rt-14-dev lld libgtest-dev libgmock-dev libbenchmark-dev binutils clang-tidy clang-format cppcheck
        time dpkg-dev lintian file bash-completion poppler-utils chromium qpdf openssl python3-pikepdf)
# The clerk's page driven in the browser.
testes+=(chromium-driver python3-selenium)
# The tests' throwaway PostgreSQL servers, and psql for loading the sample into one.
testes+=(postgresql postgresql-client)
# The checker of receipts printed by several runs, and its test.
testes+=(python3)
# What the benchmarks change in the databases they generate.
testes+=(sqlite3)

case "${1:-}" in
  "") pacotes=("${execucao[@]}" "${testes[@]}") ;;
  --execucao) pacotes=("${execucao[@]}") ;;
  *) echo "uso: $0 [--execucao]" >&2; exit 2 ;;
esac

# One query for every package (one each took seconds): a package it does not list as installed is missing.
declare -A instalados=()
while read -r nome estado; do
  [ "$estado" != "install ok installed" ] || instalados[$nome]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${pacotes[@]}" 2>/dev/null || true)
faltam=()
for pacote in "${pacotes[@]}"; do
  [ -n "${instalados[$pacote]:-}" ] || faltam+=("$pacote")
done
if ((${#faltam[@]})); then
  echo "instalando: ${faltam[*]}"
  sudo_=""
  [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  $sudo_ apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -q "${faltam[@]}"
fi

# hardening-check, for the Debian package's binaries: it comes with devscripts, whose many recommended tools the
# project does not need.
if [ -z "${1:-}" ] && ! dpkg-query -W -f='${Status}' devscripts 2>/dev/null | grep -q 'install ok installed'; then
  echo "instalando: devscripts"
  sudo_=""
  [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  $sudo_ apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -q --no-install-recommends devscripts
fi
