/*
 * Checks the database-backed host functions that the receipt code calls: running, refreshing and
 * releasing stored queries, looking up a single value, formatting by mask, and counting months of
 * maternity leave. Some tests call the TFuncoesBanco object directly; others go through the global
 * functions, which need a TInstalacaoHostFuncoes alive in the test. Data sets from ExecutarSQL
 * belong to the functions object, which tracks them until DestruirSQL, and DataSetsAbertos shows
 * how many are still out. The two tests at the end build small databases of their own to provoke
 * date and missing-table errors.
 */
#include "refhost/folha/FuncoesBanco.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BancoTemporario.h"
#include "host/FuncoesHost.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

using ::testing::HasSubstr;

const char* const ScriptFuncoes = R"(
CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
CREATE TABLE Dependente (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, Parentesco TEXT, Sexo INTEGER,
                         Nome TEXT);
INSERT INTO Dependente VALUES (7, 1501, '03', 2, 'Maria da Silva'), (7, 1600, '03', 2, 'Ana Souza');
INSERT INTO ConsultaSQL VALUES ('Dependente02',
  'SELECT Parentesco, Nome FROM Dependente WHERE CodigoEmpresa = :pCodigoEmpresa
   AND CodigoFuncContr = :pCodigoFuncContr AND Parentesco = :pParentesco AND Sexo = :pSexo');
CREATE TABLE PensaoJud (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, TipoPgto INTEGER,
                        IMPRIMIRCAMPO27RESC TEXT, PercValor REAL);
INSERT INTO PensaoJud VALUES (7, 1501, 1, '1', 20), (7, 1501, 1, '1', 10.5), (7, 1501, 2, '1', 40);
CREATE TABLE LicencaMaternidade (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataInicio TEXT, DataFim TEXT);
INSERT INTO LicencaMaternidade VALUES
  (7, 1501, '2024-03-01', '2024-03-10'), (7, 1501, '2024-03-05', '2024-03-14'),  -- overlapping: 14 days
  (7, 1501, '2024-06-10', '2024-08-20'),                                           -- June to August
  (7, 1501, '2024-11-20', NULL),                                                   -- to the termination
  (7, 1600, '2024-01-01', '2024-12-31'),                                           -- another contract
  (8, 1501, '2024-01-01', '2024-12-31'),                                           -- another company
  (9, 1, NULL, '2024-12-31');
)";

// The parameter list of the mother's-name query, as the receipt builds it.
struct TParamsDependente {
    // Positions are fixed by the constructor: 0 company, 1 contract, 2 relationship, 3 sex. Tests
    // switch contracts through Items(1).
    TParams Params;
    TParamsDependente(std::int32_t Empresa, std::int32_t Contrato)
    {
        Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput).AsInteger(Empresa);
        Params.CreateParam(ftInteger, "pCodigoFuncContr", ptInput).AsInteger(Contrato);
        Params.CreateParam(ftString, "pParentesco", ptInput).AsString("03");
        Params.CreateParam(ftSmallint, "pSexo", ptInput).AsSmallInt(2);
    }
};

class FuncoesBanco : public ::testing::Test {
protected:
    // Gives a pointer the caller must not delete: it goes back through Funcoes.DestruirSQL or is
    // freed together with Funcoes.
    TDataSet* Executar(TParams& Params)
    {
        return Funcoes.ExecutarSQL("Dependente02", &Params, true, true, -1, "", nullptr, true);
    }

    TBancoTemporario Banco{ScriptFuncoes};
    // Must stay declared after Banco. Members are destroyed in reverse order, so the data sets
    // still held here are freed while their database exists.
    TFuncoesBanco Funcoes{*Banco};
};

TEST_F(FuncoesBanco, ConsultaDoDependenteComoOReciboAUsa)
{
    // Points the global functions at this object for the length of the test; the calls written
    // with a leading '::' depend on it.
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    TParamsDependente P(7, 1501);
    TDataSet* Mae = ::ExecutarSQL("Dependente02", &P.Params, true, true, -1, "", nullptr, true);
    ASSERT_NE(Mae, nullptr);
    EXPECT_EQ(Funcoes.DataSetsAbertos(), 1);
    EXPECT_EQ(Mae->Fields(1).AsString(), "Maria da Silva");

    // The same data set is run again with the new contract, so the pointer stays valid and the
    // cursor returns to row 1.
    P.Params.Items(1).AsInteger(1600);
    ::RefreshSQL(Mae, &P.Params, true);
    EXPECT_EQ(Mae->RecNo(), 1);
    EXPECT_EQ(Mae->Fields(1).AsString(), "Ana Souza");

    // No such contract: a refresh that finds nothing leaves an empty data set, still counted as
    // open until it is released.
    P.Params.Items(1).AsInteger(1700);
    ::RefreshSQL(Mae, &P.Params, true);
    EXPECT_TRUE(Mae->IsEmpty());

    ::DestruirSQL(Mae);
    // The global DestruirSQL clears the caller's variable as well as releasing the data set.
    EXPECT_EQ(Mae, nullptr);
    EXPECT_EQ(Funcoes.DataSetsAbertos(), 0);
}

