// The PostgreSQL engine of the data side on the tests' server: the cursor read in batches and its one step back,
// the column types as the SQLite side gives them, bound parameters, the count, PegarValorCampo's rules and the
// twelfths read from date columns.
#include "refhost/dados/BancoPostgres.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "refhost/dados/DataSetPostgres.h"
#include "refhost/folha/FuncoesBanco.h"
#include "tests/refhost/dados/LinhasDosDoisCaminhos.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

// Gives each test its own temporary folder and at most one open database at a time, made from the
// script the test passes.
class BancoPostgres : public ::testing::Test {
protected:
    // A database of the tests' server made from Script, opened as nrwhost opens it.
    TBancoPostgres& Abrir(const std::string& Script)
    {
        // The new database is opened before the assignment destroys the previous one. A second
        // call in the same test therefore leaves the reference from the first one dangling.
        FBanco = std::make_unique<TBancoPostgres>(CriarBancoPostgres(FPasta, Script));
        return *FBanco;
    }

    // Declared before FBanco, so it is destroyed after it: the database object goes first, then
    // the folder.
    TPastaTemporaria FPasta;
    std::unique_ptr<TBancoPostgres> FBanco;
};

// Returns the message of the Exception that Acao raises. If nothing is raised it returns a fixed
// text, so a search for the expected words fails instead of passing unnoticed. Exceptions of other
// types go through to the test.
std::string Mensagem(const std::function<void()>& Acao)
{
    try {
        Acao();
    } catch (const Exception& Erro) {
        return Erro.Message();
    }
    return "(nenhuma falha)";
}

TEST_F(BancoPostgres, CursorLeEmLotesVoltaUmaLinhaEComecaDeNovo)
{
    TBanco& Banco = Abrir("CREATE TABLE n (i integer); INSERT INTO n SELECT generate_series(1, 2500);");
    const int Linhas = 2500;
    // If the batch size grew to half the rows or more, the loop would no longer cross two batch
    // limits and the test would prove less than it claims; this stops the build instead.
    static_assert(Linhas > 2 * TDataSetPostgres::TamanhoLote, "the rows must cross batches");
    const auto Dados = Banco.AbrirSQL("SELECT i FROM n ORDER BY i", nullptr);
    EXPECT_EQ(Dados->RecordCount(), Linhas);
    int Esperado = 1;
    for (Dados->First(); !Dados->Eof(); Dados->Next()) {
        ASSERT_EQ(Dados->RecNo(), Esperado);
        ASSERT_EQ(Dados->FieldByName("I").AsInteger(), Esperado);
        ++Esperado;
    }
    EXPECT_EQ(Esperado, Linhas + 1);
    // Past the end it stays on the last row; one step back is the row kept, two re-read the cursor.
    EXPECT_EQ(Dados->RecNo(), Linhas);
    Dados->Prior();
    EXPECT_EQ(Dados->Fields(0).AsInteger(), Linhas - 1);
    Dados->Prior();
    EXPECT_EQ(Dados->Fields(0).AsInteger(), Linhas - 2);
    EXPECT_EQ(Dados->RecNo(), Linhas - 2);
    // Reading forward after the cursor was read again must go on from the restored row: 2498 is
    // followed by 2499, not by a row from where the cursor had been.
    Dados->Next();
    EXPECT_EQ(Dados->Fields(0).AsInteger(), Linhas - 1);
    Dados->First();
    EXPECT_EQ(Dados->RecNo(), 1);
    EXPECT_EQ(Dados->Fields(0).AsInteger(), 1);
    EXPECT_FALSE(Dados->Eof());
}

