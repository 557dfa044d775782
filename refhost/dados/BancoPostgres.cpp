#include "refhost/dados/BancoPostgres.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "platform/TObject.h"
#include "refhost/dados/DataSetPostgres.h"
#include "refhost/dados/Nomes.h"
#include "refhost/dados/ParametrosPostgres.h"
#include "refhost/dados/SessaoPostgres.h"

namespace {

bool SoBrancos(const std::string& Texto) { return Texto.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

std::string SemQuebraFinal(std::string Texto)
{
    while (!Texto.empty() && (Texto.back() == '\n' || Texto.back() == ' ' || Texto.back() == '.')) {
        Texto.pop_back();
    }
    // libpq's messages of a failed connection run over several lines.
    std::replace(Texto.begin(), Texto.end(), '\n', ' ');
    std::replace(Texto.begin(), Texto.end(), '\t', ' ');
    return Texto;
}

bool Contem(const std::string& Texto, const char* Parte) { return Texto.find(Parte) != std::string::npos; }

// Why the connection failed, told the way a user can act on it. libpq's reasons are English unless the system
// translates them, so the known ones are recognised by libpq's own tests first and its words after.
[[noreturn]] void FalhaDeConexao(PGconn* Conexao)
{
    const std::string Servidor = NomeServidor(Conexao);
    const std::string Motivo = SemSenha(SemQuebraFinal(PQerrorMessage(Conexao)), Conexao);
    const char* Usuario = PQuser(Conexao);
    const std::string Quem = Usuario != nullptr && *Usuario != '\0' ? " do usuário '" + std::string(Usuario) + "'" : "";
    if (PQconnectionNeedsPassword(Conexao) != 0 || Contem(Motivo, "no password supplied")) {
        throw Exception("O " + Servidor + " pede uma senha" + Quem +
                        ", e nenhuma foi encontrada: guarde-a no arquivo "
                        "~/.pgpass (ou no que PGPASSFILE indicar) ou na variável PGPASSWORD (" +
                        Motivo + ").");
    }
    if (Contem(Motivo, "authentication failed") || Contem(Motivo, "no pg_hba.conf entry") ||
        Contem(Motivo, "role \"")) {
        throw Exception(std::string("A autenticação") + Quem + " foi recusada pelo " + Servidor + " (" + Motivo + ").");
    }
    if (Contem(Motivo, "database \"") && Contem(Motivo, "does not exist")) {
        const char* Banco = PQdb(Conexao);
        throw Exception("O banco de dados '" + std::string(Banco != nullptr ? Banco : "") + "' não existe no " +
                        Servidor + " (" + Motivo + ").");
    }
    throw Exception("Não foi possível conectar ao " + Servidor + ": o servidor não está no ar ou não é alcançável (" +
                    Motivo + ").");
}

// What the server says besides results (a function's RAISE NOTICE, a WARNING) reaches stderr on one line of its
// own, without control characters that would move the terminal's cursor, and never with the password.
void MostrarAvisoDoServidor(void* Conexao, const char* Mensagem)
{
    std::string Texto = SemSenha(SemQuebraFinal(Mensagem), static_cast<const PGconn*>(Conexao));
    std::replace_if(
        Texto.begin(), Texto.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7f; }, '?');
    std::cerr << "nrwhost: aviso do PostgreSQL: " << Texto << '\n';
}

}  // namespace

TBancoPostgres::TBancoPostgres(const std::string& Conexao) : TBancoPostgres(Conexao, std::string()) {}