TEST_F(FuncoesBanco, SoLiberaOQueEntregou)
{
    TParamsDependente P(7, 1501);
    TDataSet* Mae = Executar(P.Params);
    // The member function takes the pointer by value, so Mae keeps the old address. The next two
    // calls pass it again and must be refused because it is no longer among the data sets handed
    // out.
    Funcoes.DestruirSQL(Mae);
    EXPECT_THAT(MensagemDe([&] { Funcoes.DestruirSQL(Mae); }), HasSubstr("não foi entregue por ExecutarSQL"));
    EXPECT_THAT(MensagemDe([&] { Funcoes.RefreshSQL(Mae, &P.Params, true); }), HasSubstr("RefreshSQL"));

    // A data set that never came from ExecutarSQL. It lives on the stack, so accepting it and
    // freeing it would be disastrous.
    TDataSetMemoria Alheio({{"x", TTipoCampo::Inteiro}}, {});
    EXPECT_THAT(MensagemDe([&] { Funcoes.DestruirSQL(&Alheio); }), HasSubstr("DestruirSQL"));
    const auto DoBanco = Banco->AbrirConsulta("Dependente02", &P.Params);  // the database's, not handed out
    EXPECT_THAT(MensagemDe([&] { Funcoes.DestruirSQL(DoBanco.get()); }), HasSubstr("não foi entregue por ExecutarSQL"));
    EXPECT_EQ(Funcoes.DataSetsAbertos(), 0);
}

TEST_F(FuncoesBanco, CadaExecucaoEUmDataSetProprio)
{
    TParamsDependente A(7, 1501);
    TParamsDependente B(7, 1600);
    TDataSet* Primeiro = Executar(A.Params);
    TDataSet* Segundo = Executar(B.Params);
    EXPECT_NE(Primeiro, Segundo);
    EXPECT_EQ(Funcoes.DataSetsAbertos(), 2);
    EXPECT_EQ(Primeiro->Fields(1).AsString(), "Maria da Silva");
    EXPECT_EQ(Segundo->Fields(1).AsString(), "Ana Souza");
    // Releasing the first must not disturb the second, which keeps its row and remains the only
    // one counted.
    Funcoes.DestruirSQL(Primeiro);
    EXPECT_EQ(Segundo->Fields(1).AsString(), "Ana Souza");
    EXPECT_EQ(Funcoes.DataSetsAbertos(), 1);
    // The one left is freed with the functions.
}

TEST_F(FuncoesBanco, ComplementoDeSQLERecusado)
{
    // A valid list, so the refusals below can come only from the extra SQL text in the first call
    // and from the unknown query name in the second.
    TParamsDependente P(7, 1501);
    EXPECT_THAT(
        MensagemDe([&] { Funcoes.ExecutarSQL("Dependente02", &P.Params, true, true, -1, "OR 1 = 1", nullptr, true); }),
        HasSubstr("complemento"));
    EXPECT_THAT(MensagemDe([&] { Funcoes.ExecutarSQL("Dependente03", &P.Params, true, true, -1, "", nullptr, true); }),
                HasSubstr("'Dependente03' não encontrada"));
    // A call that fails must not leave a half-made data set on the list.
    EXPECT_EQ(Funcoes.DataSetsAbertos(), 0);
}

