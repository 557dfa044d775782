#!/usr/bin/env bash
# A month's receipts printed past one machine, measured on this one: a PostgreSQL primary and two hot standbys
# streaming from it (throwaway clusters of tests/refhost/postgres/servidor.sh: Unix sockets in a folder under /tmp,
# stopped and removed however the script ends), a database of NRW_BENCH_CONTRATOS generated terminations
# (bench/gerar_banco, relacional profile, twenty companies, terminations spread over 2024) loaded on the primary
# after the standbys started, so that it reaches them by streaming, and the month NRW_BENCH_MES printed in jsonl and
# in pdf two ways, taking turns NRW_BENCH_REPETICOES times:
#   - one run of nrwhost on the primary printing every company (the sample's stored query ReciboRescisaoPeriodo);
#   - three runs at once, one on the primary and one on each standby, each printing a third of the companies through
#     ReciboRescisaoLote, a stored query the script adds the way an administrator would (a company range and a
#     period).
# It prints the wall times (medians) and checks, on the last round, that the three runs together printed what the
# single run printed: scripts/conferir-recibos.py over the manifests and the traces (every contract of the month
# once, every run concluded), the three jsonl traces one after the other the same as the single trace once the
# progress lines, the closing lines, the company range and what a run's first contract cannot inherit are set
# aside, and the same PDF files (their creation time aside). Then it shows what a standby's replay lag does to a
# run: it pauses the replay of the second standby, terminates one more contract on the primary, prints the first
# companies there and on the first standby, and checks both against the list the primary gives. Last, the conflicts
# with replay: a run on the second standby while the primary vacuums away rows the run reads, with the standbys'
# protections off (the run is ended) and on (it finishes, also through a table locked on the primary).
#
# NRW_BENCH_CONTRATOS=60000 (about 5 000 terminations a month), NRW_BENCH_MES=2024-03, NRW_BENCH_REPETICOES=3.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

bash scripts/instalar-dependencias.sh

pasta=build/release
cmake --preset bench >/dev/null
cmake --build --preset bench --target nrwhost gerar_banco copiar_para_postgres >/dev/null

contratos=${NRW_BENCH_CONTRATOS:-60000}
mes=${NRW_BENCH_MES:-2024-03}
repeticoes=${NRW_BENCH_REPETICOES:-3}
inicio_mes=$mes-01
fim_mes=$mes-31 # the dates are ISO texts: -31 closes any month
empresas=20     # gerar_banco's
conferir="python3 scripts/conferir-recibos.py"

arquivo=$pasta/bancos/espelhos-relacional-$contratos.db
mkdir -p "$pasta/bancos"
if [[ ! -f $arquivo || $pasta/bench/gerar_banco -nt $arquivo || exemplo/exemplo.sql -nt $arquivo ]]; then
  rm -f "$arquivo"
  "$pasta/bench/gerar_banco" --perfil relacional "$arquivo" "$contratos" >/dev/null
fi

servidores="/tmp/nrwpg-espelhos-$$"
trabalho=$(mktemp -d /tmp/nrw-espelhos-XXXXXX)
trap 'bash tests/refhost/postgres/servidor.sh parar "$servidores"; rm -rf "$trabalho"' EXIT
servidor() { bash tests/refhost/postgres/servidor.sh "$@" >/dev/null; }
# psql as the clusters' superuser on the socket of $1 (the primary's folder or a standby's), database folha.
sql() {
  local socket=$1
  shift
  psql -X -q -At -v ON_ERROR_STOP=1 -h "$socket" -U nrwteste -d folha "$@"
}

servidor iniciar "$servidores" $$
primario=$servidores
espelhos=("$servidores/espelho1" "$servidores/espelho2")
psql -X -q -h "$primario" -U nrwteste -d postgres -c "CREATE DATABASE folha"
for espelho in "${espelhos[@]}"; do
  servidor replica "$primario" "$espelho"
  # What a DBA sets on a standby that serves long runs: the primary keeps the rows a run's snapshot still reads, and
  # replay waits for a run rather than cancel it.
  psql -X -q -h "$espelho" -U nrwteste -d postgres -v ON_ERROR_STOP=1 \
    -c "ALTER SYSTEM SET hot_standby_feedback = on" -c "ALTER SYSTEM SET max_standby_streaming_delay = -1" \
    -c "SELECT pg_reload_conf()" >/dev/null
done