// The server runs the query once however the rows are read: counted past the batches fetched, read on from where
// they were, read again from the start. A function the query calls records each call through a connection of its
// own (as the owner: dblink lets only a superuser connect without a password).
TEST(BancoPostgresUmaVez, ContarEVoltarAoInicioNaoRodamAConsultaDeNovo)
{
    const TPastaTemporaria Pasta;
    std::string Conexao = CriarBancoPostgres(Pasta, R"(
        CREATE EXTENSION dblink;
        CREATE TABLE n (i integer); INSERT INTO n SELECT generate_series(1, 2500);
        CREATE TABLE chamadas (i integer);
    )");
    // Swaps the reader role in the connection text for the owner. The same text then serves both
    // this connection and the one dblink opens from inside the query.
    Conexao.replace(Conexao.find(UsuarioLeitor), std::string(UsuarioLeitor).size(), "nrwteste");
    TBancoPostgres Banco(Conexao);
    // Only rows 500, 1000, 1500, 2000 and 2500 call the function. dblink inserts over a separate
    // connection, so each record is committed on its own and stays visible whatever happens to the
    // transaction that reads the rows.
    const auto Dados = Banco.AbrirSQL("SELECT i, CASE WHEN i % 500 = 0 THEN dblink_exec('" + Conexao +
                                          "', 'INSERT INTO chamadas VALUES (' || i || ')') END AS r FROM n ORDER BY i",
                                      nullptr);
    // Opening already stands on row 1, so 1499 steps lead to row 1500, between the start and the
    // end of the result.
    for (int I = 1; I < 1500; ++I) {
        Dados->Next();
    }
    ASSERT_EQ(Dados->Fields(0).AsInteger(), 1500);
    // The count has to reach the last row, yet the loop below must go on from row 1500 as if
    // nothing had moved.
    EXPECT_EQ(Dados->RecordCount(), 2500);
    int Esperado = 1500;
    for (; !Dados->Eof(); Dados->Next()) {
        ASSERT_EQ(Dados->Fields(0).AsInteger(), Esperado++);
    }
    EXPECT_EQ(Esperado, 2501);
    Esperado = 1;
    for (Dados->First(); !Dados->Eof(); Dados->Next()) {
        ASSERT_EQ(Dados->Fields(0).AsInteger(), Esperado++);
    }
    EXPECT_EQ(Esperado, 2501);
    // A query run twice would show up here as repeated numbers, such as 500,500,1000,1000.
    EXPECT_EQ(ValorNoServidor(Conexao, "SELECT string_agg(i::text, ',' ORDER BY i) FROM chamadas"),
              "500,1000,1500,2000,2500");
}

TEST_F(BancoPostgres, ConsultaSemLinhasEstaVaziaSemContar)
{
    TBanco& Banco = Abrir("CREATE TABLE n (i integer);");
    const auto Dados = Banco.AbrirSQL("SELECT i FROM n", nullptr);
    // Emptiness is asked before RecordCount, so it must be known from opening alone. The order of
    // these checks matters: counting first would hide a dataset that only learns it is empty by
    // counting.
    EXPECT_TRUE(Dados->IsEmpty());
    EXPECT_TRUE(Dados->Eof());
    EXPECT_EQ(Dados->RecNo(), 0);
    // With no current row a field reads as null rather than failing, and RecNo is 0.
    EXPECT_TRUE(Dados->Fields(0).Value().EhNulo());
    EXPECT_EQ(Dados->RecordCount(), 0);
}

