#!/usr/bin/env bash
# The 32-bit Windows build: installs what is missing, cross-builds nhost.dll, the module and the tests, and runs
# the tests under Wine (the export-table check among them). Exit status: that of the build or of ctest.
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"

bash scripts/instalar-windows.sh

# A prefix of this build's own, made once before anything runs in it, so that the test discovery of a parallel
# build does not race to create it. mscoree and mshtml off: nothing here needs .NET or a browser engine, and their
# installers would only slow the first start.
export WINEDEBUG=-all WINEARCH=win32 WINEPREFIX="$raiz/build/windows/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

parar_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap parar_wine EXIT

cmake --preset windows
cmake --build --preset windows
ctest --preset windows