TEST_F(FuncoesBanco, PegarValorCampoDoDataModule)
{
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    // The leading and doubled blanks are kept on purpose: the condition has to be accepted as a
    // caller may write it.
    const std::string Condicao =
        " CodigoEmpresa = 7 and CodigoFuncContr = 1501 and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'";
    // Only the rows with TipoPgto 1 enter the sum: 20 + 10.5 = 30.5. The expression brings its own
    // alias, which must be accepted too.
    EXPECT_EQ(nDMSQLDataSet->PegarValorCampo("PensaoJud", "sum(PercValor) PercValor", Condicao), Variant(30.5));
    // SQL's sum over no rows is NULL, not 0, and the caller receives it as NULL.
    EXPECT_TRUE(nDMSQLDataSet->PegarValorCampo("PensaoJud", "sum(PercValor) PercValor", " CodigoEmpresa = 1").EhNulo());
    EXPECT_THAT(MensagemDe([] { nDMSQLDataSet->PegarValorCampo("PensaoJud x", "1", ""); }),
                HasSubstr("Nome de tabela inválido para PegarValorCampo: 'PensaoJud x'"));
}

TEST_F(FuncoesBanco, NFormatStrUsaAsMascaras)
{
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    // The picture is 17 characters wide and AR aligns to the right, so the 8 characters of
    // "1.234,50" get 9 blanks before them.
    EXPECT_EQ(::nFormatStr("TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)", 1234.5), "         1.234,50");
    EXPECT_EQ(::nFormatStr("THM;AL;ER;MP(HHH:NN)", 8.5), "008:30");
}

TEST_F(FuncoesBanco, AvosLicMatDasLicencasDoContrato)
{
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    // March: 14 days once the overlap counts once; June (21), July, August (20); November 11 days;
    // December to the 20th.
    EXPECT_EQ(::AvosLicMat(7, 1501, EncodeDate(2024, 12, 20)), 4);
    EXPECT_EQ(::AvosLicMat(7, 1501, EncodeDate(2024, 12, 20)), 4);
    // The same contract of another company, right after: an answer of its own.
    EXPECT_EQ(::AvosLicMat(8, 1501, EncodeDate(2024, 12, 20)), 12);
    EXPECT_EQ(::AvosLicMat(7, 1501, EncodeDate(2024, 12, 20)), 4);
    // Terminated on 15 March: only March's 14 days and nothing later.
    EXPECT_EQ(::AvosLicMat(7, 1501, EncodeDate(2024, 3, 15)), 0);
    // A leave over the whole year gives 12, even with December cut at the 20th. The contract below
    // has no leave at all and gives 0 without an error.
    EXPECT_EQ(::AvosLicMat(7, 1600, EncodeDate(2024, 12, 20)), 12);
    EXPECT_EQ(::AvosLicMat(7, 9999, EncodeDate(2024, 12, 20)), 0);
    // A NULL end means the leave is still open, but a NULL start has no such reading and is an
    // error that names the column.
    EXPECT_THAT(MensagemDe([&] { ::AvosLicMat(9, 1, EncodeDate(2024, 12, 20)); }), HasSubstr("DataInicio"));
}

TEST(FuncoesBancoDatasInvalidas, AvosLicMatNomeiaAColunaDaDataQueNaoLe)
{
    // Two ways of being unreadable, each in a different column: contract 1 has a start in
    // day/month/year form, and contract 2 has an end in the right form on a day that February
    // lacks. The whole message is compared, so the value, the column and the expected format must
    // all appear.
    TBancoTemporario Banco(R"(
        CREATE TABLE LicencaMaternidade (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataInicio TEXT,
                                         DataFim TEXT);
        INSERT INTO LicencaMaternidade VALUES (7, 1, '01/03/2024', NULL), (7, 2, '2024-03-01', '2024-02-30');
    )");
    TFuncoesBanco Funcoes(*Banco);
    EXPECT_EQ(MensagemDe([&] { Funcoes.AvosLicMat(7, 1, EncodeDate(2024, 12, 20)); }),
              "O valor '01/03/2024' do campo 'DataInicio' não é uma data válida (AAAA-MM-DD).");
    EXPECT_EQ(MensagemDe([&] { Funcoes.AvosLicMat(7, 2, EncodeDate(2024, 12, 20)); }),
              "O valor '2024-02-30' do campo 'DataFim' não é uma data válida (AAAA-MM-DD).");
}

TEST(FuncoesBancoSemTabela, AvosLicMatSemLicencaMaternidade)
{
    // The table is absent altogether. That must surface as an error carrying both the function's
    // name and SQLite's own text, and not pass for a contract without leave, which gives 0.
    TBancoTemporario Banco("CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);");
    TFuncoesBanco Funcoes(*Banco);
    EXPECT_THAT(MensagemDe([&] { Funcoes.AvosLicMat(7, 1501, EncodeDate(2024, 12, 20)); }),
                ::testing::AllOf(HasSubstr("AvosLicMat"), HasSubstr("no such table: LicencaMaternidade")));
}

}  // namespace
