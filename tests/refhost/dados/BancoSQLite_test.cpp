#include "refhost/dados/BancoSQLite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "BancoTemporario.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

const char* const ScriptPensoes = R"(
CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
CREATE TABLE PensaoJud (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, TipoPgto INTEGER,
                        IMPRIMIRCAMPO27RESC TEXT, PercValor REAL);
INSERT INTO PensaoJud VALUES (7, 1501, 1, '1', 20), (7, 1501, 1, '1', 10.5), (7, 1501, 2, '1', 40),
                             (7, 1501, 1, '0', 40), (7, 1600, 1, '1', 15);
CREATE TABLE x (y INTEGER);
CREATE TABLE _Pensao_2 (v);
INSERT INTO ConsultaSQL VALUES
  ('Quebrada', 'SELECT * FROM TabelaQueNaoHa'),
  ('Duas', 'SELECT 1; SELECT 2'),
  ('Apaga', 'DELETE FROM PensaoJud'),
  ('Vazia', '   ');
)";

const std::string CondicaoPensao =
    " CodigoEmpresa = 7 and CodigoFuncContr = 1501 and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'";

bool TabelaExiste(TBancoSQLite& Banco, const std::string& Tabela)
{
    return Banco.ValorCampo("sqlite_master", "count(*)", "name = '" + Tabela + "'") == Variant(std::int64_t{1});
}

TEST(AbrirBanco, ArquivoQueNaoExisteNaoECriado)
{
    const std::string Caminho = CaminhoTemporario(".db");
    EXPECT_EQ(MensagemDe([&] { TBancoSQLite Banco(Caminho); }), "Banco de dados '" + Caminho + "' não existe.");
    EXPECT_FALSE(std::filesystem::exists(Caminho));
}

TEST(AbrirBanco, ArquivoQueNaoESQLite)
{
    const TArquivoTemporario Texto(CaminhoTemporario(".txt"));
    EscreverArquivo(Texto.Caminho(), "CodigoEmpresa;CodigoFuncContr\n7;1501\n");
    EXPECT_EQ(MensagemDe([&] { TBancoSQLite Banco(Texto.Caminho()); }),
              "O arquivo '" + Texto.Caminho() + "' não é um banco SQLite.");

    const TArquivoTemporario Vazio(CaminhoTemporario(".db"));
    EscreverArquivo(Vazio.Caminho(), "");
    EXPECT_THAT(MensagemDe([&] { TBancoSQLite Banco(Vazio.Caminho()); }),
                AllOf(HasSubstr("'" + Vazio.Caminho() + "'"), HasSubstr("não é um banco SQLite")));
    EXPECT_EQ(std::filesystem::file_size(Vazio.Caminho()), 0u);  // not turned into a database either

    const TArquivoTemporario Pasta(CaminhoTemporario(".d"));
    std::filesystem::create_directory(Pasta.Caminho());
    EXPECT_EQ(MensagemDe([&] { TBancoSQLite Banco(Pasta.Caminho()); }),
              "Banco de dados '" + Pasta.Caminho() + "' não é um arquivo.");
}