inicio=$(date +%s%N)
lsn_antes=$(sql "$primario" -c "SELECT pg_current_wal_lsn()")
"$pasta/bench/copiar_para_postgres" "$arquivo" "postgresql:///folha?host=$primario&user=nrwteste"
# The administrator's stored query: the sample's main query with a company range and a period before its ORDER BY.
sql "$primario" <<'SQL'
INSERT INTO ConsultaSQL (Nome, Texto)
SELECT 'ReciboRescisaoLote',
       replace(Texto, ' ORDER BY r.CodigoEmpresa', ' WHERE r.CodigoEmpresa BETWEEN :pEmpresaInicial AND :pEmpresaFinal
   AND r.DataRescisao BETWEEN :pDataInicial AND :pDataFinal
 ORDER BY r.CodigoEmpresa')
  FROM ConsultaSQL WHERE Nome = 'ReciboRescisao' AND Texto LIKE '% ORDER BY r.CodigoEmpresa%';
SQL
[[ $(sql "$primario" -c "SELECT count(*) FROM ConsultaSQL WHERE Nome = 'ReciboRescisaoLote'") == 1 ]] ||
  { echo "bench-espelhos: a consulta ReciboRescisao não tem o ORDER BY esperado" >&2; exit 1; }
carregado=$(date +%s%N)

# Wait until every standby has replayed what the primary had written when the load ended.
esperar_replay() {
  local lsn=$1 espelho limite=$((SECONDS + 300))
  for espelho in "${espelhos[@]}"; do
    until [[ $(sql "$espelho" -c "SELECT pg_last_wal_replay_lsn() >= '$lsn'") == t ]]; do
      ((SECONDS < limite)) || { echo "bench-espelhos: '$espelho' não chegou a $lsn em 5 minutos" >&2; exit 1; }
      sleep 0.1
    done
  done
}
lsn_carga=$(sql "$primario" -c "SELECT pg_current_wal_lsn()")
esperar_replay "$lsn_carga"
replicado=$(date +%s%N)
wal=$(sql "$primario" -c "SELECT pg_size_pretty(pg_wal_lsn_diff('$lsn_carga', '$lsn_antes'))")

# The contracts the month should print, from the primary (nobody writes while the script prints).
sql "$primario" -F $'\t' -c "SELECT DISTINCT r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar FROM Rescisao r
  JOIN EventoRescisao er USING (CodigoEmpresa, CodigoFuncContr, Complementar)
  WHERE r.DataRescisao BETWEEN '$inicio_mes' AND '$fim_mes' ORDER BY 1, 2, 3" >"$trabalho/esperados.tsv"
recibos=$(wc -l <"$trabalho/esperados.tsv")

# The three runs: the companies in thirds, one third on each server, all as the read-only role nrwleitor.
servidores_terco=("$primario" "${espelhos[@]}")
tercos=()
for i in 0 1 2; do
  tercos+=("$((i * empresas / 3 + 1)) $(((i + 1) * empresas / 3))")
done
banco() { echo "postgresql:///folha?host=$1&user=nrwleitor"; }

# saida FORMATO DESTINO: the output options of a run of that format.
saida() {
  if [[ $1 == pdf ]]; then echo "--saida-pasta $2"; else echo "--saida $2.jsonl"; fi
}

# One run of all the companies; prints its wall time.
rodar_uma() {
  local formato=$1 destino=$2 comeco
  rm -rf "$destino" "$destino.jsonl"
  comeco=$(date +%s%N)
  # shellcheck disable=SC2046
  "$pasta/nrwhost" --banco "$(banco "$primario")" --consulta ReciboRescisaoPeriodo \
    --param "pDataInicial=$inicio_mes" --param "pDataFinal=$fim_mes" \
    --formato "$formato" $(saida "$formato" "$destino") 2>"$destino.stderr" ||
    { echo "bench-espelhos: a execução de todas as empresas falhou:" >&2; cat "$destino.stderr" >&2; return 1; }
  awk -v a="$comeco" -v b="$(date +%s%N)" 'BEGIN { printf "%.2f\n", (b - a) / 1e9 }'
}

# The three runs at once; prints the wall time from their start to the end of the last one, then each one's.
rodar_tres() {
  local formato=$1 destino=$2 comeco i proprios=() processos=()
  rm -rf "$destino"[012] "$destino"[012].jsonl
  comeco=$(date +%s%N)
  for i in 0 1 2; do
    read -r de ate <<<"${tercos[$i]}"
    # shellcheck disable=SC2046
    /usr/bin/time -o "$destino$i.tempo" -f '%e' "$pasta/nrwhost" --banco "$(banco "${servidores_terco[$i]}")" \
      --consulta ReciboRescisaoLote --param "pEmpresaInicial=$de" --param "pEmpresaFinal=$ate" \
      --param "pDataInicial=$inicio_mes" --param "pDataFinal=$fim_mes" \
      --formato "$formato" $(saida "$formato" "$destino$i") 2>"$destino$i.stderr" &
    processos+=($!)
  done
  for i in 0 1 2; do
    wait "${processos[$i]}" ||
      { echo "bench-espelhos: a execução $((i + 1)) das três falhou:" >&2; cat "$destino$i.stderr" >&2; return 1; }
  done
  for i in 0 1 2; do proprios+=("$(tail -n 1 "$destino$i.tempo")"); done
  awk -v a="$comeco" -v b="$(date +%s%N)" -v p="${proprios[*]}" 'BEGIN { printf "%.2f %s\n", (b - a) / 1e9, p }'
}

mediana() { grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A tempos
for ((r = 0; r < repeticoes; r++)); do
  for formato in jsonl pdf; do
    tempos[$formato,uma]+="$(rodar_uma "$formato" "$trabalho/todos-$formato")"$'\n'
    tempos[$formato,tres]+="$(rodar_tres "$formato" "$trabalho/terco-$formato")"$'\n'
  done
done

# What the last round printed: every contract once, and the three runs together the same as the single one.
echo "== conferência (a última rodada)"
$conferir --esperados "$trabalho/esperados.tsv" "$trabalho"/todos-pdf
$conferir --esperados "$trabalho/esperados.tsv" "$trabalho"/terco-pdf{0,1,2}
$conferir --esperados "$trabalho/esperados.tsv" "$trabalho"/todos-jsonl.jsonl
$conferir --esperados "$trabalho/esperados.tsv" "$trabalho"/terco-jsonl{0,1,2}.jsonl
python3 - "$trabalho" <<'PY'
import hashlib, json, os, re, sys

trabalho = sys.argv[1]

def trace(caminho):
    # The events of the receipts, without what differs by run: the progress and closing lines, the company range,
    # the row's position in its run's main query, and what a run's first contract has not inherited: the values of
    # the contract before, which sections 8 to 11 of a first copy still see (none of them prints one), and the
    # parameters an earlier contract set empty, which read as empty when never set.
    linhas = []
    for linha in open(caminho, encoding='utf-8'):
        evento = json.loads(linha)
        if evento['evento'] in ('progresso', 'concluido'):
            continue
        evento.pop('linha', None)
        parametros = evento.get('parametros', {})
        for nome in list(parametros):
            if (nome in ('pEmpresaInicial', 'pEmpresaFinal') or parametros[nome] == ''
                    or (evento['secao'] < 12 and re.fullmatch('C[0-9]+', nome))):
                del parametros[nome]
        linhas.append(json.dumps(evento, ensure_ascii=False))
    return linhas

def pasta(caminho):
    # Each contract's file, its creation time aside (the only byte that differs between two runs).
    arquivos = {}
    for linha in open(os.path.join(caminho, 'recibos.jsonl'), encoding='utf-8'):
        item = json.loads(linha)
        if 'arquivo' in item:
            dados = open(os.path.join(caminho, item['arquivo']), 'rb').read()
            dados = re.sub(rb'/CreationDate \(D:[0-9]+Z\)', b'', dados)
            arquivos[item['arquivo']] = (item['copias'], hashlib.sha256(dados).hexdigest())
    return arquivos

uma = trace(f'{trabalho}/todos-jsonl.jsonl')
tres = sum((trace(f'{trabalho}/terco-jsonl{i}.jsonl') for i in range(3)), [])
print(f'jsonl: {len(uma)} linhas de recibos; as três execuções juntas',
      'imprimiram o mesmo' if uma == tres else 'imprimiram OUTRA COISA')
for numero, (a, b) in enumerate(zip(uma + [''], tres + [''])):
    if a != b:
        a, b = (json.loads(x) if x else {} for x in (a, b))
        diferentes = {k: (a.get('parametros', {}).get(k), b.get('parametros', {}).get(k))
                      for k in set(a.get('parametros', {})) | set(b.get('parametros', {}))
                      if a.get('parametros', {}).get(k) != b.get('parametros', {}).get(k)}
        print(f'  a primeira diferença, na linha {numero + 1}: {diferentes or (a, b)}')
        break
iguais = uma == tres
uma = pasta(f'{trabalho}/todos-pdf')
tres = {}
for i in range(3):
    tres.update(pasta(f'{trabalho}/terco-pdf{i}'))
print(f'pdf: {len(uma)} arquivos; as três execuções juntas',
      'imprimiram os mesmos' if uma == tres else 'imprimiram OUTROS')
sys.exit(0 if iguais and uma == tres else 1)
PY

echo
echo "== $contratos rescisões carregadas no primário; $recibos recibos de $mes; $repeticoes rodadas (mediana)"
awk -v c="$inicio" -v f="$carregado" -v r="$replicado" -v w="$wal" 'BEGIN {
  printf "carga no primário %.1f s; os dois espelhos reproduziram os %s de WAL %.1f s depois\n",
    (f - c) / 1e9, w, (r - f) / 1e9 }'
printf '%-6s %14s %14s %10s   %s\n' formato "uma (todas)" "três juntas" "razão" "cada uma das três (primário, espelho 1, espelho 2)"
for formato in jsonl pdf; do
  uma=$(mediana <<<"${tempos[$formato,uma]}")
  tres=$(mediana <<<"${tempos[$formato,tres]}")
  cada=$(awk -v t="$tres" '$1 == t { $1 = ""; print; exit }' <<<"${tempos[$formato,tres]}")
  awk -v f="$formato" -v u="$uma" -v t="$tres" -v c="$cada" 'BEGIN {
    printf "%-6s %12.2f s %12.2f s %10.2f  %s\n", f, u, t, u / t, c }'
