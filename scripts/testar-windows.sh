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
# runs in it. mscoree and mshtml off: nothing here needs .NET or a browser engine, and their installers would only
# slow the first start. Nothing runs under Wine while the builds compile (the test programs are not run to discover
# their cases: each is one test), so a new prefix is made beside them, and waited for before the first test.
export WINEDEBUG=-all WINEARCH=win32 WINEPREFIX="$raiz/build/windows/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml="
parar_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap parar_wine EXIT
# A prefix counts as made once its mark is there: one whose making was cut short is made again.
marca="$WINEPREFIX/.feito"
prefixo=""
if [ ! -f "$marca" ]; then
  mkdir -p "$WINEPREFIX"
  { wineboot -i >/dev/null 2>&1 || true; wineserver -w && touch "$marca"; } &
  prefixo=$!
fi

# GoogleTest for the cross target (Debian packages only its sources), built and installed once for both builds and
# the kit's test instead of once in each: about a tenth of the Windows part's time on two cores.
gtest="$raiz/build/googletest-mingw"
if [ ! -f "$gtest/instalado/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$gtest/instalado"
  cmake --build "$gtest" --target install
fi

# NRW_DEPURACAO: more settings of the Debug build's configure (the test command's -g1).
for preset in windows windows-release; do
  cmake --preset "$preset" -DNRW_GTEST_FONTES= -DGTest_DIR="$gtest/instalado/lib/cmake/GTest" \
    ${NRW_DEPURACAO:+"$NRW_DEPURACAO"}
  cmake --build --preset "$preset"
done

[ -z "$prefixo" ] || wait "$prefixo"
# One wineserver for all the tests, kept alive until the script ends. Debian's wineserver command starts every
# server with -p0: the moment the last Wine program of the prefix ends, the server closes its socket and shuts down,
# and a program that had just connected has its connection reset ("wine client error:0: recvmsg: Connection reset
# by peer"). In a parallel test run any instant at which no test is running ends a server, so the failure fell on a
# test now and then. A persistent server never shuts down while programs come and go. A server left in this prefix
# goes first: ours could not start beside it.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p
# The first program of a server's session starts Wine's own background processes (services.exe, explorer.exe...),
# which inherit its standard error and hold it open while they run: under a persistent server, for good, and ctest
# reading that program's output would wait for it until its timeout. wineboot starts them with nothing of ours open.
wineboot </dev/null >/dev/null 2>&1

for preset in windows windows-release; do
  ctest --preset "$preset"
done

bash tests/windows/testar-kit.sh build/windows-release "$gtest/instalado"
