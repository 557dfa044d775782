// The receipt driver: contract breaks, copies, progress and stop, the cursor while printing, the clean-up.
#include <gtest/gtest.h>

#include "recibo/zefoORReciboRescisao.h"
#include "tests/suporte/HostRoteirizado.h"

namespace {

using TTextos = std::vector<std::string>;

// Only the key columns, the amount and CampoRescisao are filled in. The field is fixed at 29,
// whose amount shows in C0, so a test can tell receipts apart by C0 alone: an amount of 100 gives
// "M100". With the default amount of 0 a row still counts as a row and still produces a receipt.
TLinhaEvento Linha(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, std::string Complementar = "",
                   double ValorEvento = 0)
{
    TLinhaEvento Evento;
    Evento.CodigoEmpresa = CodigoEmpresa;
    Evento.CodigoFuncContr = CodigoFuncContr;
    Evento.Complementar = std::move(Complementar);
    Evento.CampoRescisao = 29;
    Evento.ValorEvento = ValorEvento;
    return Evento;
}

// The receipt object is destroyed before this returns, so whatever a test reads from the host
// afterwards includes anything its destructor did. An exception from the run passes straight
// through to the test.
void Imprimir(THostRoteirizado& Host)
{
    TzefoORReciboRescisao Recibo(Host.Relatorio());
    Recibo.ImprimirInterno();
}

// What a print request shows of its progress and printing.
TTextos Impressao(const THostRoteirizado& Host)
{
    // Parameter and SQL calls are left out, so the result can be compared as a whole, order
    // included, with a sum of Progresso and Copias.
    return Host.Sequencia({"CSLShowProgress", "RepPrintSection", "SetCSLIsPageEnd"});
}

// A list of one text rather than a plain string, so that it can be chained with Copias through
// operator+. Posicao counts rows from 1 and Total is the row count, not the number of receipts.
TTextos Progresso(int Posicao, int Total)
{
    return {"CSLShowProgress(" + std::to_string(Posicao) + "," + std::to_string(Total) + ")"};
}

// Each copy gives seven texts: sections 8 to 13 in order, then the page end. Copias(2) is
// therefore 14 texts, with the page end closing each copy and not just the last one.
TTextos Copias(int Quantidade)
{
    TTextos Textos;
    for (int I = 0; I < Quantidade; ++I) {
        for (const char* Secao : {"8", "9", "10", "11", "12", "13"}) {
            Textos.push_back(std::string("RepPrintSection(") + Secao + ")");
        }
        Textos.push_back("SetCSLIsPageEnd(true)");
    }
    return Textos;
}

// Both operands are std types, so argument-dependent lookup would not find this operator. It has
// to stay in the same namespace as the tests and above them. The left operand is taken by value,
// so a named list such as UmaCopia can be added to itself unchanged.
TTextos operator+(TTextos A, const TTextos& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

// The rows the sections of each printed copy saw, one text per copy: "8:2 9:2 ... 13:2".
TTextos LinhasPorCopia(const THostRoteirizado& Host)
{
    TTextos Copias;
    std::string Atual;
    for (const TSecaoImpressa& Secao : Host.Secoes()) {
        Atual += (Atual.empty() ? "" : " ") + std::to_string(Secao.Secao) + ":" + std::to_string(Secao.Linha);
        // Section 13 is the last of a copy, so it closes the text being built. Sections of a copy
        // that never reached 13 stay in Atual and are missing from the result.
        if (Secao.Secao == 13) {
            Copias.push_back(Atual);
            Atual.clear();
        }
    }
    return Copias;
}

// The expected text for a copy whose six sections all saw the same row. CopiaNaLinha(2) gives "8:2
// 9:2 10:2 11:2 12:2 13:2", the format LinhasPorCopia builds.
std::string CopiaNaLinha(int Linha)
{
    std::string Texto;
    for (int Secao = 8; Secao <= 13; ++Secao) {
        Texto += (Secao > 8 ? " " : "") + std::to_string(Secao) + ":" + std::to_string(Linha);
    }
    return Texto;
}

// Pins every host call of a run without rows, in order. The copy count and the seven descriptions
// are read before any row is looked at, and DestruirSQL is called even though no ExecutarSQL came
// before it. An added, dropped or reordered host call makes this test fail.
TEST(ImprimirInternoTest, DadosVaziosNaoImprimemNemMostramProgresso)
{
    THostRoteirizado Host;
    Imprimir(Host);
    EXPECT_EQ(Host.Roteiro(), (TTextos{"GetParams()",
                                       "ParamUnCheck(pComLote)",
                                       "MsgConfigurar(Mensagem)",
                                       "GetQueries(0)",
                                       "GetDataQuery()",
                                       "GetParams()",
                                       "GetValues(pCopias)",
                                       "GetParams()",
                                       "GetValues(pDescricao42)",
                                       "GetParams()",
                                       "GetValues(pDescricao43)",
                                       "GetParams()",
                                       "GetValues(pDescricao44)",
                                       "GetParams()",
                                       "GetValues(pDescricao45)",
                                       "GetParams()",
                                       "GetValues(pDescricao51)",
                                       "GetParams()",
                                       "GetValues(pDescricao52)",
                                       "GetParams()",
                                       "GetValues(pDescricao53)",
                                       "DestruirSQL()"}));
}

TEST(ImprimirInternoTest, UmaLinhaImprimeUmReciboNaquelaLinha)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({Linha(1, 10)});
    Imprimir(Host);
    EXPECT_EQ(Impressao(Host), Progresso(1, 1) + Copias(1));
    EXPECT_EQ(LinhasPorCopia(Host), (TTextos{CopiaNaLinha(1)}));
}

// The two rows of contract 10 form one receipt, which prints only after progress has been reported
// for its last row. Nothing is therefore printed between the reports for rows 1 and 2, and the
// last group prints after the final report.
TEST(ImprimirInternoTest, AABComDuasCopias)
{
    THostRoteirizado Host;
    Host.DefinirParametro("pCopias", "2");
    Host.DefinirLinhas({Linha(1, 10), Linha(1, 10), Linha(1, 20)});
    Imprimir(Host);
    EXPECT_EQ(Impressao(Host), Progresso(1, 3) + Progresso(2, 3) + Copias(2) + Progresso(3, 3) + Copias(2));
    // Receipt A prints standing on its last row (2), receipt B on its only row (3).
    EXPECT_EQ(LinhasPorCopia(Host), (TTextos{CopiaNaLinha(2), CopiaNaLinha(2), CopiaNaLinha(3), CopiaNaLinha(3)}));
    // Two receipts of two copies make four copies: 4 x 6 sections = 24, and one page end for each
    // copy.
    EXPECT_EQ(Host.Contar("RepPrintSection"), 24);
    EXPECT_EQ(Host.Contar("SetCSLIsPageEnd"), 4);
}

// The order inside a copy matters because a section shows the parameters as they stand when it
// prints. pPercValor has to be set before section 11, and the C fields are written between 11 and
// 12. The second copy repeats all of it instead of relying on the values left by the first.
TEST(ImprimirInternoTest, CadaCopiaDefinePPercValorAntesDaSecao11EOsCamposDepois)
{
    THostRoteirizado Host;
    Host.DefinirParametro("pCopias", "2");
    Host.DefinirLinhas({Linha(1, 10)});
    Imprimir(Host);
    // 42 blanks first, then the 11 plain slots, the hours and the twelfths: the amounts are all 0.
    TTextos Copia;
    // Keeps only the steps whose relative order is under test; progress, SQL and parameter reads
    // would only blur the comparison.
    for (const std::string& Passo : Host.Roteiro()) {
        if (Passo.starts_with("RepPrintSection") || Passo.starts_with("SetValues(pPercValor") ||
            Passo.starts_with("SetValues(C*)") || Passo.starts_with("SetCSLIsPageEnd")) {
            Copia.push_back(Passo);
        }
    }
    const TTextos UmaCopia = {"RepPrintSection(8)",     "RepPrintSection(9)",  "RepPrintSection(10)",
                              "SetValues(pPercValor=)", "RepPrintSection(11)", "SetValues(C*)x55",
                              "RepPrintSection(12)",    "RepPrintSection(13)", "SetCSLIsPageEnd(true)"};
    EXPECT_EQ(Copia, UmaCopia + UmaCopia);
}

// Rows are grouped by comparing neighbours, not by collecting equal keys. Contract 10 comes back
// after contract 20 and gets a receipt of its own, showing 5 and not 100 + 5. Data that is not
// ordered by the key thus yields several receipts for one contract.
TEST(ImprimirInternoTest, ABAImprimeTresRecibosCadaUmComSeusValores)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({Linha(1, 10, "", 100), Linha(1, 20, "", 7), Linha(1, 10, "", 5)});
    Imprimir(Host);
    const auto Secoes12 = Host.ParametrosNaSecao(12);
    ASSERT_EQ(Secoes12.size(), 3U);
    EXPECT_EQ(Secoes12[0].at("C0"), "M100");
    EXPECT_EQ(Secoes12[1].at("C0"), "M7");
    EXPECT_EQ(Secoes12[2].at("C0"), "M5");
    EXPECT_EQ(LinhasPorCopia(Host), (TTextos{CopiaNaLinha(1), CopiaNaLinha(2), CopiaNaLinha(3)}));
}