TEST_F(BancoPostgres, TiposDasColunasComoNoSQLite)
{
    TBanco& Banco = Abrir("");
    const auto Dados = Banco.AbrirSQL(
        "SELECT 7::smallint AS a, 70000 AS b, 9000000000::bigint AS c, 1.5::real AS d, 0.1::double precision AS e, "
        "12.345::numeric AS f, 'Conceição'::text AS g, 'x'::varchar(3) AS h, DATE '2024-05-31' AS i, true AS j, "
        "NULL::integer AS k, 'NaN'::double precision AS l",
        nullptr);
    struct TCaso {
        const char* Coluna;
        Variant Esperado;
    };
    // What the server's types become: numeric turns into a real, a date into ISO text, a boolean
    // into 1, and a bigint keeps its 64 bits, as 9000000000 doesn't fit in 32.
    const TCaso Casos[] = {
        {"a", Variant(7)},           {"b", Variant(70000)},  {"c", Variant(std::int64_t{9000000000})},
        {"d", Variant(1.5)},         {"e", Variant(0.1)},    {"f", Variant(12.345)},
        {"g", Variant("Conceição")}, {"h", Variant("x")},    {"i", Variant("2024-05-31")},
        {"j", Variant(1)},           {"k", Variant::Nulo()},
    };
    for (const TCaso& Caso : Casos) {
        EXPECT_EQ(Dados->FieldByName(Caso.Coluna).Value(), Caso.Esperado) << Caso.Coluna;
    }
    // NaN is not equal even to itself, so it can't go in the table above.
    EXPECT_TRUE(std::isnan(Dados->FieldByName("l").Value().ComoReal()));
    EXPECT_EQ(Dados->FieldByName("i").AsDateTime(), EncodeDate(2024, 5, 31));
}

// The rows a parallel print packs straight from the server's result read back exactly as the cursor gives them,
// across more than one batch, on the first row and on those after it.
TEST_F(BancoPostgres, LinhasEmpacotadasLidasComoOCursorAsDa)
{
    TBanco& Banco = Abrir("");
    // Each column stresses one kind of value. Row 7 has a null bigint; the column near the 64-bit
    // maximum would lose digits if it passed through a double. The text column cycles by i % 3:
    // empty for 0, accented for 1 and, with no ELSE, null for 2, so empty and null must stay
    // distinct. The total of TamanhoLote + 5 rows puts the last five in a second batch.
    const std::string Texto =
        "SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE i * 1000000000000 END AS grande, "
        "9223372036854775807::bigint - i AS maximo, (i * 0.1)::double precision AS real, 12.345::numeric AS numerico, "
        "CASE i % 3 WHEN 0 THEN '' WHEN 1 THEN 'Conceição' END AS texto, i % 2 = 0 AS logico, "
        "DATE '2024-05-31' + i AS data FROM generate_series(1, " +
        std::to_string(TDataSetPostgres::TamanhoLote + 5) + ") AS i";
    const TLinhasDosCaminhos Esperadas = LinhasPeloCursor(*Banco.AbrirSQL(Texto, nullptr));
    ASSERT_EQ(Esperadas.size(), static_cast<std::size_t>(TDataSetPostgres::TamanhoLote + 5));

    // Opened afresh, so the packed rows come from a dataset no cursor read has touched; the
    // expected ones came from another run of the same text.
    const auto Dados = Banco.AbrirSQL(Texto, nullptr);
    EXPECT_EQ(LinhasEmpacotadas(*Dados), Esperadas);
    EXPECT_TRUE(Dados->Eof());
    // The dataset that packing left at its end must still give all its rows through the cursor.
    EXPECT_EQ(LinhasPeloCursor(*Dados), Esperadas);
}

