// The three structure-code groups: the contract's maternity-leave twelfths (AvosLicMat), the 13th salary's twelfths
// (slot 3, C3) and the indemnified 13th salary's twelfths of field 32's rows (slot 5, C5).
#include <gtest/gtest.h>

#include "tests/recibo/ApoioPassos.h"

namespace {

using namespace apoio;

// A row that only carries a structure code and a reference: no warning, no slot of the field switch.
TLinhaEvento ComCodigo(std::string CodigoEstrut, double ReferEvento = 0, std::int32_t CampoRescisao = 46)
{
    return {.TipoEvento = 0,
            .CampoRescisao = CampoRescisao,
            .CodigoEstrut = std::move(CodigoEstrut),
            .ReferEvento = ReferEvento};
}

// Slot 3 keeps the first reference above 0 of its rows, in row order; shown as C3 (no twelfths here).
TEST(GruposEstruturaTest, Avos13SalarioGuardaAPrimeiraReferenciaAcimaDeZero)
{
    struct TCaso {
        const char* Nome;
        std::vector<TLinhaEvento> Linhas;
        std::string C3;
    };
    // A row replaces the held reference while that is not above 0. In the first case 0 gives way
    // to 6, and 6 then blocks 8. A negative follows the same rule: -2 is held and shown if alone,
    // but a later 5 replaces it. Codes are compared whole, so a blank at either end or a shortened
    // code leaves C3 at 0. The last case uses field 30 to show that the field does not matter
    // here.
    const TCaso Casos[] = {
        {"0, depois 6, depois 8",
         {ComCodigo("04.01.01.01", 0), ComCodigo("05.12.01.01", 6), ComCodigo("04.02.07.01", 8)},
         "6"},
        {"05.12.01.01", {ComCodigo("05.12.01.01", 4)}, "4"},
        {"05.12.07.01", {ComCodigo("05.12.07.01", 4)}, "4"},
        {"04.01.01.01", {ComCodigo("04.01.01.01", 4)}, "4"},
        {"04.01.07.01", {ComCodigo("04.01.07.01", 4)}, "4"},
        {"04.02.01.01", {ComCodigo("04.02.01.01", 4)}, "4"},
        {"04.02.07.01", {ComCodigo("04.02.07.01", 4)}, "4"},
        {"negativa sobrescrita", {ComCodigo("05.12.01.01", -2), ComCodigo("05.12.01.01", 5)}, "5"},
        {"negativa sozinha", {ComCodigo("05.12.01.01", -2)}, "-2"},
        {"primeira acima de 0 fica", {ComCodigo("05.12.01.01", 3), ComCodigo("05.12.01.01", 0)}, "3"},
        {"branco no fim", {ComCodigo("05.12.01.01 ", 6)}, "0"},
        {"branco no início", {ComCodigo(" 05.12.01.01", 6)}, "0"},
        {"forma curta", {ComCodigo("05.12", 6)}, "0"},
        {"código do slot 5", {ComCodigo("05.13.01.01", 6)}, "0"},
        {"código dos avos", {ComCodigo("05.15.01.01", 6)}, "0"},
        {"em qualquer campo", {ComCodigo("05.12.01.01", 7, 30)}, "7"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        THostRoteirizado Host;
        EXPECT_EQ(Valor(ReciboUnico(Host, Caso.Linhas), "C3"), Caso.C3);
    }
}

// One row feeds two slots by separate routes: its structure code sends the reference 7 to C3,
// while its field 30 sends the amount 100 to C2.
TEST(GruposEstruturaTest, Avos13SalarioNaoSomaOValor)
{
    THostRoteirizado Host;
    const TParametros Recibo = ReciboUnico(
        Host,
        {{.TipoEvento = 0, .CampoRescisao = 30, .CodigoEstrut = "05.12.01.01", .ValorEvento = 100, .ReferEvento = 7}});
    EXPECT_EQ(Valor(Recibo, "C3"), "7");
    EXPECT_EQ(Valor(Recibo, "C2"), "M100");
}

// Slot 5 works the same way, only for rows of field 32, which still add their amount to slot 6.
TEST(GruposEstruturaTest, Avos13IndenizadoSoNoCampo32)
{
    struct TCaso {
        const char* Nome;
        std::vector<TLinhaEvento> Linhas;
        std::string C5;
        std::string C6;
        std::string C3;
    };
    // Every row carries the amount 10, so C6 tells how many rows were added: "M10" for one, "M20"
    // for two.
    const auto Linha = [](std::int32_t Campo, std::string Codigo, double Referencia) {
        return TLinhaEvento{.TipoEvento = 0,
                            .CampoRescisao = Campo,
                            .CodigoEstrut = std::move(Codigo),
                            .ValorEvento = 10,
                            .ReferEvento = Referencia};
    };
    // The reference needs both the code and field 32, while the amount needs only the field. So a
    // foreign code in field 32 leaves C5 at 0 but still gives "M10", and the right code in field
    // 33 gives neither. An empty C6 prints as a blank, unlike C5, which prints "0". In the last
    // case one row serves two groups: its reference 4 goes to C3 and its amount to C6.
    const TCaso Casos[] = {
        {"05.13.01.01 no campo 32", {Linha(32, "05.13.01.01", 4)}, "4", "M10", "0"},
        {"05.13.07.01 no campo 32", {Linha(32, "05.13.07.01", 4)}, "4", "M10", "0"},
        {"campo 33", {Linha(33, "05.13.01.01", 4)}, "0", " ", "0"},
        {"sem código do grupo", {Linha(32, "01.01.01.01", 4)}, "0", "M10", "0"},
        {"quase o código", {Linha(32, "05.13.01.01 ", 4)}, "0", "M10", "0"},
        {"primeira acima de 0 fica", {Linha(32, "05.13.01.01", 4), Linha(32, "05.13.07.01", 7)}, "4", "M20", "0"},
        {"0 não conta", {Linha(32, "05.13.01.01", 0), Linha(32, "05.13.01.01", 7)}, "7", "M20", "0"},
        {"código do slot 3 no campo 32", {Linha(32, "05.12.01.01", 4)}, "0", "M10", "4"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        THostRoteirizado Host;
        const TParametros Recibo = ReciboUnico(Host, Caso.Linhas);
        EXPECT_EQ(Valor(Recibo, "C5"), Caso.C5);
        EXPECT_EQ(Valor(Recibo, "C6"), Caso.C6);
        EXPECT_EQ(Valor(Recibo, "C3"), Caso.C3);
    }
}

TEST(GruposEstruturaTest, AvosLicMatChamadoAteDarMaisQueZero)
{
    struct TCaso {
        std::int32_t Resultado;
        TTextos Chamadas;
        std::string C3;
    };
    // Two rows of the group are offered each time. A result of 3 is above 0, so the second row
    // asks nothing. After 0 or -1 the second row asks again, and its answer replaces the first
    // instead of adding to it: two answers of -1 show as "-1", not "-2".
    const TCaso Casos[] = {
        {3, {"AvosLicMat(7,1501,2024-05-31)"}, "3"},
        {0, {"AvosLicMat(7,1501,2024-05-31)", "AvosLicMat(7,1501,2024-06-15)"}, "0"},
        {-1, {"AvosLicMat(7,1501,2024-05-31)", "AvosLicMat(7,1501,2024-06-15)"}, "-1"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE("AvosLicMat dá " + std::to_string(Caso.Resultado));
        THostRoteirizado Host;
        // The answer is the same for every call, so what differs between the cases is how often
        // the receipt asks.
        Host.DefinirAvosLicMat([&](std::int32_t, std::int32_t, TDateTime) { return Caso.Resultado; });
        // The rows differ in code and in date, and the date recorded with each call tells which
        // row made it. It also shows that the date comes from the current row, not from the
        // contract's first.
        const TParametros Recibo = ReciboUnico(Host, {
                                                         {.CodigoEmpresa = 7,
                                                          .CodigoFuncContr = 1501,
                                                          .TipoEvento = 0,
                                                          .CampoRescisao = 46,
                                                          .CodigoEstrut = "05.15.01.01",
                                                          .DATARESC = "2024-05-31"},
                                                         {.CodigoEmpresa = 7,
                                                          .CodigoFuncContr = 1501,
                                                          .TipoEvento = 0,
                                                          .CampoRescisao = 46,
                                                          .CodigoEstrut = "04.05.07.01",
                                                          .DATARESC = "2024-06-15"},
                                                     });
        EXPECT_EQ(Host.Sequencia({"AvosLicMat"}), Caso.Chamadas);
        EXPECT_EQ(Valor(Recibo, "C3"), Caso.C3);
    }
}

TEST(GruposEstruturaTest, CodigosDoGrupoDosAvos)
{
    // The number is how many calls the single row must cause. As in the other groups the code has
    // to match whole: a trailing blank, a shortened code or a missing last digit means no call.
    const std::pair<std::string, int> Casos[] = {
        {"05.15.01.01", 1},  {"05.15.07.01", 1}, {"04.05.01.01", 1}, {"04.05.07.01", 1},
        {"05.15.01.01 ", 0}, {"05.15", 0},       {"04.05.07.0", 0},  {"05.12.01.01", 0},
    };
    for (const auto& [Codigo, Chamadas] : Casos) {
        SCOPED_TRACE("[" + Codigo + "]");
        THostRoteirizado Host;
        ReciboUnico(Host, {ComCodigo(Codigo)});
        EXPECT_EQ(Host.Contar("AvosLicMat"), Chamadas);
    }
}

TEST(GruposEstruturaTest, CadaContratoPedeSeusAvosDeNovo)
{
    THostRoteirizado Host;
    // Only contract 1 gets a result above 0, so twelfths carried over to a later contract would
    // raise its C3 by 3.
    Host.DefinirAvosLicMat(
        [](std::int32_t, std::int32_t CodigoFuncContr, TDateTime) { return CodigoFuncContr == 1 ? 3 : 0; });
    // Contract 1 has two rows of the group, and the 3 from the first makes the second unnecessary.
    // Contract 2 must ask for itself even though contract 1 was already satisfied. Contract 3 has
    // no row of the group, so it asks nothing and shows just its own reference, 5.
    Host.DefinirLinhas({
        {.CodigoEmpresa = 2,
         .CodigoFuncContr = 1,
         .TipoEvento = 0,
         .CampoRescisao = 46,
         .CodigoEstrut = "05.15.01.01",
         .DATARESC = "2024-01-10"},
        {.CodigoEmpresa = 2,
         .CodigoFuncContr = 1,
         .TipoEvento = 0,
         .CampoRescisao = 46,
         .CodigoEstrut = "05.15.07.01",
         .DATARESC = "2024-01-10"},
        {.CodigoEmpresa = 2,
         .CodigoFuncContr = 2,
         .TipoEvento = 0,
         .CampoRescisao = 46,
         .CodigoEstrut = "04.05.01.01",
         .DATARESC = "2024-03-20"},
        {.CodigoEmpresa = 2,
         .CodigoFuncContr = 3,
         .TipoEvento = 0,
         .CampoRescisao = 46,
         .CodigoEstrut = "05.12.01.01",
         .ReferEvento = 5},
    });
    Imprimir(Host);
    EXPECT_EQ(Host.Sequencia({"AvosLicMat"}), (TTextos{"AvosLicMat(2,1,2024-01-10)", "AvosLicMat(2,2,2024-03-20)"}));
    // The first contract's twelfths are gone by the second and the third.
    const auto Impressos = Recibos(Host);
    // Stops here on a wrong count, since the lines below index the three receipts directly.
    ASSERT_EQ(Impressos.size(), 3u);
    EXPECT_EQ(Valor(Impressos[0], "C3"), "3");
    EXPECT_EQ(Valor(Impressos[1], "C3"), "0");
    EXPECT_EQ(Valor(Impressos[2], "C3"), "5");
}

// C3 is the sum of two separately kept values: the 5 held in slot 3 and the 4 answered by
// AvosLicMat give 9.
TEST(GruposEstruturaTest, Avos13SalarioMaisLicencaNoC3)
{
    THostRoteirizado Host;
    Host.DefinirAvosLicMat([](std::int32_t, std::int32_t, TDateTime) { return 4; });
    const TParametros Recibo = ReciboUnico(Host, {ComCodigo("05.12.01.01", 5), ComCodigo("05.15.01.01", 9)});
    EXPECT_EQ(Valor(Recibo, "C3"), "9");
}

// DATARESC is read only when a row of the leave group has to ask for its twelfths. A data set
// without that column therefore prints normally until such a row appears.
TEST(GruposEstruturaTest, DataDaRescisaoSoLidaQuandoOsAvosSaoPedidos)
{
    THostRoteirizado SemNecessidade;
    // The only row belongs to the 13th salary's group, so the missing column goes unnoticed and C3
    // shows the reference 2.
    SemNecessidade.DefinirDados(DadosPrincipaisSem({ComCodigo("05.12.01.01", 2)}, {"DATARESC"}));
    Imprimir(SemNecessidade);
    ASSERT_EQ(Recibos(SemNecessidade).size(), 1u);
    EXPECT_EQ(Valor(Recibos(SemNecessidade)[0], "C3"), "2");

    THostRoteirizado ComNecessidade;
    // Now the row needs the date. The read fails before AvosLicMat is called, so the host sees no
    // request with a made-up date, and no section is printed.
    ComNecessidade.DefinirDados(DadosPrincipaisSem({ComCodigo("05.15.01.01")}, {"DATARESC"}));
    const std::string Mensagem = FalhaDaImpressao(ComNecessidade);
    EXPECT_NE(Mensagem.find("DATARESC"), std::string::npos) << Mensagem;
    EXPECT_EQ(ComNecessidade.Contar("AvosLicMat"), 0);
    EXPECT_EQ(ComNecessidade.Contar("RepPrintSection"), 0);
    // A failure in the middle of the rows still closes the data sets, the mother's-name query
    // opened for the header included.
    EXPECT_EQ(ComNecessidade.DataSetsAbertos(), 0);
}

}  // namespace
