#!/usr/bin/env bash
# The installable pieces as a user and a plug-in author get them, checked from the installed files only:
#   1. the Debian package nrwhost_<version>_<arch>.deb (cpack), made from the release build, the one the test
#      command has tested (optimised and hardened as Debian builds), checked by lintian (no errors), unpacked into a
#      throwaway root; nothing in it may name the source or build tree; its binaries pass hardening-check; the bash
#      completion answers;
#   2. with the source tree (build folders included) hidden, the unpacked nrwhost prints the sample receipts and
#      the expected trace of the sample byte for byte, and the example plug-in (exemplo/plugin-exemplo, copied out)
#      is built against the unpacked nhost package, tested on nhost::teste and run by that nrwhost;
#   3. `cmake --install` of the gcc build into a throwaway --prefix, moved elsewhere: with the tree hidden, its
#      nrwhost prints the expected trace of the sample, and the example plug-in builds and passes against it.
set -euo pipefail
cd "$(dirname "$0")/.."
projeto=$(pwd -P)

bash scripts/instalar-dependencias.sh

falhar() {
  echo "pacote: $*" >&2
  exit 1
}

temp=$(mktemp -d "${TMPDIR:-/tmp}/nrw-pacote.XXXXXX")
lintian_pid=""
trap '[ -z "$lintian_pid" ] || kill "$lintian_pid" 2>/dev/null; rm -rf "$temp"' EXIT
case $temp/ in "$projeto"/*) falhar "a pasta temporária $temp está dentro do projeto" ;; esac

# Runs a command with the project's folder hidden under an empty, read-only one, so that nothing of the source or
# build tree can be reached. Needs a mount namespace (root, or user namespaces).
ocultar=()
if unshare --mount --propagation private true 2>/dev/null; then
  ocultar=(unshare --mount --propagation private)
elif unshare --user --map-root-user --mount --propagation private true 2>/dev/null; then
  ocultar=(unshare --user --map-root-user --mount --propagation private)
fi
sem_arvore() {
  if ((${#ocultar[@]} == 0)); then
    falhar "sem namespaces de montagem (unshare) não dá para esconder a árvore do projeto"
  fi
  "${ocultar[@]}" sh -c 'mount -t tmpfs -o ro,size=4k nrw-oculto "$0" && test ! -e "$0/CMakeLists.txt" && exec "$@"' \
    "$projeto" "$@"
}

# The example plug-in, built and tested against an installed nhost package ($1: its prefix) from a copy outside
# the tree, in a mount namespace where the tree is hidden. Extra arguments: environment for the runs.
plugin_exemplo() {
  local prefixo=$1 pasta=$2
  shift 2
  sem_arvore env "$@" sh -c '
    set -e
    cmake -S "$1/fontes" -B "$1/build" -G Ninja -DCMAKE_PREFIX_PATH="$2" -DCMAKE_CXX_FLAGS=-Werror >/dev/null
    cmake --build "$1/build" >/dev/null
    ctest --test-dir "$1/build" --output-on-failure >"$1/ctest.txt" || { cat "$1/ctest.txt"; exit 1; }
    tail -n 3 "$1/ctest.txt" | head -n 1' sh "$pasta" "$prefixo"
}

echo "== pacote: construção do .deb"
# The release build, as the test command built and tested it (nothing is compiled again when it is up to date):
# the package holds the binaries the suite ran, stripped by cpack.
pasta=build/release
cmake --preset release >/dev/null
cmake --build --preset release
rm -f "$pasta"/nrwhost_*.deb
(cd "$pasta" && cpack -G DEB >/dev/null 2>"$temp/cpack.txt") || { cat "$temp/cpack.txt"; falhar "cpack falhou"; }
versao=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$pasta/nrwhost_${versao}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || falhar "o pacote $deb não foi gerado: $(ls "$pasta"/*.deb 2>/dev/null)"
echo "$deb"
dpkg-deb -f "$deb" Depends

# lintian reads the package on one processor for several seconds: it runs beside the checks below, and its verdict
# comes at the end.
lintian --fail-on error "$deb" >"$temp/lintian.txt" 2>&1 &
lintian_pid=$!

echo "== pacote: conteúdo"
raiz=$temp/raiz
dpkg -x "$deb" "$raiz"
# Debian 12's hardening, checked on what the package holds. Two of hardening-check's checks are left out: control-flow
# protection, which Debian 12 does not build with (its C runtime objects carry no IBT/SHSTK note, so no binary linked
# with them can have one), and "Fortify Source functions", which counts a call that the compiler proved safe as
# unprotected (glibc then calls the plain function): every buffer here is a container or an array the size of its call.
hardening=$(find "$raiz/usr/bin" "$raiz/usr/lib" -type f \( -name nrwhost -o -name '*.so*' \))
hardening-check --nocfprotection --nofortify $hardening >"$temp/hardening.txt" 2>&1 || {
  cat "$temp/hardening.txt"
  falhar "hardening-check"
}
echo "hardening-check: $(echo $hardening | wc -w) binários ok"
if grep -rlF "$projeto" "$raiz"; then
  falhar "arquivos do pacote nomeiam a árvore do projeto ($projeto)"
fi
libnhost=$(find "$raiz" -name libnhost.so.1)
[ -n "$libnhost" ] || falhar "o pacote não tem libnhost.so.1"
pasta_lib=$(dirname "$libnhost")
[ "$(objdump -p "$libnhost" | awk '$1 == "SONAME" { print $2 }')" = libnhost.so.1 ] || falhar "SONAME de libnhost"
for binario in "$raiz"/usr/bin/nrwhost "$libnhost" "$pasta_lib"/nrw/*.so; do
  if readelf -d "$binario" | grep -qE 'R(UN)?PATH'; then
    falhar "$binario tem caminho de busca de bibliotecas"
  fi
done

# The completion, as bash offers it: the options and the values of --formato.
completar() {
  bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
    _nrwhost
    echo "${COMPREPLY[*]}"' sh "$raiz/usr/share/bash-completion/completions/nrwhost" "$@"
}
[ "$(completar nrwhost --formato '')" = "texto pdf html jsonl nenhum" ] || falhar "completar --formato: $(completar nrwhost --formato '')"
[ "$(completar nrwhost --formato h)" = "html" ] || falhar "completar --formato h: $(completar nrwhost --formato h)"
[ "$(completar nrwhost --fo)" = "--formato --formulario" ] || falhar "completar --fo: $(completar nrwhost --fo)"
echo "completar: ok"

echo "== pacote: recibos de exemplo do pacote, sem a árvore do projeto"
sem_arvore env LD_LIBRARY_PATH="$pasta_lib" XDG_CACHE_HOME="$temp/cache" "$raiz/usr/bin/nrwhost" | tee "$temp/recibos.txt"
recibos=$(grep -c "TERMO DE RESCISÃO" "$temp/recibos.txt" || true)
[ "$recibos" -eq 6 ] || falhar "recibos de exemplo: $recibos, esperados 6"
ls "$temp"/cache/nrw/exemplo-*.db >/dev/null || falhar "o banco de exemplo não foi criado no cache"
cp tests/refhost/e2e/exemplo.jsonl "$temp/esperado-deb.jsonl"
sem_arvore env LD_LIBRARY_PATH="$pasta_lib" XDG_CACHE_HOME="$temp/cache" "$raiz/usr/bin/nrwhost" --formato jsonl \
  >"$temp/traco-deb.jsonl" 2>/dev/null
cmp "$temp/traco-deb.jsonl" "$temp/esperado-deb.jsonl" || falhar "o trace do nrwhost do pacote difere de exemplo.jsonl"
echo "trace do exemplo pelo pacote: igual ao esperado"

echo "== pacote: plug-in de exemplo contra o pacote"
mkdir -p "$temp/plugin-deb"
cp -r exemplo/plugin-exemplo "$temp/plugin-deb/fontes"
plugin_exemplo "$raiz/usr" "$temp/plugin-deb" LD_LIBRARY_PATH="$pasta_lib"
sem_arvore env LD_LIBRARY_PATH="$pasta_lib" XDG_CACHE_HOME="$temp/cache" "$raiz/usr/bin/nrwhost" \
  --plugin "$temp/plugin-deb/build/zefoORListaContratos.so" --modelo "$temp/plugin-deb/fontes/lista.modelo"

echo "== pacote: cmake --install num --prefix descartável, depois movido"
cmake --preset gcc >/dev/null
cmake --build --preset gcc >/dev/null
cmake --install build/gcc --prefix "$temp/prefixo" >/dev/null
mv "$temp/prefixo" "$temp/movido"
cp tests/refhost/e2e/exemplo.jsonl "$temp/esperado.jsonl"
sem_arvore env XDG_CACHE_HOME="$temp/cache-movido" "$temp/movido/bin/nrwhost" --formato jsonl \
  >"$temp/traco.jsonl" 2>/dev/null
cmp "$temp/traco.jsonl" "$temp/esperado.jsonl" || falhar "o trace do nrwhost movido difere de exemplo.jsonl"
echo "trace do exemplo: igual ao esperado"
mkdir -p "$temp/plugin-prefixo"
cp -r exemplo/plugin-exemplo "$temp/plugin-prefixo/fontes"
plugin_exemplo "$temp/movido" "$temp/plugin-prefixo"

echo "== pacote: lintian"
lintian_ok=1
wait "$lintian_pid" || lintian_ok=0
lintian_pid=""
grep -v "running with root privileges" "$temp/lintian.txt" || true
((lintian_ok)) || falhar "lintian encontrou erros em $deb"