// A reader of a database in the write-ahead log must write the -shm beside it. As root every folder can be
// written, so the database is opened by an unprivileged user in a child process.
TEST(AbrirBanco, BancoWalNumaPastaSomenteLeituraDizOQueSignificaEOQueFazer)
{
    const TArquivoTemporario Pasta(CaminhoTemporario(""));
    std::filesystem::create_directory(Pasta.Caminho());
    const std::string Caminho = Pasta.Caminho() + "/folha.db";
    {
        sqlite3* Bruta = nullptr;
        ASSERT_EQ(sqlite3_open(Caminho.c_str(), &Bruta), SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> Conexao(Bruta, sqlite3_close);
        ASSERT_EQ(sqlite3_exec(Bruta, "PRAGMA journal_mode = WAL; CREATE TABLE x (y);", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ASSERT_FALSE(std::filesystem::exists(Caminho + "-shm"));  // the last connection closed removes it
    std::filesystem::permissions(Caminho, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
    std::filesystem::permissions(Pasta.Caminho(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    std::filesystem::permissions(::testing::TempDir(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);

    int Tubo[2];
    ASSERT_EQ(pipe(Tubo), 0);
    const pid_t Filho = fork();
    ASSERT_GE(Filho, 0);
    if (Filho == 0) {
        close(Tubo[0]);
        const uid_t Ninguem = 65534;
        std::string Mensagem = "(aberto)";
        if (geteuid() == 0 && (setgid(Ninguem) != 0 || setuid(Ninguem) != 0)) {
            Mensagem = "(setuid falhou)";
        } else {
            Mensagem = MensagemDe([&] { TBancoSQLite Banco(Caminho); });
        }
        const ssize_t Escritos = write(Tubo[1], Mensagem.data(), Mensagem.size());
        _exit(Escritos == static_cast<ssize_t>(Mensagem.size()) ? 0 : 1);
    }
    close(Tubo[1]);
    std::string Mensagem;
    char Bloco[4096];
    for (ssize_t Lidos; (Lidos = read(Tubo[0], Bloco, sizeof Bloco)) > 0;) {
        Mensagem.append(Bloco, static_cast<std::size_t>(Lidos));
    }
    close(Tubo[0]);
    int Estado = 0;
    ASSERT_EQ(waitpid(Filho, &Estado, 0), Filho);
    std::filesystem::permissions(Pasta.Caminho(), std::filesystem::perms::owner_all);

    EXPECT_THAT(Mensagem, AllOf(HasSubstr("journal_mode=WAL"), HasSubstr(Caminho + "-shm"),
                                HasSubstr("permissão de escrita na pasta"), HasSubstr("PRAGMA journal_mode=DELETE")));
    EXPECT_THAT(Mensagem, ::testing::Not(HasSubstr("attempt to write")));
}

TEST(CriarDeScript, CriaOBancoQueDepoisAbre)
{
    TBancoTemporario Banco(ScriptPensoes);
    EXPECT_EQ(Banco->Caminho(), Banco.Caminho());
    EXPECT_TRUE(TabelaExiste(*Banco, "PensaoJud"));
}

TEST(CriarDeScript, ScriptComErroNaoDeixaArquivo)
{
    const std::string Caminho = CaminhoTemporario(".db");
    EXPECT_THAT(MensagemDe([&] { TBancoSQLite::CriarDeScript(Caminho, "CREATE TABLE a (x); CREATE TABLE a (y);"); }),
                AllOf(HasSubstr("'" + Caminho + "'"), HasSubstr("table a already exists")));
    EXPECT_FALSE(std::filesystem::exists(Caminho));

    EXPECT_THAT(MensagemDe([&] { TBancoSQLite::CriarDeScript(Caminho, "BEGIN; CREATE TABLE a (x);"); }),
                HasSubstr("transação aberta"));
    EXPECT_FALSE(std::filesystem::exists(Caminho));
}

TEST(CriarDeScript, NaoSobrescreveArquivoExistente)
{
    const TArquivoTemporario Existente(CaminhoTemporario(".db"));
    EscreverArquivo(Existente.Caminho(), "dados do usuário");
    EXPECT_THAT(MensagemDe([&] { TBancoSQLite::CriarDeScript(Existente.Caminho(), "CREATE TABLE a (x);"); }),
                HasSubstr("já existe"));
    EXPECT_EQ(std::filesystem::file_size(Existente.Caminho()), std::string("dados do usuário").size());
}

TEST(ConsultasArmazenadas, SemTabelaConsultaSQL)
{
    TBancoTemporario Banco("CREATE TABLE Outra (x);");
    EXPECT_THAT(MensagemDe([&] { Banco->TextoConsulta("ReciboRescisao"); }),
                AllOf(HasSubstr("'" + Banco.Caminho() + "'"), HasSubstr("ConsultaSQL")));
    EXPECT_THAT(MensagemDe([&] { Banco->AbrirConsulta("ReciboRescisao", nullptr); }),
                HasSubstr("não tem a tabela ConsultaSQL"));
}

TEST(ConsultasArmazenadas, ErrosNomeiamAConsulta)
{
    TBancoTemporario Banco(ScriptPensoes);
    EXPECT_EQ(MensagemDe([&] { Banco->AbrirConsulta("Dependente02", nullptr); }),
              "Consulta 'Dependente02' não encontrada em ConsultaSQL.");
    const std::string Quebrada = "Erro do SQLite na consulta 'Quebrada': no such table: TabelaQueNaoHa.";
    EXPECT_EQ(MensagemDe([&] { Banco->VerificarConsulta("Quebrada"); }), Quebrada);
    EXPECT_EQ(MensagemDe([&] { Banco->AbrirConsulta("Quebrada", nullptr); }), Quebrada);
    EXPECT_THAT(MensagemDe([&] { Banco->AbrirConsulta("Duas", nullptr); }),
                AllOf(HasSubstr("'Duas'"), HasSubstr("mais de um comando"), HasSubstr("SELECT 2")));
    EXPECT_THAT(MensagemDe([&] { Banco->VerificarConsulta("Vazia"); }),
                AllOf(HasSubstr("'Vazia'"), HasSubstr("não tem texto")));
}

TEST(ConsultasArmazenadas, ConsultaQueAlteraOBancoNaoRoda)
{
    TBancoTemporario Banco(ScriptPensoes);
    EXPECT_THAT(MensagemDe([&] { Banco->AbrirConsulta("Apaga", nullptr); }),
                AllOf(HasSubstr("'Apaga'"), HasSubstr("altera o banco")));
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "count(*)", ""), Variant(std::int64_t{5}));
}

// What the "only reads" check of a statement lets through (PRAGMA optimize writes statistics) the connection
// itself still refuses, twice over.
TEST(ConsultasArmazenadas, AConexaoNaoEscreveNoBanco)
{
    TBancoTemporario Banco(ScriptPensoes);
    for (const char* Escrita : {"CREATE TABLE Nova (a)", "ANALYZE", "DELETE FROM PensaoJud"}) {
        EXPECT_EQ(sqlite3_exec(Banco->Conexao(), Escrita, nullptr, nullptr, nullptr), SQLITE_READONLY) << Escrita;
    }
    EXPECT_EQ(sqlite3_db_readonly(Banco->Conexao(), "main"), 1);
    EXPECT_EQ(Banco->ValorCampo("pragma_query_only", "query_only", ""), Variant(std::int64_t{1}));
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "count(*)", ""), Variant(std::int64_t{5}));
    EXPECT_FALSE(TabelaExiste(*Banco, "sqlite_stat1"));
}

TEST(ValorCampo, SomaDasPensoesDoContrato)
{
    TBancoTemporario Banco(ScriptPensoes);
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "sum(PercValor) PercValor", CondicaoPensao), Variant(30.5));
}

TEST(ValorCampo, ContratosDiferentesUmSoComando)
{
    TBancoTemporario Banco(ScriptPensoes);
    const auto Condicao = [](int Empresa, int Contrato) {
        return " CodigoEmpresa = " + std::to_string(Empresa) + " and CodigoFuncContr = " + std::to_string(Contrato) +
               " and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'";
    };
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "sum(PercValor) PercValor", Condicao(7, 1501)), Variant(30.5));
    int Comandos = 0;
    for (sqlite3_stmt* C = sqlite3_next_stmt(Banco->Conexao(), nullptr); C;
         C = sqlite3_next_stmt(Banco->Conexao(), C)) {
        ++Comandos;
    }
    // Each contract gets its own sum, its codes bound where they were written; the text in quotes is left alone.
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "sum(PercValor) PercValor", Condicao(7, 1600)), Variant(15.0));
    EXPECT_TRUE(Banco->ValorCampo("PensaoJud", "sum(PercValor) PercValor", Condicao(1501, 7)).EhNulo());
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "count(*)", "IMPRIMIRCAMPO27RESC = '0' and PercValor = 40"),
              Variant(std::int64_t{1}));
    int Depois = 0;
    for (sqlite3_stmt* C = sqlite3_next_stmt(Banco->Conexao(), nullptr); C;
         C = sqlite3_next_stmt(Banco->Conexao(), C)) {
        ++Depois;
    }
    EXPECT_EQ(Depois, Comandos + 1);
}

