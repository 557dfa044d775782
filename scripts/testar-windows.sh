#!/usr/bin/env bash
# The 32-bit Windows build: installs what is missing, cross-builds nhost.dll, the module and the tests twice, Debug
# (windows) and optimised as a Windows user takes them (windows-release), and runs every test of both under Wine
# (the export-table check among them); then makes the Windows kit from the optimised build and tests it unpacked on
# its own. Exit status: that of the first build, test run or kit check that fails.
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"

bash scripts/instalar-windows.sh

# One prefix for both builds (the windows-release preset points its tests at this one), made once before anything
# runs in it, so that the test discovery of a parallel build does not race to create it. mscoree and mshtml off:
# nothing here needs .NET or a browser engine, and their installers would only slow the first start.
export WINEDEBUG=-all WINEARCH=win32 WINEPREFIX="$raiz/build/windows/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

parar_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap parar_wine EXIT

for preset in windows windows-release; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

bash tests/windows/testar-kit.sh build/windows-release
