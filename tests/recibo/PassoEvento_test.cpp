// The event step: which slot each termination-form field and each totalling event code sums into, how the sums are
// made, and that each contract starts from clean slots. Seen through C0..C41 at the receipt's value section, with
// the scripted host's formatter ("M<plain text>" for amounts, "H<plain text>" for hours).
#include <gtest/gtest.h>

#include "tests/recibo/ApoioPassos.h"

namespace {

using namespace apoio;

// What a row fed: every parameter that shows an amount, and C16 when it holds more than 0 hours.
TTextos Somados(const TParametros& Parametros)
{
    TTextos Textos;
    // Slots are visited in numeric order, so expected lists must be written in ascending order
    // too: "C2=..." comes before "C17=...".
    for (int Slot = 0; Slot <= 41; ++Slot) {
        const std::string Nome = "C" + std::to_string(Slot);
        const std::string Texto = Valor(Parametros, Nome);
        // A sum of exactly 0 is shown by a fixed text without the "M" mark, so a slot missing from
        // the result means its sum was 0. C16 holds hours and needs its own test, where "H0"
        // counts as nothing fed.
        if (Texto.starts_with("M") || (Slot == 16 && Texto != "H0")) {
            Textos.push_back(Nome + "=" + Texto);
        }
    }
    return Textos;
}

// One contract of these rows, printed once; what its receipt showed.
TParametros ReciboDe(const std::vector<TLinhaEvento>& Linhas)
{
    THostRoteirizado Host;
    Host.DefinirLinhas(Linhas);
    Imprimir(Host);
    const auto Impressos = Recibos(Host);
    EXPECT_EQ(Impressos.size(), 1u);
    return Impressos.empty() ? TParametros{} : Impressos.front();
}

// Fields 29 to 53 each feed a slot, except 46, which feeds none. Field 40 is the only one that
// also sums the reference. Values outside the range are ignored, and -29 is not taken for 29. The
// slot numbers leave gaps, so they cannot be computed from the field number.
TEST(PassoEventoTest, CadaCampoRescisaoSomaNoSeuSlot)
{
    struct TCaso {
        std::int32_t CampoRescisao;
        TTextos Esperado;
    };
    const TCaso Casos[] = {
        {29, {"C0=M12,5"}},
        {30, {"C2=M12,5"}},
        {31, {"C4=M12,5"}},
        {32, {"C6=M12,5"}},
        {33, {"C7=M12,5"}},
        {34, {"C9=M12,5"}},
        {35, {"C10=M12,5"}},
        {36, {"C12=M12,5"}},
        {37, {"C13=M12,5"}},
        {38, {"C14=M12,5"}},
        {39, {"C15=M12,5"}},
        {40, {"C16=H3", "C17=M12,5"}},
        {41, {"C18=M12,5"}},
        {42, {"C20=M12,5"}},
        {43, {"C22=M12,5"}},
        {44, {"C24=M12,5"}},
        {45, {"C26=M12,5"}},
        {46, {}},
        {47, {"C28=M12,5"}},
        {48, {"C29=M12,5"}},
        {49, {"C30=M12,5"}},
        {50, {"C31=M12,5"}},
        {51, {"C33=M12,5"}},
        {52, {"C35=M12,5"}},
        {53, {"C37=M12,5"}},
        {28, {}},
        {54, {}},
        {2, {}},
        {-1, {}},
        {-29, {}},
        {1000, {}},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE("CampoRescisao " + std::to_string(Caso.CampoRescisao));
        // Each row carries a reference of 3, so a field that wrongly summed it would show C16=H3
        // in its result.
        const TParametros Recibo =
            ReciboDe({{.CampoRescisao = Caso.CampoRescisao, .ValorEvento = 12.5, .ReferEvento = 3}});
        EXPECT_EQ(Somados(Recibo), Caso.Esperado);
    }
}

// Two rows of field 40 add up on both sides: 8 + 1.5 = 9.5 hours and 100 + 0.5 = 100.5 in amount.
// The 20 of the field 39 row must not reach C16.
TEST(PassoEventoTest, Campo40SomaReferenciaNoSlot16EValorNoSlot17)
{
    const TParametros Recibo = ReciboDe({
        {.CampoRescisao = 40, .ValorEvento = 100, .ReferEvento = 8},
        {.CampoRescisao = 40, .ValorEvento = 0.5, .ReferEvento = 1.5},
        {.CampoRescisao = 39, .ValorEvento = 7, .ReferEvento = 20},  // another field's reference is not summed
    });
    EXPECT_EQ(Somados(Recibo), (TTextos{"C15=M7", "C16=H9,5", "C17=M100,5"}));
}

// The event code is looked at in addition to the field, not instead of it. Code 5022 in field 30
// puts the same 10 into C2 and C27. Field 0 feeds no slot and so shows the code's effect alone,
// and fields 46 and 54 show that a field without a slot does not block the code. Codes 5019 and
// 5024 mark the edges of the range.
TEST(PassoEventoTest, CodigosDeEventoTotalizadoresSomamTambemAoCampo)
{
    struct TCaso {
        std::int32_t CodigoEvento;
        std::int32_t CampoRescisao;
        TTextos Esperado;
    };
    const TCaso Casos[] = {
        {5020, 0, {"C41=M10"}},
        {5021, 0, {"C27=M10"}},
        {5022, 0, {"C27=M10"}},
        {5023, 0, {"C40=M10"}},
        {5020, 29, {"C0=M10", "C41=M10"}},
        {5022, 30, {"C2=M10", "C27=M10"}},
        {5023, 53, {"C37=M10", "C40=M10"}},
        {5021, 46, {"C27=M10"}},
        {5021, 54, {"C27=M10"}},
        {5019, 0, {}},
        {5024, 0, {}},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE("CodigoEvento " + std::to_string(Caso.CodigoEvento) + ", CampoRescisao " +
                     std::to_string(Caso.CampoRescisao));
        const TParametros Recibo =
            ReciboDe({{.CampoRescisao = Caso.CampoRescisao, .CodigoEvento = Caso.CodigoEvento, .ValorEvento = 10}});
        EXPECT_EQ(Somados(Recibo), Caso.Esperado);
    }
}

// C27 collects both codes, 10 + 2.5 = 12.5, while the 5020 row in between the same receipt's sums
// goes to C41 only.
TEST(PassoEventoTest, Codigos5021E5022SomamNoMesmoSlot)
{
    const TParametros Recibo = ReciboDe({
        {.CampoRescisao = 0, .CodigoEvento = 5021, .ValorEvento = 10},
        {.CampoRescisao = 0, .CodigoEvento = 5022, .ValorEvento = 2.5},
        {.CampoRescisao = 0, .CodigoEvento = 5020, .ValorEvento = 1},
    });
    EXPECT_EQ(Somados(Recibo), (TTextos{"C27=M12,5", "C41=M1"}));
}

// Amounts are added in row order without rounding. Neighbouring doubles near 1e16 are 2 apart, so
// 1e16 + 1 gives 1e16 again and the last case but one ends at 0. Sorting the rows or summing in
// another type would change these results.
TEST(PassoEventoTest, SomaEmDoubleNaOrdemDasLinhas)
{
    struct TCaso {
        std::vector<double> Valores;
        std::string C2;
    };
    const TCaso Casos[] = {
        {{100.50, 20.25}, "M120,75"}, {{50, -50}, " "},  // exactly 0: the zero text
        {{50, -80}, "M-30"},                             // a negative amount lowers the sum
        {{1e16, 1, -1e16}, " "},                         // in double the 1 is lost against 1e16 ...
        {{1e16, -1e16, 1}, "M1"},                        // ... but not once the large amounts have cancelled
    };
    for (const TCaso& Caso : Casos) {
        std::vector<TLinhaEvento> Linhas;
        std::string Rotulo;
        for (double Parcela : Caso.Valores) {
            Linhas.push_back({.CampoRescisao = 30, .ValorEvento = Parcela});
            Rotulo += FloatToStr(Parcela) + " ";
        }
        SCOPED_TRACE(Rotulo);
        EXPECT_EQ(Valor(ReciboDe(Linhas), "C2"), Caso.C2);
    }
}

// Replaces the formatter to catch the raw value before it becomes text. The other slots sum to 0
// and are not sent through the amount mask, so exactly one value is expected.
TEST(PassoEventoTest, OFormatadorRecebeASomaEmDouble)
{
    THostRoteirizado Host;
    std::vector<Variant> Recebidos;
    Host.DefinirFormatador([&](const std::string& Mascara, const Variant& Valor) {
        if (Mascara == THostRoteirizado::MascaraValor) {
            Recebidos.push_back(Valor);
        }
        return std::string("x");
    });
    Host.DefinirLinhas({{.CampoRescisao = 30, .ValorEvento = 0.1}, {.CampoRescisao = 30, .ValorEvento = 0.2}});
    Imprimir(Host);
    ASSERT_EQ(Recebidos.size(), 1u);
    ASSERT_EQ(Recebidos[0].Tipo(), Variant::TTipo::Real);
    // The comparison is exact on purpose of the check: in double 0.1 + 0.2 is slightly above 0.3,
    // so any rounding on the way would show.
    EXPECT_EQ(Recebidos[0].ComoReal(), 0.1 + 0.2);  // not 0.3: no decimal type in between
}

// The zero text depends on pListarZerados: "0" gives "0,00" and "1" gives a blank. The sum 50 - 50
// is treated like a slot that was never fed, so the amount mask must not appear in any formatter
// call.
TEST(PassoEventoTest, SomaQueSeAnulaMostraOTextoDeZeroSemMascara)
{
    for (const auto& [ListarZerados, Zero] : {std::pair{"0", "0,00"}, std::pair{"1", " "}}) {
        SCOPED_TRACE(std::string("pListarZerados ") + ListarZerados);
        THostRoteirizado Host;
        Host.DefinirParametro("pListarZerados", ListarZerados);
        Host.DefinirLinhas({{.CampoRescisao = 33, .ValorEvento = 50}, {.CampoRescisao = 33, .ValorEvento = -50}});
        Imprimir(Host);
        ASSERT_EQ(Recibos(Host).size(), 1u);
        EXPECT_EQ(Valor(Recibos(Host)[0], "C7"), Zero);
        for (const std::string& Chamada : Host.Sequencia({"nFormatStr"})) {
            EXPECT_FALSE(Chamada.starts_with("nFormatStr(" + THostRoteirizado::MascaraValor)) << Chamada;
        }
    }
}

// A null affects only its own column. With the first amount null, C17 is 0 + 5 = 5, but that row's
// reference still counts and C16 is 2 + 4 = 6. With the first reference null, C16 is 4 and C17 is
// 10 + 5 = 15.
TEST(PassoEventoTest, ValorOuReferenciaNulosContamComoZero)
{
    THostRoteirizado Host;
    const std::vector<TLinhaEvento> Linhas = {{.CampoRescisao = 40, .ValorEvento = 10, .ReferEvento = 2},
                                              {.CampoRescisao = 40, .ValorEvento = 5, .ReferEvento = 4}};
    Host.DefinirDados(SubstituirColuna(Linhas, "ValorEvento", TTipoCampo::Real, {Variant::Nulo(), 5.0}));
    Imprimir(Host);
    ASSERT_EQ(Recibos(Host).size(), 1u);
    EXPECT_EQ(Somados(Recibos(Host)[0]), (TTextos{"C16=H6", "C17=M5"}));

    THostRoteirizado SemReferencia;
    SemReferencia.DefinirDados(SubstituirColuna(Linhas, "ReferEvento", TTipoCampo::Real, {Variant::Nulo(), 4.0}));
    Imprimir(SemReferencia);
    ASSERT_EQ(Recibos(SemReferencia).size(), 1u);
    EXPECT_EQ(Somados(Recibos(SemReferencia)[0]), (TTextos{"C16=H4", "C17=M15"}));
}

// The first contract fills amounts, hours, code totals and the two counts in C3 and C5, so
// anything not reset would show on the second receipt. The descriptions are the opposite case:
// they come from the report's parameters and must stay the same on both.
TEST(PassoEventoTest, SegundoContratoComecaDoZeroEMantemAsDescricoes)
{
    THostRoteirizado Host;
    const char* const Descricoes[][2] = {{"pDescricao42", "C19"}, {"pDescricao43", "C21"}, {"pDescricao44", "C23"},
                                         {"pDescricao45", "C25"}, {"pDescricao51", "C32"}, {"pDescricao52", "C34"},
                                         {"pDescricao53", "C36"}};
    for (const auto& [Parametro, Campo] : Descricoes) {
        Host.DefinirParametro(Parametro, std::string("Texto de ") + Parametro);
    }
    Host.DefinirLinhas({
        {.CodigoFuncContr = 1, .CampoRescisao = 29, .CodigoEvento = 5020, .ValorEvento = 100},
        {.CodigoFuncContr = 1, .CampoRescisao = 40, .CodigoEvento = 5023, .ValorEvento = 7, .ReferEvento = 8},
        {.CodigoFuncContr = 1, .CampoRescisao = 32, .CodigoEstrut = "05.13.01.01", .ValorEvento = 3, .ReferEvento = 4},
        {.CodigoFuncContr = 1, .CampoRescisao = 46, .CodigoEstrut = "05.12.01.01", .ReferEvento = 6},
        {.CodigoFuncContr = 2, .CampoRescisao = 30, .CodigoEvento = 5022, .ValorEvento = 5},
    });
    Imprimir(Host);
    const auto Impressos = Recibos(Host);
    ASSERT_EQ(Impressos.size(), 2u);
    EXPECT_EQ(Somados(Impressos[0]), (TTextos{"C0=M100", "C6=M3", "C16=H8", "C17=M7", "C40=M7", "C41=M100"}));
    EXPECT_EQ(Valor(Impressos[0], "C3"), "6");
    EXPECT_EQ(Valor(Impressos[0], "C5"), "4");
    EXPECT_EQ(Somados(Impressos[1]), (TTextos{"C2=M5", "C27=M5"}));
    EXPECT_EQ(Valor(Impressos[1], "C3"), "0");
    EXPECT_EQ(Valor(Impressos[1], "C5"), "0");
    for (const TParametros& Recibo : Impressos) {
        for (const auto& [Parametro, Campo] : Descricoes) {
            EXPECT_EQ(Valor(Recibo, Campo), std::string("Texto de ") + Parametro) << Campo;
        }
        EXPECT_EQ(Valor(Recibo, "C38"), " ");
        EXPECT_EQ(Valor(Recibo, "C39"), " ");
    }
}

// Each of these columns is required even when the row gives it no value of its own. The run must
// end with a message naming the column, before any section prints and with no data set left open.
TEST(PassoEventoTest, ColunaDeEventoAusenteEncerraAExecucaoSemRecibo)
{
    for (const std::string Coluna :
         {"TipoEvento", "CampoRescisao", "CodigoEvento", "CodigoEstrut", "ValorEvento", "ReferEvento"}) {
        SCOPED_TRACE(Coluna);
        THostRoteirizado Host;
        Host.DefinirDados(DadosPrincipaisSem({{.ValorEvento = 10}}, {Coluna}));
        const std::string Mensagem = FalhaDaImpressao(Host);
        EXPECT_NE(Mensagem.find(Coluna), std::string::npos) << Mensagem;
        EXPECT_EQ(Host.Contar("RepPrintSection"), 0);
        EXPECT_EQ(Host.DataSetsAbertos(), 0);
    }
}

}  // namespace