TEST(ValorCampo, MaisNumerosDoQueParametrosUsaOTextoComoEscrito)
{
    TBancoTemporario Banco(ScriptPensoes);
    // More numbers than SQLite takes parameters: the text as written still runs.
    std::string Lista = "0";
    for (int I = 1; I <= 40000; ++I) {
        Lista += "," + std::to_string(I);
    }
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "count(*)", "CodigoFuncContr IN (" + Lista + ")"),
              Variant(std::int64_t{5}));
}

TEST(ValorCampo, SemLinhaDaNulo)
{
    TBancoTemporario Banco(ScriptPensoes);
    // An aggregate over no row is NULL; a plain column over no row is no row at all: both are null.
    EXPECT_TRUE(Banco->ValorCampo("PensaoJud", "sum(PercValor) PercValor", " CodigoEmpresa = 8").EhNulo());
    EXPECT_TRUE(Banco->ValorCampo("PensaoJud", "PercValor", " CodigoEmpresa = 8").EhNulo());
}

TEST(ValorCampo, TabelaSoPodeSerUmNome)
{
    TBancoTemporario Banco(ScriptPensoes);
    for (const std::string Tabela : {"PensaoJud; DROP TABLE x", "a b", "1PensaoJud", "", "PensaoJud--", "[PensaoJud]",
                                     "\"PensaoJud\"", "PensãoJud"}) {
        EXPECT_THAT(MensagemDe([&] { Banco->ValorCampo(Tabela, "count(*)", "1 = 1"); }),
                    HasSubstr("Nome de tabela inválido"))
            << Tabela;
    }
    EXPECT_TRUE(TabelaExiste(*Banco, "x"));
    EXPECT_EQ(Banco->ValorCampo("_Pensao_2", "count(*)", ""), Variant(std::int64_t{0}));
}

