// The header step of each contract: the "Dependente02" query (opened once, re-run for later contracts), the
// mother's name, the withdrawal code, and the salary-balance days with their fallback, all from the first row.
#include <gtest/gtest.h>

#include <functional>

#include "tests/recibo/ApoioPassos.h"

namespace {

using namespace apoio;

// Sets only the two keys that tell contracts apart; the remaining columns keep the defaults of
// TLinhaEvento.
TLinhaEvento Contrato(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr)
{
    return {.CodigoEmpresa = CodigoEmpresa, .CodigoFuncContr = CodigoFuncContr};
}

// The query's parameters as the host records them: name, type, direction and value, joined by
// semicolons. Company and contract vary, while pParentesco and pSexo are the same in every
// request.
std::string ParametrosDependente(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr)
{
    return "pCodigoEmpresa:ftInteger:in=" + std::to_string(CodigoEmpresa) +
           ";pCodigoFuncContr:ftInteger:in=" + std::to_string(CodigoFuncContr) +
           ";pParentesco:ftString:in=03;pSexo:ftSmallint:in=2";
}

// Each receipt's value of one parameter, as section 12 showed it.
TTextos PorRecibo(const THostRoteirizado& Host, const std::string& Nome, std::int32_t Secao = 12)
{
    TTextos Textos;
    // One entry for each time the section was printed, in print order. A parameter that was never
    // set gives "<ausente>", so it cannot be mistaken for one set to an empty text.
    for (const TParametros& Parametros : Host.ParametrosNaSecao(Secao)) {
        Textos.push_back(Valor(Parametros, Nome));
    }
    return Textos;
}

std::unique_ptr<TDataSetMemoria> Dependentes(std::vector<TColuna> Colunas, std::vector<TDataSetMemoria::TLinha> Linhas)
{
    return std::make_unique<TDataSetMemoria>(std::move(Colunas), std::move(Linhas));
}

TEST(CabecalhoContratoTest, TresContratosAbremAConsultaUmaVezEARefazemDuas)
{
    THostRoteirizado Host;
    // Four rows but three contracts: the second row repeats (1, 10) and must not cause another
    // query. The last contract changes the company too, so both keys are seen to reach the
    // refresh.
    Host.DefinirLinhas({Contrato(1, 10), Contrato(1, 10), Contrato(1, 11), Contrato(2, 12)});
    Imprimir(Host);
    EXPECT_EQ(Host.Sequencia({"ExecutarSQL", "RefreshSQL"}),
              (TTextos{
                  "ExecutarSQL(Dependente02," + ParametrosDependente(1, 10) + ",true,true,-1,,nil,true)",
                  "RefreshSQL(" + ParametrosDependente(1, 11) + ",true)",
                  "RefreshSQL(" + ParametrosDependente(2, 12) + ",true)",
              }));
    // Each on its contract's first row.
    std::vector<int> Linhas;
    // Linha is the main query's row at the time of the call, counted from 1. The contracts begin
    // on rows 1, 3 and 4, so a query made on row 2 or after a contract's last row would show here.
    for (const TChamada& Chamada : Host.Chamadas()) {
        if (Chamada.Operacao == "ExecutarSQL" || Chamada.Operacao == "RefreshSQL") {
            Linhas.push_back(Chamada.Linha);
        }
    }
    EXPECT_EQ(Linhas, (std::vector<int>{1, 3, 4}));
    // The query's data set stays open from contract to contract, so the end of the run has to
    // leave none behind.
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

TEST(CabecalhoContratoTest, NomeDaMaeDeCadaContratoVazioQuandoNaoHa)
{
    THostRoteirizado Host;
    Host.DefinirNomeMae(1, 10, "Maria da Conceição");
    Host.DefinirNomeMae(1, 12, "Ana");
    // Contracts with and without a name alternate, so a name left over from the previous contract
    // would show up in the second or the fourth receipt.
    Host.DefinirLinhas({Contrato(1, 10), Contrato(1, 11), Contrato(1, 12), Contrato(1, 13)});
    Imprimir(Host);
    const TTextos Esperado = {"Maria da Conceição", "", "Ana", ""};
    EXPECT_EQ(PorRecibo(Host, "pNomeMae"), Esperado);
    EXPECT_EQ(PorRecibo(Host, "pNomeMae", 8), Esperado);  // set before any section of its receipt
}

TEST(CabecalhoContratoTest, NomeDaSegundaColunaDaPrimeiraLinha)
{
    THostRoteirizado Host;
    // The answer ignores the parameters and puts a wrong text in the first column and a second row
    // after the right one. Only a read of position 1 on the first row gives "Primeira".
    Host.DefinirConsultaDependente([](const TParams&) {
        using enum TTipoCampo;
        return Dependentes({{"NomeMae", Texto}, {"NomeDependente", Texto}, {"Outro", Texto}},
                           {{"errado", "Primeira", "x"}, {"errado", "Segunda", "y"}});
    });
    Host.DefinirLinhas({Contrato(1, 10)});
    Imprimir(Host);
    EXPECT_EQ(PorRecibo(Host, "pNomeMae"), (TTextos{"Primeira"}));
}

TEST(CabecalhoContratoTest, ConsultaDeUmaColunaFalhaSoQuandoTemLinha)
{
    THostRoteirizado ComLinha;
    // The single column even bears the name NomeDependente, yet the read fails: the name is taken
    // by position, and position 1 does not exist in a data set of one column.
    ComLinha.DefinirConsultaDependente([](const TParams&) {
        return Dependentes({{"NomeDependente", TTipoCampo::Texto}}, {{"Maria"}});
    });
    ComLinha.DefinirLinhas({Contrato(1, 10)});
    EXPECT_EQ(FalhaDaImpressao(ComLinha), "Não há campo na posição 1; o conjunto de dados tem 1 campo(s).");
    // The header is read before the contract's first section, so the failure leaves nothing
    // printed.
    EXPECT_EQ(ComLinha.Contar("RepPrintSection"), 0);
    EXPECT_EQ(ComLinha.DataSetsAbertos(), 0);

    THostRoteirizado SemLinha;
    // The same single column without rows: position 1 is never read, and the mother's name is
    // simply empty.
    SemLinha.DefinirConsultaDependente([](const TParams&) {
        return Dependentes({{"NomeDependente", TTipoCampo::Texto}}, {});
    });
    SemLinha.DefinirLinhas({Contrato(1, 10)});
    Imprimir(SemLinha);
    EXPECT_EQ(PorRecibo(SemLinha, "pNomeMae"), (TTextos{""}));
}

TEST(CabecalhoContratoTest, DiasDoSaldoDeSalarioOuDiasTrabalhados)
{
    // Two contracts: (DiasSaldoSalario 10, DiasTrab 22) and (DiasSaldoSalario 11, DiasTrab 15).
    const std::vector<TLinhaEvento> Linhas = {
        {.CodigoFuncContr = 1, .DiasSaldoSalario = 10, .DiasTrab = 22},
        {.CodigoFuncContr = 2, .DiasSaldoSalario = 11, .DiasTrab = 15},
    };
    struct TCaso {
        const char* Nome;
        std::function<std::unique_ptr<TDataSetMemoria>()> Dados;
        TTextos Dias;
    };
    // Each case holds a function rather than a data set, because the host takes over the data set
    // it is given. The functions refer to Linhas, which therefore has to outlive the table.
    const TCaso Casos[] = {
        {"com DiasSaldoSalario", [&] { return DadosPrincipais(Linhas); }, {"10", "11"}},
        {"sem a coluna DiasSaldoSalario",
         [&] { return DadosPrincipaisSem(Linhas, {"DiasSaldoSalario"}); },
         {"22", "15"}},
        {"sem DiasTrab, que não faz falta", [&] { return DadosPrincipaisSem(Linhas, {"DiasTrab"}); }, {"10", "11"}},
        {"DiasSaldoSalario ilegível",
         [&] {
             // Neither "abc" nor an empty text reads as a number, so both contracts fall back to
             // DiasTrab, 22 and 15.
             return SubstituirColuna(Linhas, "DiasSaldoSalario", TTipoCampo::Texto, {"abc", ""});
         },
         {"22", "15"}},
        {"DiasSaldoSalario em texto legível",
         [&] {
             // The fallback is decided contract by contract: the first keeps its readable 12, and
             // only the second takes DiasTrab, 15.
             return SubstituirColuna(Linhas, "DiasSaldoSalario", TTipoCampo::Texto, {"12", "abc"});
         },
         {"12", "15"}},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        THostRoteirizado Host;
        Host.DefinirDados(Caso.Dados());
        Imprimir(Host);
        // The same number of days goes to two fields, C1 and C11, and the fallback must reach
        // both.
        EXPECT_EQ(PorRecibo(Host, "C1"), Caso.Dias);
        EXPECT_EQ(PorRecibo(Host, "C11"), Caso.Dias);
        // The fallback is silent: the user gets no message about the column that could not be
        // read.
        EXPECT_EQ(Host.Contar("MsgMensagem"), 0);
    }
}

// Once DiasSaldoSalario has failed, DiasTrab is the last resort. Its own failure is not swallowed,
// so the message names DiasTrab.
TEST(CabecalhoContratoTest, SemDiasSaldoSalarioNemDiasTrabFalha)
{
    THostRoteirizado Host;
    Host.DefinirDados(DadosPrincipaisSem({Contrato(1, 10)}, {"DiasSaldoSalario", "DiasTrab"}));
    const std::string Mensagem = FalhaDaImpressao(Host);
    EXPECT_NE(Mensagem.find("DiasTrab"), std::string::npos) << Mensagem;
    EXPECT_EQ(Host.Contar("RepPrintSection"), 0);
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

// The fallback belongs to the salary-balance days alone. Any of these other header columns ends
// the run when it is missing, with its name in the message and before a section is printed.
TEST(CabecalhoContratoTest, OutraColunaDoCabecalhoAusenteFalha)
{
    for (const std::string Coluna : {"CodigoSaque", "AvosFeriasProp"}) {
        SCOPED_TRACE(Coluna);
        THostRoteirizado Host;
        Host.DefinirDados(DadosPrincipaisSem({Contrato(1, 10)}, {Coluna}));
        const std::string Mensagem = FalhaDaImpressao(Host);
        EXPECT_NE(Mensagem.find(Coluna), std::string::npos) << Mensagem;
        EXPECT_EQ(Host.Contar("RepPrintSection"), 0);
        EXPECT_EQ(Host.DataSetsAbertos(), 0);
    }
}

TEST(CabecalhoContratoTest, CodigoDeSaque)
{
    struct TCaso {
        std::int32_t CodigoSaque;
        std::string Texto;
    };
    // Zero means no code and prints "NÃO". Other values are padded to at least two digits, with
    // the sign not counted as one: 7 gives "07", -7 gives "-07", and 123 stays as it is.
    const TCaso Casos[] = {{0, "NÃO"}, {1, "01"}, {7, "07"}, {12, "12"}, {123, "123"}, {-7, "-07"}, {-123, "-123"}};
    std::vector<TLinhaEvento> Linhas;
    TTextos Esperado;
    for (const TCaso& Caso : Casos) {
        // The list's size before the insertion gives contracts 1 to 7, so every code lands on a
        // contract, and thus a receipt, of its own.
        Linhas.push_back(
            {.CodigoFuncContr = static_cast<std::int32_t>(Linhas.size() + 1), .CodigoSaque = Caso.CodigoSaque});
        Esperado.push_back(Caso.Texto);
    }
    THostRoteirizado Host;
    Host.DefinirLinhas(Linhas);
    Imprimir(Host);
    EXPECT_EQ(PorRecibo(Host, "pCodigoSaque"), Esperado);
    // Section 8 shows the same texts, so the code is already set when the receipt's first sections
    // print.
    EXPECT_EQ(PorRecibo(Host, "pCodigoSaque", 8), Esperado);
}

TEST(CabecalhoContratoTest, CabecalhoLidoSoNaPrimeiraLinhaDoContrato)
{
    // Within each contract the three header columns change from row to row, so a value taken from
    // a later row would not match. C8 shows AvosFeriasProp: 3 and 2, from rows 1 and 4.
    const std::vector<TLinhaEvento> Linhas = {
        {.CodigoFuncContr = 1, .DiasTrab = 1, .CodigoSaque = 5, .AvosFeriasProp = 3},
        {.CodigoFuncContr = 1, .DiasTrab = 2, .CodigoSaque = 0, .AvosFeriasProp = 9},
        {.CodigoFuncContr = 1, .DiasTrab = 3, .CodigoSaque = 8, .AvosFeriasProp = 4},
        {.CodigoFuncContr = 2, .DiasTrab = 4, .CodigoSaque = 0, .AvosFeriasProp = 2},
        {.CodigoFuncContr = 2, .DiasTrab = 5, .CodigoSaque = 9, .AvosFeriasProp = 12},
    };
    THostRoteirizado Host;
    // A later row's unreadable value would send the days to DiasTrab if it were read.
    Host.DefinirDados(SubstituirColuna(Linhas, "DiasSaldoSalario", TTipoCampo::Texto, {"10", "abc", "25", "7", "abc"}));
    Imprimir(Host);
    EXPECT_EQ(PorRecibo(Host, "C1"), (TTextos{"10", "7"}));
    EXPECT_EQ(PorRecibo(Host, "C11"), (TTextos{"10", "7"}));
    EXPECT_EQ(PorRecibo(Host, "C8"), (TTextos{"3", "2"}));
    EXPECT_EQ(PorRecibo(Host, "pCodigoSaque"), (TTextos{"05", "NÃO"}));
}

// A host whose "Dependente02" gives back no data set at all; nothing else is asked of it before the run fails.
class TFuncoesSemDependente : public TFuncoesEncaminhador {
public:
    using TFuncoesEncaminhador::TFuncoesEncaminhador;
    // Answers without passing the request on, so the null comes back where the receipt expects an
    // open data set.
    TDataSet* ExecutarSQL(const std::string&, TParams*, bool, bool, std::int32_t, const std::string&, TnSQLConnection*,
                          bool) override
    {
        return nullptr;
    }
};

TEST(CabecalhoContratoTest, ExecutarSQLSemDataSetFalhaComMensagemClara)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({Contrato(1, 10)});
    TFuncoesSemDependente SemDependente(Host.Funcoes());
    // Keeps the replacement installed for as long as this object lives, so it needs a name: a
    // temporary would be gone before the print. Declared after SemDependente, it is also destroyed
    // before it.
    const TInstalacaoHostFuncoes Instalacao(SemDependente);
    // The null is caught right after the call and reported with the query's name, before any
    // report value is set or any section printed.
    EXPECT_EQ(FalhaDaImpressao(Host), "ExecutarSQL(\"Dependente02\") não devolveu data set.");
    EXPECT_EQ(Host.Contar("RepPrintSection"), 0);
    EXPECT_EQ(Host.Contar("SetValues"), 0);
}

}  // namespace