// Recibos is the number of receipts expected from two rows that differ at most in Complementar.
// Nome becomes part of the test name, so it must be unique and hold only characters that
// GoogleTest accepts there.
struct TCasoComplementar {
    const char* Nome;
    std::string Primeiro;
    std::string Segundo;
    int Recibos;
};

class ComplementarTest : public ::testing::TestWithParam<TCasoComplementar> {};

TEST_P(ComplementarTest, ChavesQueDiferemSoNoComplementar)
{
    const TCasoComplementar& Caso = GetParam();
    THostRoteirizado Host;
    Host.DefinirLinhas({Linha(1, 10, Caso.Primeiro), Linha(1, 10, Caso.Segundo)});
    Imprimir(Host);
    // pCopias is not set, which gives one copy per receipt, so counting page ends counts receipts.
    EXPECT_EQ(Host.Contar("SetCSLIsPageEnd"), Caso.Recibos);
}

// The key is compared exactly: a different case, a trailing blank or an empty text against "1"
// each starts a new receipt.
INSTANTIATE_TEST_SUITE_P(Casos, ComplementarTest,
                         ::testing::Values(TCasoComplementar{"VazioE1", "", "1", 2},
                                           TCasoComplementar{"SoACaixaDifere", "a", "A", 2},
                                           TCasoComplementar{"UmComEspacoNoFim", "x", "x ", 2},
                                           TCasoComplementar{"Iguais", "x", "x", 1},
                                           TCasoComplementar{"AmbosVazios", "", "", 1}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

struct TCasoCopias {
    const char* Nome;
    std::string PCopias;
    int Copias;
};

class CopiasTest : public ::testing::TestWithParam<TCasoCopias> {};

// The single row yields one receipt, so the number of printed copies comes from pCopias alone.
TEST_P(CopiasTest, PCopiasDaAQuantidadeDeCopias)
{
    THostRoteirizado Host;
    Host.DefinirParametro("pCopias", GetParam().PCopias);
    Host.DefinirLinhas({Linha(1, 10)});
    Imprimir(Host);
    EXPECT_EQ(Impressao(Host), Progresso(1, 1) + Copias(GetParam().Copias));
}

// A text that is not a whole number, or a number below 1, falls back to one copy instead of
// printing none or failing. "2.0" therefore gives 1 and not 2, while a leading plus sign is
// accepted and "+2" gives 2.
INSTANTIATE_TEST_SUITE_P(Casos, CopiasTest,
                         ::testing::Values(TCasoCopias{"Zero", "0", 1}, TCasoCopias{"Negativo", "-1", 1},
                                           TCasoCopias{"Letras", "abc", 1}, TCasoCopias{"Vazio", "", 1},
                                           TCasoCopias{"ComDecimais", "2.0", 1}, TCasoCopias{"Tres", "3", 3},
                                           TCasoCopias{"ComSinalMais", "+2", 2}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

// Rows A A B B C: A ends at the 2nd progress report, B at the 4th, C at the 5th.
struct TCasoParada {
    // Which progress call, counted from 1, gets the answer that stops the run.
    int Chamada;
    int RecibosImpressos;
};

class ParadaTest : public ::testing::TestWithParam<TCasoParada> {};

// The answer is obeyed before the receipt that ends on that row is printed. Stopping at call 4,
// the last row of B, leaves only A printed. Stopping at call 5 leaves A and B, since B was printed
// before C's row was reported.
TEST_P(ParadaTest, RespostaVerdadeiraParaNaHoraELimpa)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({Linha(1, 1), Linha(1, 1), Linha(1, 2), Linha(1, 2), Linha(1, 3)});
    Host.PararNoProgresso(GetParam().Chamada);
    Imprimir(Host);
    EXPECT_EQ(Host.Contar("SetCSLIsPageEnd"), GetParam().RecibosImpressos);
    // No further progress is reported once the host has asked to stop.
    EXPECT_EQ(Host.Contar("CSLShowProgress"), GetParam().Chamada);
    // A stop takes the same way out as a normal end: the release is the last host call, is made
    // once and leaves no data set open.
    EXPECT_EQ(Host.Chamadas().back().Operacao, "DestruirSQL");
    EXPECT_EQ(Host.Contar("DestruirSQL"), 1);
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, ParadaTest,
                         ::testing::Values(TCasoParada{1, 0}, TCasoParada{2, 0}, TCasoParada{3, 1}, TCasoParada{4, 1},
                                           TCasoParada{5, 2}),
                         [](const auto& Info) { return "NoProgresso" + std::to_string(Info.param.Chamada); });

// Three contracts share one dependent query. It is executed for the first, refreshed for the other
// two, and released once at the end.
TEST(ImprimirInternoTest, FimNormalDevolveODependenteUmaVez)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({Linha(1, 1), Linha(1, 2), Linha(1, 3)});
    Imprimir(Host);
    EXPECT_EQ(Host.Contar("ExecutarSQL"), 1);
    EXPECT_EQ(Host.Contar("RefreshSQL"), 2);
    EXPECT_EQ(Host.Contar("DestruirSQL"), 1);
    EXPECT_EQ(Host.Chamadas().back().Operacao, "DestruirSQL");
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

// Only contract 10 has a pension, so the second receipt must show an empty text. If pPercValor
// were not written again for each receipt, "30,0000" would carry over to contract 20. Section 11
// is the place to look because the value is set just before it.
TEST(ImprimirInternoTest, PensaoDeCadaReciboEDoSeuContrato)
{
    THostRoteirizado Host;
    Host.DefinirPensao(1, 10, 30.0);
    Host.DefinirLinhas({Linha(1, 10), Linha(1, 10), Linha(1, 20)});
    Imprimir(Host);
    TTextos Pensoes;
    for (const auto& Parametros : Host.ParametrosNaSecao(11)) {
        Pensoes.push_back(Parametros.at("pPercValor"));
    }
    EXPECT_EQ(Pensoes, (TTextos{"30,0000", ""}));
}

// Section 8 prints before the C fields are written, so in a receipt's first copy it still sees
// what the previous receipt left. On the first receipt C0 does not exist yet, which is why the
// count is checked and not the text. By section 12 the new values are in place.
TEST(ImprimirInternoTest, SecoesDaPrimeiraCopiaAindaVeemOContratoAnterior)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({Linha(1, 10, "", 100), Linha(1, 20, "", 7)});
    Imprimir(Host);
    const auto Secoes8 = Host.ParametrosNaSecao(8);
    const auto Secoes12 = Host.ParametrosNaSecao(12);
    ASSERT_EQ(Secoes8.size(), 2U);
    EXPECT_EQ(Secoes8[0].count("C0"), 0U);
    EXPECT_EQ(Secoes8[1].at("C0"), "M100");
    EXPECT_EQ(Secoes12[1].at("C0"), "M7");
}

TEST(ImprimirInternoTest, FalhaNoMeioChegaComSuaMensagemDepoisDaLimpeza)
{
    THostRoteirizado Host;
    auto Dados = DadosPrincipaisSem({Linha(1, 10), Linha(1, 20)}, {"AvosFeriasProp"});
    Host.DefinirDados(std::move(Dados));
    try {
        Imprimir(Host);
        // FAIL returns from the test without throwing, so the handler below does not catch it and
        // the remaining checks are skipped.
        FAIL() << "a impressão devia falhar";
    } catch (const Exception& Falha) {
        EXPECT_EQ(Falha.Message(), "Campo 'AvosFeriasProp' não encontrado.");
    }
    // The missing column stops the run before the first section, yet the release still happens,
    // exactly once.
    EXPECT_EQ(Host.Contar("RepPrintSection"), 0);
    EXPECT_EQ(Host.Contar("DestruirSQL"), 1);
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

// The host must see what went wrong in the run, not the release that followed it, whatever the release throws: an
// Exception, or something that is no std::exception at all.
TEST(ImprimirInternoTest, FalhaDaLiberacaoNaoEncobreAFalhaDaExecucao)
{
    for (const bool Estrangeira : {false, true}) {
        SCOPED_TRACE(Estrangeira ? "falha estrangeira" : "Exception");
        THostRoteirizado Host;
        Host.DefinirDados(DadosPrincipaisSem({Linha(1, 10)}, {"AvosFeriasProp"}));
        Host.FalharSempreEm("DestruirSQL");
        Host.FalharComEstrangeira(Estrangeira);
        try {
            Imprimir(Host);
            // ADD_FAILURE does not return, unlike FAIL, so the second kind of failure is still
            // tried.
            ADD_FAILURE() << "a impressão devia falhar";
        } catch (const Exception& Falha) {
            EXPECT_EQ(Falha.Message(), "Campo 'AvosFeriasProp' não encontrado.");
        }
        // A release that throws is not attempted a second time.
        EXPECT_EQ(Host.Contar("DestruirSQL"), 1);
    }
}

// At a normal end nothing else is failing, so the failed release is what the host hears.
TEST(ImprimirInternoTest, FalhaDaLiberacaoNoFimNormalChegaAoHost)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({Linha(1, 10)});
    Host.FalharSempreEm("DestruirSQL");
    try {
        Imprimir(Host);
        FAIL() << "a impressão devia falhar";
    } catch (const Exception& Falha) {
        // The message carries the number of the failing call. Building it from TotalChamadas also
        // proves that the release was the last thing asked of the host.
        EXPECT_EQ(Falha.Message(), THostRoteirizado::MensagemFalha(Host.TotalChamadas(), "DestruirSQL"));
    }
    // The failure comes after the printing: the receipt is already complete when the host hears of
    // it.
    EXPECT_EQ(Host.Contar("SetCSLIsPageEnd"), 1);
}

// The key columns are looked up before the row loop, so a missing one is reported even when there
// are no rows. With all columns present, the same empty data ends without an error.
TEST(ImprimirInternoTest, ColunaDaChaveAusenteFalhaMesmoSemLinhas)
{
    THostRoteirizado Host;
    Host.DefinirDados(DadosPrincipaisSem({}, {"Complementar"}));
    try {
        Imprimir(Host);
        FAIL() << "a impressão devia falhar";
    } catch (const Exception& Falha) {
        EXPECT_EQ(Falha.Message(), "Campo 'Complementar' não encontrado.");
    }
    // The clean-up hands the host the query that was never created: a null it does nothing with.
    EXPECT_EQ(Host.Contar("DestruirSQL"), 1);
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

// A host report that forwards to the scripted one but hands out nothing for one of the objects the run relies on:
// the query list entry, the query's data set or the parameter list.
class TRelatorioSemObjeto : public TRelatorioEncaminhador {
public:
    TRelatorioSemObjeto(TnrwReport& Real, std::string Ausente)
        : TRelatorioEncaminhador(Real), FAusente(std::move(Ausente))
    {
    }

    TnpqQuery* GetQueries(std::int32_t Indice) override
    {
        // The real report is asked even when the answer will be withheld, so the scripted host
        // still records the call.
        TnpqQuery* Consulta = Destino().GetQueries(Indice);
        if (FAusente == "GetQueries") {
            return nullptr;
        }
        // The same member is pointed at the real query on each call and returned by address. It
        // belongs to this report, so the caller must not free it or keep it longer than the
        // report.
        FConsulta.FReal = Consulta;
        FConsulta.FSemDados = FAusente == "GetDataQuery";
        return &FConsulta;
    }
    TnpqPowerParam* GetParams() override { return FAusente == "GetParams" ? nullptr : Destino().GetParams(); }

private:
    class TConsulta : public TnpqQuery {
    public:
        // FReal is null until GetQueries has run, so this may only be called on the object
        // GetQueries returned.
        TDataSet* GetDataQuery() override { return FSemDados ? nullptr : FReal->GetDataQuery(); }
        TnpqQuery* FReal = nullptr;
        bool FSemDados = false;
    };

    std::string FAusente;
    TConsulta FConsulta;
};

TEST(ImprimirInternoTest, ObjetoQueOHostNaoEntregaFalhaNomeandoAOperacaoAntesDeImprimir)
{
    const struct {
        const char* Ausente;
        const char* Mensagem;
    } Casos[] = {
        {"GetParams", "TnrwReport.GetParams não devolveu objeto."},
        {"GetQueries", "TnrwReport.GetQueries(0) não devolveu objeto."},
        {"GetDataQuery", "TnpqQuery.GetDataQuery não devolveu objeto."},
    };
    for (const auto& Caso : Casos) {
        THostRoteirizado Host;
        // The row has an amount to show, so the zero counts below come from the failure and not
        // from a lack of data.
        Host.DefinirLinhas({Linha(1, 10, "", 5)});
        TRelatorioSemObjeto Relatorio(*Host.Relatorio(), Caso.Ausente);
        try {
            // Construction is inside the try because the test does not care whether the missing
            // object is noticed there or during the run, only that the message names the
            // operation.
            TzefoORReciboRescisao Recibo(&Relatorio);
            Recibo.ImprimirInterno();
            ADD_FAILURE() << Caso.Ausente << ": a impressão devia falhar";
        } catch (const Exception& Falha) {
            EXPECT_EQ(Falha.Message(), Caso.Mensagem);
        }
        EXPECT_EQ(Host.Contar("RepPrintSection"), 0) << Caso.Ausente;
        EXPECT_EQ(Host.Contar("SetValues"), 0) << Caso.Ausente;
        EXPECT_EQ(Host.DataSetsAbertos(), 0) << Caso.Ausente;
    }
}

// A null report is refused in the constructor, so no receipt object without a host can reach
// ImprimirInterno.
TEST(ImprimirInternoTest, SemRelatorioDoHostNaoConstroi)
{
    try {
        TzefoORReciboRescisao Recibo(nullptr);
        FAIL() << "a construção devia falhar";
    } catch (const Exception& Falha) {
        EXPECT_EQ(Falha.Message(), "TnrwBaseDll.Create não devolveu objeto.");
    }
}

}  // namespace