TBancoPostgres::TBancoPostgres(const std::string& Conexao, const std::string& Instantaneo)
    : FSessao(std::make_shared<TSessaoPostgres>()), FConexao(Conexao)
{
    RecusarSenhaNaConexao(Conexao);
    // The text given is expanded in place of dbname, and nothing it says can undo the client encoding set after
    // it. The session is named nrwhost unless the text or PGAPPNAME names it otherwise.
    const std::array<const char*, 4> Chaves = {"fallback_application_name", "dbname", "client_encoding", nullptr};
    const std::array<const char*, 4> Valores = {"nrwhost", Conexao.c_str(), "UTF8", nullptr};
    FSessao->Conexao.reset(PQconnectdbParams(Chaves.data(), Valores.data(), 1));
    PGconn* Bruta = FSessao->Conexao.get();
    if (Bruta == nullptr) {
        throw Exception("Não foi possível conectar ao servidor PostgreSQL: falta memória.");
    }
    RecusarBancoQueEConexao(Bruta);
    if (PQstatus(Bruta) != CONNECTION_OK) {
        FalhaDeConexao(Bruta);
    }
    PQsetNoticeProcessor(Bruta, MostrarAvisoDoServidor, Bruta);
    FSessao->Servidor = NomeServidor(Bruta);
    TSessaoPostgres& Sessao = *FSessao;
    const std::string Preparo = "ao preparar a sessão no " + Sessao.Servidor;
    // Dates come as ISO texts, as on SQLite; a statement the run sends is read-only even should its transaction
    // somehow end.
    ExecutarPG(Sessao, "SET DateStyle = ISO", {}, Preparo);
    ExecutarPG(Sessao, "SET default_transaction_read_only = on", {}, Preparo);
    const TResultadoPG Limite = ExecutarPG(Sessao, "SHOW statement_timeout", {}, Preparo);
    Sessao.TempoLimite = PQgetvalue(Limite.get(), 0, 0);
    if (Sessao.TempoLimite == "0") {
        ExecutarPG(Sessao, std::string("SET statement_timeout = '") + TempoLimitePadrao + "'", {}, Preparo);
        Sessao.TempoLimite = TempoLimitePadrao;
    }
    ExecutarPG(Sessao, "BEGIN TRANSACTION READ ONLY ISOLATION LEVEL REPEATABLE READ", {}, Preparo);
    if (!Instantaneo.empty()) {
        // SET TRANSACTION takes no bound value; the identifier is the server's own, checked to be only its digits.
        if (Instantaneo.find_first_not_of("0123456789ABCDEFabcdef-") != std::string::npos) {
            throw Exception("Instantâneo do PostgreSQL inválido: '" + Instantaneo + "'.");
        }
        ExecutarPG(Sessao, "SET TRANSACTION SNAPSHOT '" + Instantaneo + "'", {},
                   "ao ler o mesmo instantâneo do banco no " + Sessao.Servidor);
    }
}

std::unique_ptr<TBanco> TBancoPostgres::AbrirOutraSessao()
{
    if (FInstantaneo.empty()) {
        const TResultadoPG Resultado = ExecutarPG(*FSessao, "SELECT pg_export_snapshot()", {},
                                                  "ao exportar o instantâneo do banco no " + FSessao->Servidor);
        FInstantaneo = PQgetvalue(Resultado.get(), 0, 0);
    }
    return std::make_unique<TBancoPostgres>(FConexao, FInstantaneo);
}

TBancoPostgres::~TBancoPostgres() = default;  // closing the connection ends the transaction, which wrote nothing

const std::string& TBancoPostgres::Servidor() const { return FSessao->Servidor; }

const TContagemAntecipacao& TBancoPostgres::Antecipacao() const { return FSessao->Antecipacao.Contagem(); }

void TBancoPostgres::ContratosAdiante(const TDataSet& Principal,
                                      const std::vector<std::pair<Variant, Variant>>& Contratos)
{
    FSessao->Antecipacao.ContratosAdiante(*FSessao, Principal, Contratos);
}

void TBancoPostgres::PrincipalEncerrado(const TDataSet& Principal)
{
    FSessao->Antecipacao.Esquecer(*FSessao, Principal);
}

bool TBancoPostgres::TabelaExiste(const std::string& Tabela)
{
    const TResultadoPG Resultado = ExecutarPG(*FSessao, "SELECT to_regclass($1) IS NOT NULL", {Tabela},
                                              "ao ler o catálogo do " + FSessao->Servidor);
    return PQgetvalue(Resultado.get(), 0, 0)[0] == 't';
}

