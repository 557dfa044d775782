#!/usr/bin/env bash
# Installs what the 32-bit Windows build and its Wine test run need, only what is missing:
# the i686 MinGW-w64 cross compiler, the GoogleTest sources (built for the target by the project),
# and Wine with its 32-bit part (which needs the i386 architecture).
set -euo pipefail

falta=()
tem() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

for pacote in g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest wine; do
  tem "$pacote" || falta+=("$pacote")
done

precisa_i386=0
if ! tem wine32:i386; then
  falta+=(wine32:i386)
  dpkg --print-foreign-architectures | grep -qx i386 || precisa_i386=1
fi

[ ${#falta[@]} -eq 0 ] && exit 0

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

[ "$precisa_i386" -eq 1 ] && sudo_ dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
sudo_ apt-get update -q
sudo_ apt-get install -y -q --no-install-recommends "${falta[@]}"
