#!/usr/bin/env bash
# scripts/diferencial.sh against builds that agree and one that does not: a build compared with itself passes, a
# build whose trace of one database has a changed line fails naming that database, its seed, both builds and the
# line, and keeps that database only; a build folder without nrwhost is refused naming it.
#   diferencial_test.sh PROJETO BUILD
set -uo pipefail
projeto="$1"
build="$2"
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
falhou=0

esperar() {  # esperar DESCRIÇÃO CONDIÇÃO...
  local descricao="$1"
  shift
  if ! "$@"; then
    echo "FALHOU: $descricao"
    falhou=1
  fi
}

# The same build twice.
saida="$(bash "$projeto/scripts/diferencial.sh" 4 --pasta "$build" --pasta "$build" --falhas "$pasta/falhas1" 2>&1)"
status=$?
echo "$saida"
esperar "a mesma build concorda consigo (status $status)" test "$status" -eq 0
esperar "nenhuma diferença relatada" grep -q "4 bancos (sementes 1 a 4), 2 builds .*: 0 bancos impressos de modo diferente" <<<"$saida"

# A build that prints the second line of one database's trace differently.
mkdir -p "$pasta/outra"
cat >"$pasta/outra/nrwhost" <<FIM
#!/usr/bin/env bash
case "\$*" in
  *banco-3.db*"--formato jsonl"*) "$build/nrwhost" "\$@" | sed '2s/^/X/'; exit "\${PIPESTATUS[0]}" ;;
esac
exec "$build/nrwhost" "\$@"
FIM
chmod +x "$pasta/outra/nrwhost"
saida="$(bash "$projeto/scripts/diferencial.sh" 4 --pasta "$build" --pasta "$pasta/outra" --falhas "$pasta/falhas2" 2>&1)"
status=$?
echo "$saida"
esperar "uma diferença falha (status $status)" test "$status" -eq 1
esperar "o banco, a semente, as builds e a linha são nomeados" grep -qF \
  "banco-3.db (semente 3), --formato jsonl: $build e $pasta/outra diferem (saída), primeira linha diferente: 2" <<<"$saida"
esperar "a linha diferente da outra build é mostrada" grep -q "^  $pasta/outra: X{" <<<"$saida"
esperar "só o banco que difere é guardado" test "$(ls "$pasta/falhas2" | grep -v '^banco-3\.')" = ""
esperar "o banco guardado tem seus argumentos" test -s "$pasta/falhas2/banco-3.db" -a -s "$pasta/falhas2/banco-3.args"
esperar "o que cada build escreveu fica ao lado" grep -q "^X{" "$pasta/falhas2/banco-3.jsonl.1"
esperar "o mesmo banco sai de novo da semente" cmp -s "$pasta/falhas2/banco-3.args" <(
  "$build/tests/diferencial/gerar_diferencial" "$pasta/de-novo" 3 1 >/dev/null && cat "$pasta/de-novo/banco-3.args")
esperar "a contagem diz um banco" grep -q ": 1 bancos impressos de modo diferente" <<<"$saida"

# A build whose texto of one database stops one line short: the first differing line is the one it lacks.
mkdir -p "$pasta/curta"
cat >"$pasta/curta/nrwhost" <<FIM
#!/usr/bin/env bash
case "\$*" in
  *banco-2.db*"--formato texto"*) "$build/nrwhost" "\$@" | sed '\$d'; exit "\${PIPESTATUS[0]}" ;;
esac
exec "$build/nrwhost" "\$@"
FIM
chmod +x "$pasta/curta/nrwhost"
saida="$(bash "$projeto/scripts/diferencial.sh" 2 --pasta "$build" --pasta "$pasta/curta" --falhas "$pasta/falhas4" 2>&1)"
status=$?
echo "$saida"
linhas=$(wc -l <"$pasta/falhas4/banco-2.texto.0")
esperar "uma saída cortada falha (status $status)" test "$status" -eq 1
esperar "a primeira linha que falta é nomeada" grep -qF \
  "banco-2.db (semente 2), --formato texto: $build e $pasta/curta diferem (saída), primeira linha diferente: $linhas" <<<"$saida"

# A folder without nrwhost.
saida="$(bash "$projeto/scripts/diferencial.sh" 1 --pasta "$build" --pasta "$pasta/nada" --falhas "$pasta/falhas3" 2>&1)"
status=$?
echo "$saida"
esperar "uma build que falta é recusada (status $status)" test "$status" -eq 2
esperar "a build que falta é nomeada" grep -qF "falta $pasta/nada/nrwhost" <<<"$saida"

exit "$falhou"