std::string TBancoPostgres::TextoConsulta(const std::string& Nome)
{
    if (!TabelaExiste("ConsultaSQL")) {
        throw Exception("O banco de dados do " + FSessao->Servidor + " não tem a tabela ConsultaSQL das consultas.");
    }
    const TResultadoPG Resultado = ExecutarPG(*FSessao, "SELECT Texto FROM ConsultaSQL WHERE Nome = $1", {Nome},
                                              "ao procurar a consulta " + Citado(Nome) + " em ConsultaSQL");
    if (PQntuples(Resultado.get()) == 0) {
        throw Exception("Consulta " + Citado(Nome) + " não encontrada em ConsultaSQL do " + FSessao->Servidor + ".");
    }
    std::string Texto = PQgetisnull(Resultado.get(), 0, 0) != 0 ? "" : PQgetvalue(Resultado.get(), 0, 0);
    if (SoBrancos(Texto)) {
        throw Exception("A consulta " + Citado(Nome) + " de ConsultaSQL não tem texto.");
    }
    return Texto;
}

void TBancoPostgres::VerificarConsulta(const std::string& Nome) { DescreverConsulta(Nome); }

TDescricaoConsulta TBancoPostgres::DescreverConsulta(const std::string& Nome)
{
    const std::string Descricao = "na consulta " + Citado(Nome);
    TTextoPostgres Texto;
    try {
        Texto = ConverterParametros(TextoConsulta(Nome));
    } catch (const Exception& Erro) {
        throw Exception("Erro " + Descricao + ": " + Erro.Message());
    }
    // Prepared unnamed, which checks the syntax, the tables and the columns without running anything; a
    // statement that gives no columns is not a query. A text that does not prepare would end the run's
    // transaction, so the preparation is undone to a savepoint instead, and the checks that follow still run.
    ExecutarPG(*FSessao, "SAVEPOINT nrw_descricao", {}, Descricao);
    const TResultadoPG Preparo(PQprepare(FSessao->Conexao.get(), "", Texto.Texto.c_str(), 0, nullptr));
    if (PQresultStatus(Preparo.get()) != PGRES_COMMAND_OK) {
        const std::string Mensagem = MensagemErroPG(*FSessao, Preparo.get(), Descricao);
        ExecutarPG(*FSessao, "ROLLBACK TO SAVEPOINT nrw_descricao", {}, Descricao);
        throw Exception(Mensagem);
    }
    // Described before anything else runs: every statement run here replaces the unnamed one.
    const TResultadoPG Descricoes(PQdescribePrepared(FSessao->Conexao.get(), ""));
    if (PQresultStatus(Descricoes.get()) != PGRES_COMMAND_OK) {
        throw Exception(MensagemErroPG(*FSessao, Descricoes.get(), Descricao));
    }
    ExecutarPG(*FSessao, "RELEASE SAVEPOINT nrw_descricao", {}, Descricao);
    if (PQnfields(Descricoes.get()) == 0) {
        throw Exception("Erro " + Descricao + ": o texto não é uma consulta que devolve linhas (SELECT).");
    }
    TDescricaoConsulta Resultado;
    Resultado.Colunas.reserve(static_cast<std::size_t>(PQnfields(Descricoes.get())));
    for (int I = 0; I < PQnfields(Descricoes.get()); ++I) {
        Resultado.Colunas.emplace_back(PQfname(Descricoes.get(), I));
    }
    Resultado.Parametros = std::move(Texto.Nomes);
    return Resultado;
}

