/*
 * Runs SQLite-backed data sets through their whole life: a query is looked up by name in
 * ConsultaSQL, its parameters are bound, rows are walked with a cursor, and the set is run again
 * or outlives its database. Each test gets a fresh temporary database filled from one script, so
 * the expected numbers below can be traced to the rows inserted there. Two helpers ask SQLite
 * itself which statements are prepared and how often they ran, which lets tests check the cost of
 * an operation as well as its answer. Cursor behaviour is checked against an in-memory data set
 * that makes the same moves.
 */
#include "refhost/dados/DataSetSQLite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "BancoTemporario.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

using ::testing::HasSubstr;

const char* const Script = R"(
CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
CREATE TABLE Evento (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, CodigoEvento INTEGER, ValorEvento REAL,
                     CodigoEstrut TEXT, DATARESC TEXT, ReferEvento REAL);
INSERT INTO Evento VALUES (7, 1501, 10, 1500.25, '05.12.01.01', '2024-03-15', 6),
                          (7, 1501, 20, NULL, NULL, '2024-03-15', NULL),
                          (7, 1501, 30, -12.5, '04.01.01.01', '2024-03-15', 0),
                          (7, 1600, 40, 99, 'x', '2024-04-01', 1),
                          (8, 1501, 50, 1, 'y', '2024-05-01', 2);
CREATE TABLE Dependente (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, Parentesco TEXT, Sexo INTEGER,
                         Nome TEXT);
INSERT INTO Dependente VALUES (7, 1501, '03', 2, 'Maria da Silva'), (7, 1501, '01', 1, 'João'),
                              (7, 1600, '03', 2, 'Ana Souza');