done

# The replay lag: the second standby stops replaying, one more termination of the month arrives on the primary.
echo
echo "== atraso de um espelho"
sql "${espelhos[1]}" -c "SELECT pg_wal_replay_pause()" >/dev/null
# A copy of company 1's first contract, as contract 999999, terminated on the first day of the month.
sql "$primario" <<SQL
BEGIN;
CREATE TEMPORARY TABLE Modelo AS
  SELECT CodigoEmpresa, CodigoFuncContr FROM Rescisao WHERE CodigoEmpresa = 1 AND Complementar = ''
   ORDER BY CodigoFuncContr LIMIT 1;
CREATE TEMPORARY TABLE NovoContrato AS SELECT c.* FROM Contrato c JOIN Modelo USING (CodigoEmpresa, CodigoFuncContr);
CREATE TEMPORARY TABLE NovaRescisao AS
  SELECT r.* FROM Rescisao r JOIN Modelo USING (CodigoEmpresa, CodigoFuncContr) WHERE r.Complementar = '';
CREATE TEMPORARY TABLE NovosEventos AS
  SELECT er.* FROM EventoRescisao er JOIN Modelo USING (CodigoEmpresa, CodigoFuncContr) WHERE er.Complementar = '';
UPDATE NovoContrato SET CodigoFuncContr = 999999;
UPDATE NovaRescisao SET CodigoFuncContr = 999999, DataRescisao = '$inicio_mes';
UPDATE NovosEventos SET CodigoFuncContr = 999999;
INSERT INTO Contrato SELECT * FROM NovoContrato;
INSERT INTO Rescisao SELECT * FROM NovaRescisao;
INSERT INTO EventoRescisao SELECT * FROM NovosEventos;
COMMIT;
SQL
lsn=$(sql "$primario" -c "SELECT pg_current_wal_lsn()")
esperar_espelho() {
  until [[ $(sql "$1" -c "SELECT pg_last_wal_replay_lsn() >= '$lsn'") == t ]]; do sleep 0.1; done
}
esperar_espelho "${espelhos[0]}"
read -r de ate <<<"${tercos[0]}"
sql "$primario" -F $'\t' -c "SELECT DISTINCT r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar FROM Rescisao r
  JOIN EventoRescisao er USING (CodigoEmpresa, CodigoFuncContr, Complementar)
  WHERE r.CodigoEmpresa BETWEEN $de AND $ate AND r.DataRescisao BETWEEN '$inicio_mes' AND '$fim_mes'
  ORDER BY 1, 2, 3" >"$trabalho/esperados-terco.tsv"
