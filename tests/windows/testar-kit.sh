#!/usr/bin/env bash
# The Windows kit as an integrator gets it: the zip cpack makes from a cross build folder, unpacked alone in a
# temporary folder beside a copy of the Windows host test. The test is built against the kit's nhost package with the
# cross compiler and run under Wine from the kit's bin folder, so that the module, nhost.dll and the runtime it loads
# are the kit's; the kit's DLLs then have their export and import tables checked.
# Usage: tests/windows/testar-kit.sh BUILD_FOLDER GOOGLETEST_PREFIX (GoogleTest installed for the cross target), with
# Wine's environment set as scripts/testar-windows.sh sets it.
set -euo pipefail

fontes="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
compilacao="$(cd "$1" && pwd)"
gtest="$(cd "$2" && pwd)"

temporaria="$(mktemp -d)"
trap 'rm -rf "$temporaria"' EXIT

cpack --config "$compilacao/CPackConfig.cmake" -B "$temporaria/pacote" >/dev/null
zips=("$temporaria"/pacote/*.zip)
[ ${#zips[@]} -eq 1 ] || { echo "cpack made ${#zips[@]} zips, expected one" >&2; exit 1; }

mkdir "$temporaria/kit" "$temporaria/teste"
(cd "$temporaria/kit" && cmake -E tar xf "${zips[0]}")
rm -rf "$temporaria/pacote"
kit=("$temporaria"/kit/*)
[ ${#kit[@]} -eq 1 ] && [ -d "${kit[0]}" ] || { echo "the zip does not open into one folder" >&2; exit 1; }
kit="${kit[0]}"
echo "kit: $(basename "${zips[0]}")"

# What an integrator has of their own: the cross compiler and a toolchain file naming it.
cp "$fontes/kit/CMakeLists.txt" "$fontes/ModuloWindows_test.cpp" "$fontes/MainTestes.cpp" "$temporaria/teste/"
cp -r "$gtest" "$temporaria/googletest"
cat >"$temporaria/teste/mingw-i686.cmake" <<'FIM'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
FIM

cmake -S "$temporaria/teste" -B "$temporaria/teste/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$temporaria/teste/mingw-i686.cmake" -DCMAKE_PREFIX_PATH="$kit" \
  -DGTest_DIR="$temporaria/googletest/lib/cmake/GTest" >/dev/null
cmake --build "$temporaria/teste/build" >/dev/null

wine "$kit/bin/ModuloWindows_test.exe"
cmake -DOBJDUMP=i686-w64-mingw32-objdump -DMODULO="$kit/bin/zefoORReciboRescisao.dll" -DNHOST="$kit/bin/nhost.dll" \
  -P "$fontes/VerificarDll.cmake"