TEST_F(BancoPostgres, ParametrosLigadosPorNomeNuncaColados)
{
    TBanco& Banco = Abrir(R"(
        CREATE TABLE p (id integer, nome text);
        INSERT INTO p VALUES (1, 'um'), (2, 'dois'), (3, 'O''Brien');
    )");
    TParams Params;
    Params.CreateParam(ftInteger, "pId", ptInput).AsInteger(2);
    // The server infers each parameter's type from where it stands; where nothing says, a cast does.
    const auto Dados = Banco.AbrirSQL(
        "SELECT nome, ':pId' AS literal, CAST(:pFalta AS integer) IS NULL AS falta "
        "FROM p WHERE id = :pId OR id = :PID + 10",
        &Params);
    // With pId = 2 the filter reads id = 2 OR id = 12, so one row matches: :PID is the same
    // parameter, as case doesn't count. The ':pId' inside quotes stays plain text, and pFalta,
    // absent from the list, is bound as null.
    ASSERT_EQ(Dados->RecordCount(), 1);
    EXPECT_EQ(Dados->Fields(0).AsString(), "dois");
    EXPECT_EQ(Dados->Fields(1).AsString(), ":pId");
    EXPECT_EQ(Dados->Fields(2).AsInteger(), 1);

    // A value that would be SQL if pasted is only a value.
    TParams Nome;
    Nome.CreateParam(ftString, "pNome", ptInput).AsString("O'Brien");
    const auto PorNome = Banco.AbrirSQL("SELECT id FROM p WHERE nome = :pNome", &Nome);
    EXPECT_EQ(PorNome->Fields(0).AsInteger(), 3);
    Nome.Items(0).AsString("x' OR '1'='1");
    // Pasted into the text, this value would make the condition true for all three rows. Bound, it
    // is a name nobody has, so the result is empty. The dataset is the one already open, run again
    // with the new value.
    Banco.ReexecutarConsulta(*PorNome, &Nome);
    EXPECT_TRUE(PorNome->IsEmpty());

    Params.Items(0).AsInteger(3);
    Banco.ReexecutarConsulta(*Dados, &Params);
    EXPECT_EQ(Dados->Fields(0).AsString(), "O'Brien");
    EXPECT_EQ(Dados->RecordCount(), 1);
}

TEST_F(BancoPostgres, ContagemRespeitaOffsetELimiteDepoisDaOrdem)
{
    TBanco& Banco = Abrir("");
    // The count must see the query as a whole: 10 rows with OFFSET 3 leave 7. The last text ends
    // in a line comment, which would swallow anything added after it on the same line.
    for (const auto& [Texto, Total] : std::vector<std::pair<std::string, int>>{
             {"SELECT g FROM generate_series(1, 10) g ORDER BY g", 10},
             {"SELECT g FROM generate_series(1, 10) g ORDER BY g OFFSET 3", 7},
             {"SELECT g FROM generate_series(1, 10) g ORDER BY g FETCH FIRST 2 ROWS ONLY", 2},
             {"SELECT g FROM generate_series(1, 10) g ORDER BY g LIMIT 4 -- fim", 4},
         }) {
        EXPECT_EQ(Banco.AbrirSQL(Texto, nullptr)->RecordCount(), Total) << Texto;
    }
}

TEST_F(BancoPostgres, ConsultasGuardadasEOQueFaltaNelas)
{
    TBanco& Banco = Abrir(R"(
        CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
        INSERT INTO ConsultaSQL VALUES ('Boa', 'SELECT 1 AS um'), ('Quebrada', 'SELEC 1'),
            ('SemTabela', 'SELECT x FROM nao_ha'), ('Vazia', '  '), ('Escreve', 'CREATE TABLE z (i integer)');
    )");
    EXPECT_NO_THROW(Banco.VerificarConsulta("Boa"));
    // The column is declared as um and asked for as UM: field names are found whatever their case.
    EXPECT_EQ(Banco.AbrirConsulta("Boa", nullptr)->FieldByName("UM").AsInteger(), 1);
    EXPECT_NE(Mensagem([&] { Banco.VerificarConsulta("Nenhuma"); }).find("'Nenhuma' não encontrada"),
              std::string::npos);
    // The stored text is two spaces, so a blank text counts as no text.
    EXPECT_NE(Mensagem([&] { Banco.VerificarConsulta("Vazia"); }).find("não tem texto"), std::string::npos);
}