TEST(ValorCampo, UmSoComando)
{
    TBancoTemporario Banco(ScriptPensoes);
    EXPECT_THAT(MensagemDe([&] { Banco->ValorCampo("PensaoJud", "count(*)", "1 = 1; DROP TABLE x"); }),
                HasSubstr("mais de um comando"));
    EXPECT_THAT(MensagemDe([&] { Banco->ValorCampo("PensaoJud", "count(*); DROP TABLE x; SELECT 1", "1 = 1"); }),
                HasSubstr("mais de um comando"));
    EXPECT_TRUE(TabelaExiste(*Banco, "x"));
    // A ';' that ends the one statement is part of it, and so is a note after it; a command after the note is not.
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "count(*)", "CodigoFuncContr = 1600;  \n"), Variant(std::int64_t{1}));
    EXPECT_EQ(Banco->ValorCampo("PensaoJud", "count(*)", "CodigoFuncContr = 1600; -- a do processo"),
              Variant(std::int64_t{1}));
    EXPECT_THAT(MensagemDe([&] { Banco->ValorCampo("PensaoJud", "count(*)", "1 = 1; -- nota\nDROP TABLE x"); }),
                HasSubstr("mais de um comando"));
}

TEST(ValorCampo, ErroDoSQLiteNomeiaOComando)
{
    TBancoTemporario Banco(ScriptPensoes);
    EXPECT_THAT(MensagemDe([&] { Banco->ValorCampo("PensaoJud", "sum(Percentual)", "1 = 1"); }),
                AllOf(HasSubstr("Erro do SQLite"), HasSubstr("no such column: Percentual"),
                      HasSubstr("SELECT sum(Percentual) FROM PensaoJud")));
    EXPECT_THAT(MensagemDe([&] { Banco->ValorCampo("Pensoes", "1", ""); }), HasSubstr("no such table: Pensoes"));
}

}  // namespace