std::vector<std::string> TBancoPostgres::ColunasDaTabela(const std::string& Tabela)
{
    // to_regclass reads the name as an unquoted one (folded to lower case) and gives null for none; a text that is
    // not a name at all it refuses, which would end the run's transaction.
    if (!EhIdentificador(Tabela)) {
        return {};
    }
    if (std::find(FTabelasVistas.begin(), FTabelasVistas.end(), Tabela) == FTabelasVistas.end()) {
        FTabelasVistas.push_back(Tabela);
    }
    const TResultadoPG Resultado = ExecutarPG(
        *FSessao,
        "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 AND NOT attisdropped"
        " ORDER BY attnum",
        {Tabela}, "ao ler as colunas da tabela " + Citado(Tabela));
    const int Linhas = PQntuples(Resultado.get());
    std::vector<std::string> Colunas;
    Colunas.reserve(static_cast<std::size_t>(Linhas));
    for (int I = 0; I < Linhas; ++I) {
        Colunas.emplace_back(PQgetvalue(Resultado.get(), I, 0));
    }
    return Colunas;
}

std::unique_ptr<TDataSet> TBancoPostgres::AbrirConsulta(const std::string& Nome, const TParams* Params,
                                                        TLeitura Leitura)
{
    return std::make_unique<TDataSetPostgres>(FSessao, ConverterParametros(TextoConsulta(Nome)),
                                              "na consulta " + Citado(Nome), Params, Leitura);
}

std::unique_ptr<TDataSet> TBancoPostgres::AbrirSQL(const std::string& Texto, const TParams* Params,
                                                   const std::string& Descricao, TLeitura Leitura)
{
    return std::make_unique<TDataSetPostgres>(FSessao, ConverterParametros(Texto),
                                              Descricao.empty() ? "no comando " + Citado(Texto) : Descricao, Params,
                                              Leitura);
}

void TBancoPostgres::ReexecutarConsulta(TDataSet& DataSet, const TParams* Params)
{
    auto* Proprio = dynamic_cast<TDataSetPostgres*>(&DataSet);
    if (Proprio == nullptr || !Proprio->PertenceA(*FSessao)) {
        throw Exception("O conjunto de dados não foi aberto no " + FSessao->Servidor +
                        "; não há como executá-lo de novo.");
    }
    Proprio->Executar(Params);
}

TLinhasLidas TBancoPostgres::LerLinhas(const std::string& Texto, const TParams* Params, const std::string& Descricao)
{
    const TTextoPostgres Convertido = ConverterParametros(Texto);
    const TResultadoPG Resultado =
        ExecutarPreparadoPG(*FSessao, Convertido.Texto, ValoresDosParametros(Convertido.Nomes, Params), Descricao);
    const int Colunas = PQnfields(Resultado.get());
    std::vector<TTipoColunaPG> Tipos;
    Tipos.reserve(static_cast<std::size_t>(Colunas));
    for (int I = 0; I < Colunas; ++I) {
        Tipos.push_back(TipoColunaPG(PQftype(Resultado.get(), I)));
    }
    TLinhasLidas Linhas(static_cast<std::size_t>(PQntuples(Resultado.get())));
    for (std::size_t Linha = 0; Linha < Linhas.size(); ++Linha) {
        Linhas[Linha].resize(Tipos.size());
        for (std::size_t I = 0; I < Tipos.size(); ++I) {
            LerValorPG(Resultado.get(), static_cast<int>(Linha), static_cast<int>(I), Tipos[I], Linhas[Linha][I],
                       Descricao);
        }
    }
    return Linhas;
}