INSERT INTO ConsultaSQL VALUES
  ('Eventos', 'SELECT CodigoEvento, ValorEvento, CodigoEstrut, DATARESC, ReferEvento FROM Evento
               WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoFuncContr = :pCodigoFuncContr ORDER BY CodigoEvento'),
  ('Todos', 'SELECT CodigoEmpresa, CodigoFuncContr, CodigoEvento FROM Evento ORDER BY CodigoEvento -- todos
;'),
  ('Dependente02', 'SELECT Parentesco, Nome FROM Dependente WHERE CodigoEmpresa = @pCodigoEmpresa
                    AND CodigoFuncContr = $PCODIGOFUNCCONTR AND Parentesco = :pParentesco AND Sexo = :pSexo'),
  ('PorNome', 'SELECT Nome FROM Dependente WHERE Nome = :pNome'),
  ('Falta', 'SELECT :pAusente IS NULL AS Nulo'),
  ('Posicional', 'SELECT Nome FROM Dependente WHERE CodigoEmpresa = ?'),
  ('Colunas', 'PRAGMA table_info(Evento)'),
  ('DoisMaiores', 'SELECT CodigoEvento FROM Evento ORDER BY ValorEvento DESC LIMIT 2'),
  ('Muitas', 'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) SELECT i FROM n');
)";

// The order of creation matters: tests change the contract later through Items(1). The caller
// keeps ownership and passes a plain pointer, so the list can be altered between runs.
std::unique_ptr<TParams> ParamsContrato(std::int32_t Empresa, std::int32_t Contrato)
{
    auto Params = std::make_unique<TParams>();
    Params->CreateParam(ftInteger, "pCodigoEmpresa", ptInput).AsInteger(Empresa);
    Params->CreateParam(ftInteger, "pCodigoFuncContr", ptInput).AsInteger(Contrato);
    return Params;
}

// The number of statements the connection holds prepared, in the cache or in use.
int ComandosPreparados(TBancoSQLite& Banco)
{
    int Total = 0;
    // Passing nullptr asks SQLite for the connection's first statement; passing a statement asks
    // for the one after it, until a null ends the walk.
    for (sqlite3_stmt* C = sqlite3_next_stmt(Banco.Conexao(), nullptr); C; C = sqlite3_next_stmt(Banco.Conexao(), C)) {
        ++Total;
    }
    return Total;
}

// How many times the prepared statement of that text has run, or 0 when there is none.
int Execucoes(TBancoSQLite& Banco, const std::string& Inicio)
{
    for (sqlite3_stmt* C = sqlite3_next_stmt(Banco.Conexao(), nullptr); C; C = sqlite3_next_stmt(Banco.Conexao(), C)) {
        // rfind with position 0 can match only at the start, so this is a prefix test. The first
        // statement that matches answers, so the prefix must be long enough to tell a query from
        // its count.
        if (std::string(sqlite3_sql(C)).rfind(Inicio, 0) == 0) {
            // The last argument, 0, reads the counter without resetting it, so later calls still
            // see the full total.
            return sqlite3_stmt_status(C, SQLITE_STMTSTATUS_RUN, 0);
        }
    }
    return 0;
}

class DataSetSQLite : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so statements prepared and counters
    // raised by one test are not seen by the next.
    TBancoTemporario Banco{Script};
};

TEST_F(DataSetSQLite, LeituraTipadaPelasRegrasDoRuntime)
{
    const auto Params = ParamsContrato(7, 1501);
    const auto Dados = Banco->AbrirConsulta("Eventos", Params.get());
    // An ASSERT, because the reads below make sense only if the three rows of contract 1501 are
    // there; the looser checks that follow may fail one by one.
    ASSERT_EQ(Dados->RecordCount(), 3);
    EXPECT_EQ(Dados->RecNo(), 1);
    EXPECT_FALSE(Dados->Eof());
    EXPECT_EQ(Dados->FieldCount(), 5);
    EXPECT_EQ(Dados->NomeCampo(1), "ValorEvento");
    EXPECT_EQ(Dados->IndiceCampo("valorevento"), 1);
    // One letter more than a real column: a lookup must match the whole name, and -1 stands for
    // not found.
    EXPECT_EQ(Dados->IndiceCampo("ValorEventos"), -1);
    EXPECT_EQ(Dados->FieldByName("CodigoEvento").AsInteger(), 10);
    EXPECT_EQ(Dados->FieldByName("CodigoEvento").Value(), Variant(std::int64_t{10}));
    EXPECT_DOUBLE_EQ(Dados->FieldByName("ValorEvento").AsFloat(), 1500.25);
    EXPECT_EQ(Dados->FieldByName("CodigoEstrut").AsString(), "05.12.01.01");
    // The column holds the text '2024-03-15'; SQLite has no date type, so the conversion happens
    // on reading.
    EXPECT_EQ(Dados->FieldByName("DATARESC").AsDateTime(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(Dados->FieldByName("ReferEvento").AsInteger(), 6);  // a whole REAL reads as an integer

    Dados->Next();
    // Event 20 has NULL in these columns. Value() still tells NULL apart, while the typed readers
    // flatten it to 0 or an empty text.
    EXPECT_TRUE(Dados->FieldByName("ValorEvento").Value().EhNulo());
    EXPECT_EQ(Dados->FieldByName("ValorEvento").AsFloat(), 0);
    EXPECT_EQ(Dados->FieldByName("ReferEvento").AsInteger(), 0);
    EXPECT_EQ(Dados->FieldByName("CodigoEstrut").AsString(), "");

    // Positions run from 0 to 4 here, so 5 is the first one past the end and -1 the first one
    // before the start.
    EXPECT_THAT(MensagemDe([&] { Dados->ValorCampo(5); }),
                HasSubstr("Não há campo na posição 5; o conjunto de dados tem 5 campo(s)."));
    EXPECT_THAT(MensagemDe([&] { Dados->NomeCampo(-1); }), HasSubstr("Não há campo na posição -1;"));
}

// Names are found case aside, the first column of a name winning, whether the spelling asked is one the query
// uses or not.
TEST_F(DataSetSQLite, NomesIguaisSalvoACaixaDaoAPrimeiraColuna)
{
    // The first two names differ only in case, and their values 1 and 2 show which column was
    // really read.
    const auto Dados = Banco->AbrirSQL("SELECT 1 AS Nome, 2 AS nome, 3 AS Outro", nullptr);
    for (const char* Nome : {"Nome", "nome", "NOME"}) {
        EXPECT_EQ(Dados->IndiceCampo(Nome), 0) << Nome;
        EXPECT_EQ(Dados->FieldByName(Nome).AsInteger(), 1) << Nome;
    }
    EXPECT_EQ(Dados->IndiceCampo("outro"), 2);
    EXPECT_EQ(Dados->IndiceCampo("Outra"), -1);
}

TEST_F(DataSetSQLite, ParametrosPorNomeSaoSempreValores)
{
    TParams Params;
    Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput).AsInteger(7);
    Params.CreateParam(ftInteger, "pCodigoFuncContr", ptInput).AsInteger(1501);
    Params.CreateParam(ftString, "pParentesco", ptInput).AsString("03");
    Params.CreateParam(ftSmallint, "pSexo", ptInput).AsSmallInt(2);
    // This query writes its parameters as @pCodigoEmpresa, $PCODIGOFUNCCONTR and :pParentesco, so
    // finding the one row proves that the mark and the case of a name are both ignored when it is
    // matched to the list.
    const auto Mae = Banco->AbrirConsulta("Dependente02", &Params);
    ASSERT_EQ(Mae->RecordCount(), 1);
    EXPECT_EQ(Mae->Fields(1).AsString(), "Maria da Silva");

    // A text that would change the query if it were pasted into it is only a name that nobody has.
    TParams Nome;
    Nome.CreateParam(ftString, "pNome", ptInput).AsString("x' OR '1'='1");
    EXPECT_EQ(Banco->AbrirConsulta("PorNome", &Nome)->RecordCount(), 0);
    // The same list with a name that exists finds its row, so the zero above came from the value
    // and not from a parameter left unbound.
    Nome.Items(0).AsString("João");
    EXPECT_EQ(Banco->AbrirConsulta("PorNome", &Nome)->RecordCount(), 1);
}

TEST_F(DataSetSQLite, ParametroQueFaltaENulo)
{
    const TParams Vazia;
    // An empty list and no list at all must bind alike: the query selects ":pAusente IS NULL",
    // which gives 1 when the parameter is NULL.
    EXPECT_EQ(Banco->AbrirConsulta("Falta", &Vazia)->Fields(0).AsInteger(), 1);
    EXPECT_EQ(Banco->AbrirConsulta("Falta", nullptr)->Fields(0).AsInteger(), 1);
    // With both parameters NULL the comparisons in the WHERE are never true in SQL, so no row
    // comes back and no error is raised.
    EXPECT_EQ(Banco->AbrirConsulta("Eventos", nullptr)->RecordCount(), 0);
}

TEST_F(DataSetSQLite, ParametroSemNomeERecusado)
{
    // A bare '?' has no name to look up in the list, so it is refused rather than bound as NULL
    // like a missing name. The message must say which stored query is at fault.
    EXPECT_THAT(MensagemDe([&] { Banco->AbrirConsulta("Posicional", nullptr); }),
                ::testing::AllOf(HasSubstr("'Posicional'"), HasSubstr("não tem nome")));
}

TEST_F(DataSetSQLite, VazioFicaEmEof)
{
    const auto Params = ParamsContrato(9, 9);
    const auto Dados = Banco->AbrirConsulta("Eventos", Params.get());
    EXPECT_EQ(Dados->RecordCount(), 0);
    EXPECT_TRUE(Dados->IsEmpty());
    EXPECT_TRUE(Dados->Eof());
    EXPECT_EQ(Dados->RecNo(), 0);
    // The columns are known even without rows, so asking for a field by name works and gives NULL.
    EXPECT_TRUE(Dados->FieldByName("CodigoEvento").Value().EhNulo());
    // No move may leave the empty state: after all three, RecNo is still 0 and Eof still true.
    Dados->Next();
    Dados->Prior();
    Dados->First();
    EXPECT_TRUE(Dados->Eof());
    EXPECT_EQ(Dados->RecNo(), 0);
}

// Every move of the cursor answers as the in-memory data set does over the same rows: the one-row step back
// that the receipt driver makes, several in a row, First from far away, and moves past both ends.
TEST_F(DataSetSQLite, CursorComoODataSetEmMemoria)
{
    const auto Dados = Banco->AbrirConsulta("Todos", nullptr);
    std::vector<TDataSetMemoria::TLinha> Linhas;
    for (std::int64_t Codigo : {10, 20, 30, 40, 50}) {
        Linhas.push_back({Variant(Codigo)});
    }
    TDataSetMemoria Modelo({{"CodigoEvento", TTipoCampo::Inteiro}}, Linhas);
    ASSERT_EQ(Dados->RecordCount(), 5);

    // N is Next, P is Prior and F is First. From row 1 the opening NNPNNPN reaches row 4, PPP
    // returns to row 1, and the fourth P asks for a row before it. Seven N then run past row 5 to
    // the end and push twice more, and the following P and N step back from there and forward
    // again.
    const std::string Movimentos = "NNPNNPNPPPPNNNNNNNPNFNNNPPPNNFPNNNNNN";
    for (std::size_t I = 0; I < Movimentos.size(); ++I) {
        switch (Movimentos[I]) {
        case 'N':
            Dados->Next();
            Modelo.Next();
            break;
        case 'P':
            Dados->Prior();
            Modelo.Prior();
            break;
        default:
            Dados->First();
            Modelo.First();
            break;
        }
        const std::string Passo = "passo " + std::to_string(I) + " (" + Movimentos[I] + ")";
        // Compared after each move, with ASSERT, because once the two cursors differ the later
        // steps would only repeat the same failure.
        ASSERT_EQ(Dados->RecNo(), Modelo.RecNo()) << Passo;
        ASSERT_EQ(Dados->Eof(), Modelo.Eof()) << Passo;
        ASSERT_EQ(Dados->FieldByName("CodigoEvento").Value(), Modelo.FieldByName("CodigoEvento").Value()) << Passo;
    }
}

TEST_F(DataSetSQLite, PercorreMuitasLinhas)
{
    const auto Dados = Banco->AbrirConsulta("Muitas", nullptr);
    ASSERT_EQ(Dados->RecordCount(), 10000);
    std::int64_t Soma = 0;
    int Linhas = 0;
    for (Dados->First(); !Dados->Eof(); Dados->Next()) {
        ++Linhas;
        ASSERT_EQ(Dados->RecNo(), Linhas);
        Soma += Dados->Fields(0).Value().ComoInteiro();
    }
    EXPECT_EQ(Linhas, 10000);
    // The rows hold 1 to 10000, so the sum is 50005000; a row skipped or read twice would change
    // it even if the number of steps came out right.
    EXPECT_EQ(Soma, 10000LL * 10001 / 2);
    // Reaching Eof leaves the cursor on the last row, number 10000, so one step back lands on 9999
    // and not on 10000.
    Dados->Prior();
    EXPECT_EQ(Dados->Fields(0).AsInteger(), 9999);
}

TEST_F(DataSetSQLite, ContaPeloBancoSemPercorrerAsLinhas)
{
    // The query ends in a comment and a ';', which must not break the count around it.
    const auto Dados = Banco->AbrirConsulta("Todos", nullptr);
    // This call must come before the next check, since the count statement is prepared only when
    // the total is asked for. Its text puts the query on a line of its own inside the parentheses;
    // a ')' on the line of the closing comment would be swallowed by it.
    EXPECT_EQ(Dados->RecordCount(), 5);
    EXPECT_EQ(Execucoes(*Banco, "SELECT count(*) FROM (\nSELECT CodigoEmpresa, CodigoFuncContr, CodigoEvento"), 1);
}

TEST_F(DataSetSQLite, ContaSemAOrdemMasComOLimite)
{
    const auto Dados = Banco->AbrirConsulta("Todos", nullptr);
    // The result is not needed here; the call is made so that the count runs and its text can be
    // inspected. That text has lost the ORDER BY, which cannot change a total.
    Dados->RecordCount();
    EXPECT_EQ(Execucoes(*Banco,
                        "SELECT count(*) FROM (\nSELECT CodigoEmpresa, CodigoFuncContr, CodigoEvento FROM "
                        "Evento\n)"),
              1);
    // Here the ORDER BY comes with a LIMIT, and the limit does change the total: 2 rows, where the
    // table has 5. The rows keep their order too, with 1500.25 of event 10 ahead of 99 of event
    // 40.
    const auto Limitada = Banco->AbrirConsulta("DoisMaiores", nullptr);
    EXPECT_EQ(Limitada->RecordCount(), 2);
    EXPECT_EQ(Limitada->FieldByName("CodigoEvento").AsInteger(), 10);
}

// A caller that only asks whether there are rows, as the receipt does of "Dependente02", costs no count.
TEST_F(DataSetSQLite, ContaSoQuandoPedemOTotal)
{
    const std::string Contagem =
        "SELECT count(*) FROM (\nSELECT CodigoEmpresa, CodigoFuncContr, CodigoEvento FROM Evento\n)";
    const auto Dados = Banco->AbrirConsulta("Todos", nullptr);
    EXPECT_FALSE(Dados->IsEmpty());
    EXPECT_EQ(Execucoes(*Banco, Contagem), 0);
    const int Total = Dados->RecordCount();
    // Asked twice, counted once: the second call has to reuse the first total, as the run counter
    // below confirms.
    EXPECT_EQ(Dados->RecordCount(), Total);
    EXPECT_EQ(Execucoes(*Banco, Contagem), 1);
}

TEST_F(DataSetSQLite, ContaTambemOQueNaoCabeNumaSubconsulta)
{
    const auto Colunas = Banco->AbrirConsulta("Colunas", nullptr);
    EXPECT_EQ(Colunas->RecordCount(), 7);
    EXPECT_EQ(Colunas->FieldByName("name").AsString(), "CodigoEmpresa");
}

TEST_F(DataSetSQLite, ReexecutarComNovosValores)
{
    const auto Params = ParamsContrato(7, 1501);
    const auto Dados = Banco->AbrirConsulta("Eventos", Params.get());
    // Two steps take the cursor to row 3, so that RecNo 1 after the new run shows the position was
    // reset and not merely left untouched.
    Dados->Next();
    Dados->Next();
    Params->Items(1).AsInteger(1600);
    Banco->ReexecutarConsulta(*Dados, Params.get());
    EXPECT_EQ(Dados->RecordCount(), 1);
    EXPECT_EQ(Dados->RecNo(), 1);
    EXPECT_FALSE(Dados->Eof());
    EXPECT_EQ(Dados->FieldByName("CodigoEvento").AsInteger(), 40);
    Params->Items(1).AsInteger(1501);
    Banco->ReexecutarConsulta(*Dados, Params.get());
    EXPECT_EQ(Dados->RecordCount(), 3);
    EXPECT_EQ(Dados->FieldByName("CodigoEvento").AsInteger(), 10);
}

// Counted when asked for, long after the run: with the values the rows were read with, not the list's values now.
TEST_F(DataSetSQLite, ContaComOsValoresDaUltimaExecucao)
{
    const auto Params = ParamsContrato(7, 1501);
    const auto Dados = Banco->AbrirConsulta("Eventos", Params.get());
    // Changed after the rows were read but before anyone asked for the total. Counting with the
    // list as it stands now would give 1, the single event of contract 1600, in place of 3.
    Params->Items(1).AsInteger(1600);
    EXPECT_EQ(Dados->RecordCount(), 3);
    Banco->ReexecutarConsulta(*Dados, Params.get());
    Params->Items(1).AsInteger(1501);
    EXPECT_EQ(Dados->RecordCount(), 1);
    EXPECT_EQ(Dados->FieldByName("CodigoEvento").AsInteger(), 40);
    // Counted by running a second copy of the statement through: the data set stays on its row.
    const auto Colunas = Banco->AbrirConsulta("Colunas", nullptr);
    Colunas->Next();
    EXPECT_EQ(Colunas->RecordCount(), 7);
    EXPECT_EQ(Colunas->FieldByName("name").AsString(), "CodigoFuncContr");
    Colunas->Next();
    EXPECT_EQ(Colunas->FieldByName("name").AsString(), "CodigoEvento");
}

TEST_F(DataSetSQLite, ReexecutarSoOQueOBancoAbriu)
{
    TDataSetMemoria Memoria({{"x", TTipoCampo::Inteiro}}, {});
    EXPECT_THAT(MensagemDe([&] { Banco->ReexecutarConsulta(Memoria, nullptr); }), HasSubstr("não foi aberto"));
    // Built from the same script and opened by the same class, so only the identity of the
    // database that opened a data set can tell this one apart.
    TBancoTemporario Outro{Script};
    const auto DoOutro = Outro->AbrirConsulta("Todos", nullptr);
    EXPECT_THAT(MensagemDe([&] { Banco->ReexecutarConsulta(*DoOutro, nullptr); }), HasSubstr("não foi aberto"));
}

TEST_F(DataSetSQLite, ComandosPreparadosSaoReaproveitados)
{
    const auto Params = ParamsContrato(7, 1501);
    // A warm-up: the data set is a temporary, destroyed at the end of this statement, which gives
    // its prepared statement back. Together with the lookup below it leaves prepared what the loop
    // will need.
    Banco->AbrirConsulta("Eventos", Params.get());
    Banco->ValorCampo("Evento", "count(*)", "CodigoEmpresa = 7");
    const int Preparados = ComandosPreparados(*Banco);
    // Each pass runs the query twice, on opening and on running again, and the lookup once. With
    // the warm-up that makes 1 + 5 * 2 = 11 runs of the query and 1 + 5 = 6 of the lookup, the
    // minimums checked below.
    for (int I = 0; I < 5; ++I) {
        const auto Dados = Banco->AbrirConsulta("Eventos", Params.get());
        Banco->ReexecutarConsulta(*Dados, Params.get());
        Banco->ValorCampo("Evento", "count(*)", "CodigoEmpresa = 7");
    }
    EXPECT_GT(Preparados, 0);
    EXPECT_EQ(ComandosPreparados(*Banco), Preparados);
    // One statement of the query served all the runs.
    EXPECT_GE(Execucoes(*Banco, "SELECT CodigoEvento, ValorEvento"), 11);
    // The lookup's number is bound, so its statement is the one of every such lookup.
    EXPECT_GE(Execucoes(*Banco, "SELECT count(*) FROM Evento WHERE CodigoEmpresa = ?"), 6);
    // Two open at once need two statements; both come back afterwards.
    {
        const auto A = Banco->AbrirConsulta("Eventos", Params.get());
        const auto B = Banco->AbrirConsulta("Eventos", Params.get());
        // Moving B alone must leave A on its first row, which would fail if both data sets stepped
        // the same statement.
        B->Next();
        EXPECT_EQ(A->FieldByName("CodigoEvento").AsInteger(), 10);
        EXPECT_EQ(B->FieldByName("CodigoEvento").AsInteger(), 20);
    }
}

TEST_F(DataSetSQLite, DataSetQueSobreviveAoBanco)
{
    auto Dados = Banco->AbrirConsulta("Todos", nullptr);
    // The data set is still open when its database goes. From here it may serve the row it already
    // holds, but a move has to raise an error instead of using the closed connection.
    Banco.Fechar();
    EXPECT_EQ(Dados->FieldByName("CodigoEvento").AsInteger(), 10);  // the row read stays readable
    EXPECT_THAT(MensagemDe([&] { Dados->Next(); }), HasSubstr("já foi fechado"));
    // Destroyed explicitly after the close, so that releasing the data set without its database is
    // part of what is tested.
    Dados.reset();
}

}  // namespace