for i in 0 1; do
  espelho=${espelhos[$i]}
  echo "espelho $((i + 1)): reproduziu até $(sql "$espelho" -c "SELECT pg_last_wal_replay_lsn()") (o primário está em $lsn)," \
    "última transação de $(sql "$espelho" -c "SELECT now() - pg_last_xact_replay_timestamp()") atrás"
  "$pasta/nrwhost" --banco "$(banco "$espelho")" --consulta ReciboRescisaoLote --param "pEmpresaInicial=$de" \
    --param "pEmpresaFinal=$ate" --param "pDataInicial=$inicio_mes" --param "pDataFinal=$fim_mes" \
    --formato jsonl --saida-pasta "$trabalho/atraso$i" 2>/dev/null
  $conferir --esperados "$trabalho/esperados-terco.tsv" "$trabalho/atraso$i" || true
done
sql "${espelhos[1]}" -c "SELECT pg_wal_replay_resume()" >/dev/null
esperar_espelho "${espelhos[1]}"
echo "espelho 2, com a reprodução retomada, chegou a $lsn"

# Conflicts with replay, on the second standby: a run of the first companies in pdf (some seconds long) while the
# primary removes rows that the run's snapshot reads (VACUUM) and locks a table that it has read.
echo
echo "== conflitos com a reprodução"
espelho=${espelhos[1]}
# configurar_espelhos FEEDBACK DELAY: both standbys, since the primary keeps the rows that either one's feedback
# asks for; returns once the primary holds rows for none of them, or for both.
configurar_espelhos() {
  local e
  for e in "${espelhos[@]}"; do
    psql -X -q -h "$e" -U nrwteste -d postgres -v ON_ERROR_STOP=1 \
      -c "ALTER SYSTEM SET hot_standby_feedback = $1" -c "ALTER SYSTEM SET max_standby_streaming_delay = '$2'" \
      -c "SELECT pg_reload_conf()" >/dev/null
    until [[ $(sql "$e" -c "SHOW max_standby_streaming_delay") == "$2" ]]; do sleep 0.1; done
  done
  local retidos=0
  [[ $1 == off ]] || retidos=2
  until [[ $(sql "$primario" -c "SELECT count(backend_xmin) FROM pg_stat_replication") == "$retidos" ]]; do
    sleep 0.1
  done
}
# rodar_durante NOME SQL...: a run of the whole month on the second standby, and each SQL on the primary once the
# run holds its snapshot; prints how far behind the standby was two seconds later, the run's exit status and time,
# what it said on stderr and how its manifest ended.
rodar_durante() {
  local destino=$trabalho/$1 processo status comando comandos=() comeco
  for comando in "${@:2}"; do comandos+=(-c "$comando"); done
  comeco=$(date +%s%N)
  "$pasta/nrwhost" --banco "$(banco "$espelho")" --consulta ReciboRescisaoPeriodo \
    --param "pDataInicial=$inicio_mes" --param "pDataFinal=$fim_mes" \
    --formato pdf --saida-pasta "$destino" 2>"$destino.stderr" &
  processo=$!
  until [[ $(sql "$espelho" -c "SELECT count(backend_xmin) FROM pg_stat_activity
                                 WHERE application_name = 'nrwhost'") == 1 ]]; do
    sleep 0.1
  done
  sql "$primario" "${comandos[@]}" 2>&1 | grep -i 'dead but not yet removable' | head -n 1 || true
  sleep 2
  echo "dois segundos depois, o espelho 2 estava $(sql "$primario" -c "SELECT pg_wal_lsn_diff(pg_current_wal_lsn(),
    '$(sql "$espelho" -c "SELECT pg_last_wal_replay_lsn()")')") bytes atrás do primário"
  status=0
  wait "$processo" || status=$?
  awk -v a="$comeco" -v b="$(date +%s%N)" -v s="$status" \
    'BEGIN { printf "nrwhost saiu com %d depois de %.1f s", s, (b - a) / 1e9 }'
  echo ": $(grep -v '^aviso:' "$destino.stderr" | tr '\n\t' '  ' | cut -c1-300)"
  echo "o manifesto acaba com $(tail -n 1 "$destino/recibos.jsonl" | cut -c1-120)"
}

configurar_espelhos off 1s
echo "-- hot_standby_feedback = off, max_standby_streaming_delay = 1s; VACUUM no primário durante a execução:"
rodar_durante conflito "DELETE FROM EventoRescisao WHERE CodigoFuncContr = 999999" "VACUUM VERBOSE EventoRescisao"
{ grep -A1 'conflict with recovery' "$espelho/servidor.log" || echo "(nenhum conflito no log)"; } |
  sed 's/^/  log do espelho 2: /' | tail -n 2

configurar_espelhos on -1
echo "-- hot_standby_feedback = on, max_standby_streaming_delay = -1; VACUUM e LOCK TABLE no primário durante a execução:"
rodar_durante protegido "DELETE FROM EventoRescisao WHERE CodigoEmpresa = $empresas" "VACUUM VERBOSE EventoRescisao" \
  BEGIN "LOCK TABLE Contrato IN ACCESS EXCLUSIVE MODE" COMMIT
lsn=$(sql "$primario" -c "SELECT pg_current_wal_lsn()")
esperar_espelho "$espelho"
echo "espelho 2 chegou a $lsn depois da execução"