// Each failed statement ends the transaction on the server, so each case has a database of its own.
TEST_F(BancoPostgres, ConsultaQueNaoPreparaNomeiaAConsulta)
{
    const std::string Script = R"(
        CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
        INSERT INTO ConsultaSQL VALUES ('Quebrada', 'SELEC 1'), ('SemTabela', 'SELECT x FROM nao_ha'),
            ('Escreve', 'CREATE TABLE z (i integer)');
    )";
    // The three fail for different reasons: bad syntax, a missing table, and a valid command that
    // returns no rows. The message has to carry both the query's name and the cause.
    for (const auto& Caso : std::vector<std::pair<std::string, std::string>>{
             {"Quebrada", "syntax error"}, {"SemTabela", "nao_ha"}, {"Escreve", "não é uma consulta"}}) {
        const std::string& Nome = Caso.first;
        const std::string& Parte = Caso.second;
        TBanco& Banco = Abrir(Script);
        const std::string Texto = Mensagem([&] { Banco.VerificarConsulta(Nome); });
        EXPECT_NE(Texto.find("na consulta '" + Nome + "'"), std::string::npos) << Texto;
        EXPECT_NE(Texto.find(Parte), std::string::npos) << Texto;
    }
    // Without the ConsultaSQL table the message names the table, not the query asked for, since no
    // query could be found there.
    TBanco& SemTabela = Abrir("");
    EXPECT_NE(Mensagem([&] { SemTabela.TextoConsulta("X"); }).find("não tem a tabela ConsultaSQL"), std::string::npos);
}

TEST_F(BancoPostgres, PegarValorCampoSoComNomeDeTabelaEUmComando)
{
    const std::string Script = R"(
        CREATE TABLE PensaoJud (CodigoEmpresa integer, PercValor double precision);
        INSERT INTO PensaoJud VALUES (1, 20), (1, 10.5);
    )";
    TBanco& Banco = Abrir(Script);
    // The expression may be an aggregate: 20 + 10.5 = 30.5. When no row meets the condition, the
    // next line expects null, not an error.
    EXPECT_EQ(Banco.ValorCampo("PensaoJud", "SUM(PercValor)", "CodigoEmpresa = 1"), Variant(30.5));
    EXPECT_TRUE(Banco.ValorCampo("PensaoJud", "PercValor", "CodigoEmpresa = 2").EhNulo());
    EXPECT_NE(
        Mensagem([&] { Banco.ValorCampo("PensaoJud; DROP TABLE PensaoJud", "1", ""); }).find("Nome de tabela inválido"),
        std::string::npos);
    // Here the table name is valid and the second command comes in the condition; it is refused
    // with a message that names PegarValorCampo.
    EXPECT_NE(
        Mensagem([&] { Banco.ValorCampo("PensaoJud", "1", "1 = 1; DELETE FROM PensaoJud"); }).find("PegarValorCampo"),
        std::string::npos);
    EXPECT_EQ(ValorNoServidor(CriarBancoPostgres(FPasta, Script), "SELECT count(*) FROM PensaoJud"), "2");
}

TEST_F(BancoPostgres, AvosDeLicencaDeColunasDate)
{
    TBanco& Banco = Abrir(R"(
        CREATE TABLE LicencaMaternidade (CodigoEmpresa integer, CodigoFuncContr integer, DataInicio date,
                                         DataFim date);
        INSERT INTO LicencaMaternidade VALUES (1, 10, '2023-10-02', '2024-01-29'), (1, 10, '2024-05-17', NULL),
                                              (1, 11, '2023-01-01', NULL);
    )");
    TFuncoesBanco Funcoes(Banco);
    // The window is June 2023 to May 2024. The first leave covers October (30 days), November,
    // December and January (29 days), which makes 4; the open one runs from May 17 to May 31,
    // exactly 15 days, and adds 1. Contract 11's leave must not leak in, as it would fill all 12
    // months. Contract 12 has no leave and gives 0.
    EXPECT_EQ(Funcoes.AvosLicMat(1, 10, EncodeDate(2024, 5, 31)), 5);
    EXPECT_EQ(Funcoes.AvosLicMat(1, 12, EncodeDate(2024, 5, 31)), 0);
}

