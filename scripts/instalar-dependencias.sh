#!/usr/bin/env bash
# Installs, only when missing, the Debian packages the build and the tests need.
set -euo pipefail

pacotes=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
         libsqlite3-dev binutils clang-tidy clang-format cppcheck time)
faltam=()
for pacote in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$pacote")
done
if ((${#faltam[@]})); then
  echo "instalando: ${faltam[*]}"
  sudo_=""
  [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  $sudo_ apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -q "${faltam[@]}"
fi