namespace {

// A stored query is described from its preparation alone: a query that would fail as it runs still tells its
// columns and parameters.
TEST(DescreverConsulta, ColunasEParametrosSemExecutar)
{
    TBancoTemporario Banco(R"(
        CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
        CREATE TABLE T (a INTEGER, b TEXT);
        INSERT INTO ConsultaSQL VALUES ('Q',
            'SELECT a AS Codigo, b, abs(-9223372036854775807 - 1) AS Estoura FROM T
              WHERE a = :pA OR a = :pA OR b = @pB OR b = $pC OR a = ?');
    )");
    const TDescricaoConsulta Descricao = Banco->DescreverConsulta("Q");
    EXPECT_EQ(Descricao.Colunas, (std::vector<std::string>{"Codigo", "b", "Estoura"}));
    EXPECT_EQ(Descricao.Parametros, (std::vector<std::string>{"pA", "pB", "pC"}));
    EXPECT_EQ(Descricao.ParametrosSemNome, (std::vector<std::string>{"?4"}));
}

TEST(DescreverConsulta, FalhasNomeiamAConsulta)
{
    TBancoTemporario Banco(ScriptPensoes);
    EXPECT_THAT(MensagemDe([&] { Banco->DescreverConsulta("Quebrada"); }),
                AllOf(HasSubstr("'Quebrada'"), HasSubstr("no such table: TabelaQueNaoHa")));
    EXPECT_THAT(MensagemDe([&] { Banco->DescreverConsulta("Apaga"); }), HasSubstr("só se lê"));
    EXPECT_THAT(MensagemDe([&] { Banco->DescreverConsulta("Nenhuma"); }), HasSubstr("'Nenhuma' não encontrada"));
}

TEST(ColunasDaTabela, DeTabelaEVisaoEmQualquerCaixaOuNenhuma)
{
    TBancoTemporario Banco(R"(
        CREATE TABLE PensaoJud (CodigoEmpresa INTEGER, PercValor REAL);
        CREATE VIEW Licencas AS SELECT 1 AS CodigoEmpresa, '2024-01-01' AS DataInicio;
    )");
    EXPECT_EQ(Banco->ColunasDaTabela("pensaojud"), (std::vector<std::string>{"CodigoEmpresa", "PercValor"}));
    EXPECT_EQ(Banco->ColunasDaTabela("Licencas"), (std::vector<std::string>{"CodigoEmpresa", "DataInicio"}));
    EXPECT_TRUE(Banco->ColunasDaTabela("LicencaMaternidade").empty());
    // The name is a value bound into the catalogue's query, never SQL.
    EXPECT_TRUE(Banco->ColunasDaTabela("PensaoJud') UNION SELECT name FROM sqlite_master --").empty());
}

}  // namespace

namespace {

const char* const ScriptLicencas = R"(
CREATE TABLE LicencaMaternidade (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataInicio TEXT, DataFim TEXT,
                                 Dias REAL);
INSERT INTO LicencaMaternidade VALUES (7, 1501, '2024-03-01', NULL, 120.5), (7, 1501, '2024-09-01', '2024-09-30', 30),
                                      (7, 1600, '2024-01-01', '2024-01-31', 31);
)";

const char* const TextoLicencasDoContrato =
    "SELECT CodigoFuncContr, DataInicio, DataFim, Dias FROM LicencaMaternidade"
    " WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoFuncContr = :pCodigoFuncContr ORDER BY DataInicio";

struct TParamsDoContrato {
    TParams Params;
    TParamsDoContrato(std::int32_t Empresa, std::int32_t Contrato)
    {
        // Named in another case than the text: parameters are found as the data sets find them.
        Params.CreateParam(ftInteger, "PCODIGOEMPRESA", ptInput).AsInteger(Empresa);
        Params.CreateParam(ftInteger, "pCodigoFuncContr", ptInput).AsInteger(Contrato);
    }
};

TEST(LerLinhas, LinhasComOsValoresDeCadaColuna)
{
    TBancoTemporario Banco(ScriptLicencas);
    const TParamsDoContrato Contrato(7, 1501);
    const TLinhasLidas Linhas = Banco->LerLinhas(TextoLicencasDoContrato, &Contrato.Params, "no teste");
    const TLinhasLidas Esperadas = {
        {Variant(std::int64_t{1501}), Variant("2024-03-01"), Variant::Nulo(), Variant(120.5)},
        {Variant(std::int64_t{1501}), Variant("2024-09-01"), Variant("2024-09-30"), Variant(30.0)},
    };
    EXPECT_EQ(Linhas, Esperadas);
}

TEST(LerLinhas, OMesmoTextoComOutrosValores)
{
    TBancoTemporario Banco(ScriptLicencas);
    const TParamsDoContrato Primeiro(7, 1501);
    ASSERT_EQ(Banco->LerLinhas(TextoLicencasDoContrato, &Primeiro.Params, "no teste").size(), 2U);
    // Run again, the statement is bound anew: nothing of the earlier values or rows is left.
    const TParamsDoContrato Outro(7, 1600);
    const TLinhasLidas Linhas = Banco->LerLinhas(TextoLicencasDoContrato, &Outro.Params, "no teste");
    ASSERT_EQ(Linhas.size(), 1U);
    EXPECT_EQ(Linhas[0][1], Variant("2024-01-01"));
    // A parameter the list lacks is null, which no row equals.
    EXPECT_TRUE(Banco->LerLinhas(TextoLicencasDoContrato, nullptr, "no teste").empty());
}

TEST(LerLinhas, FalhasNomeiamQuemLe)
{
    TBancoTemporario Banco(ScriptLicencas);
    EXPECT_EQ(MensagemDe([&] { Banco->LerLinhas("SELECT * FROM Licencas", nullptr, "em AvosLicMat"); }),
              "Erro do SQLite em AvosLicMat: no such table: Licencas.");
    EXPECT_THAT(MensagemDe([&] { Banco->LerLinhas("DELETE FROM LicencaMaternidade", nullptr, "no teste"); }),
                HasSubstr("só se lê"));
    EXPECT_THAT(MensagemDe([&] { Banco->LerLinhas("SELECT 1 WHERE ? = 1", nullptr, "no teste"); }),
                HasSubstr("não tem nome"));
    EXPECT_EQ(Banco->ValorCampo("LicencaMaternidade", "count(*)", ""), Variant(std::int64_t{3}));
}

}  // namespace