TEST_F(BancoPostgres, LerLinhasComOsTiposDoSQLite)
{
    TBanco& Banco = Abrir(R"(
        CREATE TABLE LicencaMaternidade (CodigoEmpresa integer, CodigoFuncContr bigint, DataInicio date,
                                         DataFim date, Dias numeric);
        INSERT INTO LicencaMaternidade VALUES (1, 10, '2024-05-17', NULL, 120.5), (1, 10, '2023-10-02', '2024-01-29', 30),
                                              (1, 11, '2023-01-01', NULL, 1);
    )");
    const char* const Texto =
        "SELECT CodigoFuncContr, DataInicio, DataFim, Dias FROM LicencaMaternidade"
        " WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoFuncContr = :PCODIGOFUNCCONTR"
        " ORDER BY DataInicio";
    TParams Params;
    Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput).AsInteger(1);
    Params.CreateParam(ftInteger, "pCodigoFuncContr", ptInput).AsInteger(10);
    // ORDER BY DataInicio reverses the order of insertion. The whole number 30 from the numeric
    // column is still a real, because the type follows the column and not the value.
    const TLinhasLidas Esperadas = {
        {Variant(std::int64_t{10}), Variant("2023-10-02"), Variant("2024-01-29"), Variant(30.0)},
        {Variant(std::int64_t{10}), Variant("2024-05-17"), Variant::Nulo(), Variant(120.5)},
    };
    EXPECT_EQ(Banco.LerLinhas(Texto, &Params, "no teste"), Esperadas);
    // The same text again, prepared once, with the next contract's values; a parameter the list lacks is null.
    Params.Items(1).AsInteger(11);
    EXPECT_EQ(Banco.LerLinhas(Texto, &Params, "no teste").size(), 1U);
    // With no list both parameters are null, and a comparison with null is never true in SQL, so
    // no row comes back.
    EXPECT_TRUE(Banco.LerLinhas(Texto, nullptr, "no teste").empty());
    // The caller's third argument appears in the error, which tells where the query was run. This
    // check comes last because a failed statement ends the transaction.
    EXPECT_NE(
        Mensagem([&] { Banco.LerLinhas("SELECT * FROM Licencas", nullptr, "em AvosLicMat"); }).find("em AvosLicMat"),
        std::string::npos);
}

TEST_F(BancoPostgres, DescricaoDaConsultaEColunasDasTabelasSemExecutarNada)
{
    TBanco& Banco = Abrir(R"(
        CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
        CREATE TABLE PensaoJud (CodigoEmpresa integer, CodigoFuncContr integer, PercValor double precision);
        INSERT INTO ConsultaSQL VALUES ('Dependente02',
            'SELECT 0 AS Codigo, Nome FROM (SELECT CAST(pg_sleep(60) AS TEXT) AS Nome) AS M
              WHERE :pCodigoEmpresa > 0 AND :PCODIGOEMPRESA < 10 AND Nome = :pNome');
    )");
    // Described, not run: the minute of sleep never happens.
    const TDescricaoConsulta Descricao = Banco.DescreverConsulta("Dependente02");
    // The server folds unquoted column names to lower case. A parameter keeps the spelling of its
    // first use and is listed once, so :PCODIGOEMPRESA adds nothing to pCodigoEmpresa.
    EXPECT_EQ(Descricao.Colunas, (std::vector<std::string>{"codigo", "nome"}));
    EXPECT_EQ(Descricao.Parametros, (std::vector<std::string>{"pCodigoEmpresa", "pNome"}));
    EXPECT_TRUE(Descricao.ParametrosSemNome.empty());

    EXPECT_EQ(Banco.ColunasDaTabela("PensaoJud"),
              (std::vector<std::string>{"codigoempresa", "codigofunccontr", "percvalor"}));
    // A missing table gives an empty list instead of an error, and so does a name with a space in
    // it.
    EXPECT_TRUE(Banco.ColunasDaTabela("LicencaMaternidade").empty());
    EXPECT_TRUE(Banco.ColunasDaTabela("Pensao Jud").empty());
    // None of it disturbed the transaction the run reads in.
    EXPECT_EQ(Banco.ValorCampo("PensaoJud", "count(*)", ""), Variant(0));
}

}  // namespace