namespace {

// The relations the run reads that the role could change, and the functions it could run that reach beyond the
// transaction, each list as "a, b" (empty when none). The relations are those the transaction has locked (every
// statement prepared or run locks what it reads until the transaction ends) and those named in $1.
const char* const ConsultaDeAcesso = R"(
SELECT
  (SELECT string_agg(Nome, ', ' ORDER BY Nome) FROM (
     SELECT DISTINCT format('%I.%I', n.nspname, c.relname) AS Nome
       FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      WHERE (c.oid IN (SELECT relation FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'relation')
             OR c.oid IN (SELECT to_regclass(t) FROM unnest($1::text[]) AS t))
        AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
        AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\_%'
        AND has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE')) AS Escritas),
  (SELECT string_agg(DISTINCT p.proname, ', ' ORDER BY p.proname) FROM pg_proc p
    WHERE p.proname IN ('dblink', 'dblink_connect', 'dblink_connect_u', 'dblink_exec', 'dblink_open',
                        'dblink_send_query')
      AND has_function_privilege(p.oid, 'EXECUTE') AND has_schema_privilege(p.pronamespace, 'USAGE')))";

// The names as a text[] literal; each is a plain identifier, so none needs quoting.
std::string ListaDeTabelas(const std::vector<std::string>& Tabelas)
{
    std::string Lista = "{";
    for (const std::string& Tabela : Tabelas) {
        Lista += (Lista.size() > 1 ? "," : "") + Tabela;
    }
    return Lista + "}";
}

const char* const PapelRecomendado =
    "dê ao nrwhost um usuário só com SELECT nas tabelas da folha e sem EXECUTE em funções que abrem conexões "
    "(veja \"Permissões do usuário\" no README)";

}  // namespace

std::vector<std::string> TBancoPostgres::AvisosDeAcesso()
{
    PGconn* Conexao = FSessao->Conexao.get();
    const char* Usuario = PQuser(Conexao);
    const std::string Quem =
        "o usuário '" + std::string(Usuario != nullptr ? Usuario : "") + "' do " + FSessao->Servidor;
    const char* Super = PQparameterStatus(Conexao, "is_superuser");
    if (Super != nullptr && std::string_view(Super) == "on") {
        // A superuser passes every check of privileges: nothing else needs telling.
        return {Quem +
                " é superusuário: uma função que uma consulta guardada chame pode alterar o banco por uma "
                "conexão própria, ler e escrever arquivos do servidor e rodar programas nele, fora da "
                "transação somente leitura da impressão; " +
                std::string(PapelRecomendado) + "."};
    }
    const TResultadoPG Resultado = ExecutarPG(*FSessao, ConsultaDeAcesso, {ListaDeTabelas(FTabelasVistas)},
                                              "ao ler as permissões do usuário no " + FSessao->Servidor);
    std::vector<std::string> Avisos;
    if (PQgetisnull(Resultado.get(), 0, 0) == 0) {
        Avisos.push_back(Quem + " pode alterar o que a impressão lê (" + PQgetvalue(Resultado.get(), 0, 0) +
                         "): uma função que uma consulta guardada chame pode mudá-lo fora da transação somente "
                         "leitura; " +
                         PapelRecomendado + ".");
    }
    if (PQgetisnull(Resultado.get(), 0, 1) == 0) {
        Avisos.push_back(Quem + " pode executar funções que abrem conexões próprias (" +
                         PQgetvalue(Resultado.get(), 0, 1) +
                         "), pelas quais uma consulta guardada escreveria fora da transação somente leitura; " +
                         PapelRecomendado + ".");
    }
    return Avisos;
}

Variant TBancoPostgres::LerValorCampo(const std::string& Texto, const std::string& Descricao)
{
    // libpq runs the text as one statement only, in a transaction that cannot write. The plug-in writes the
    // contract's codes into the condition; as parameters they let every contract's lookup share one prepared
    // statement.
    TResultadoPG Resultado;
    if (const auto Parametrizado = ParametrizarInteiros(Texto)) {
        Resultado = ExecutarPreparadoPG(*FSessao, Parametrizado->Texto,
                                        TValoresPG(Parametrizado->Valores.begin(), Parametrizado->Valores.end()),
                                        Descricao);
    } else {
        const TTextoPostgres Convertido = ConverterParametros(Texto);
        Resultado = ExecutarPG(*FSessao, Convertido.Texto, TValoresPG(Convertido.Nomes.size()), Descricao);
    }
    if (PQntuples(Resultado.get()) == 0 || PQnfields(Resultado.get()) == 0) {
        return Variant::Nulo();
    }
    Variant Valor;
    LerValorPG(Resultado.get(), 0, 0, TipoColunaPG(PQftype(Resultado.get(), 0)), Valor, Descricao);
    return Valor;
}
