/*
 * Checks the count of leave twelfths: a calendar month counts when leave covers at least 15 of its
 * days, within the twelve months that end with the termination's month. Each table row gives the
 * leave periods, the termination date and the expected count; the helpers turn its ISO texts into
 * dates, and one parameterized test runs them all. A separate test feeds dates outside years 1 to
 * 9999, which must raise an exception, and then checks the calendar's two edges.
 */
#include "refhost/folha/AvosLicMat.h"

#include "platform/TObject.h"
#include "tests/suporte/NomeDoCaso.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

TDateTime D(const std::string& Texto) { return TextoISOParaData(Texto); }

// An empty Fim leaves the field at its default, which is how a leave still open is given; it then
// runs to the termination date.
TPeriodoLicenca L(const std::string& Inicio, const std::string& Fim = "")
{
    TPeriodoLicenca Periodo;
    Periodo.Inicio = D(Inicio);
    if (!Fim.empty()) {
        Periodo.Fim = D(Fim);
    }
    return Periodo;
}

struct TCasoAvos {
    std::string Descricao;
    std::vector<TPeriodoLicenca> Licencas;
    std::string Rescisao;
    int Avos;
};

// GoogleTest finds this overload by argument lookup and shows the description when a case fails.
void PrintTo(const TCasoAvos& Caso, std::ostream* Saida) { *Saida << Caso.Descricao; }

class AvosLicMat : public ::testing::TestWithParam<TCasoAvos> {};

TEST_P(AvosLicMat, ContaOsMesesDe15DiasOuMais)
{
    EXPECT_EQ(ContarAvosLicMat(GetParam().Licencas, D(GetParam().Rescisao)), GetParam().Avos);
}

// The window for 2024-12-20 is January to December 2024; for 2024-02-10 it is March 2023 to
// February 2024. Days are a union, not a sum: March 1 to 10 with March 5 to 14 covers 14 days and
// gives 0, though the lengths add up to 20. Separate periods do add up within a month: 7 + 8 = 15
// gives 1. Months don't share days: March 20 to April 10 is 12 and 10, so 0.
INSTANTIATE_TEST_SUITE_P(
    Regra, AvosLicMat,
    ::testing::Values(
        TCasoAvos{"sem licença", {}, "2024-12-20", 0},
        TCasoAvos{
            "o ano todo, cortado na rescisão: dezembro tem 20 dias", {L("2024-01-01", "2024-12-31")}, "2024-12-20", 12},
        TCasoAvos{"sem DataFim vai até a rescisão", {L("2024-01-01")}, "2024-12-20", 12},
        TCasoAvos{"começou antes da janela", {L("2023-01-01")}, "2024-06-30", 12},
        TCasoAvos{"de junho a maio: só janeiro a maio na janela", {L("2023-06-01", "2024-05-31")}, "2024-12-20", 5},
        TCasoAvos{"15 dias num mês", {L("2024-03-17", "2024-03-31")}, "2024-12-20", 1},
        TCasoAvos{"14 dias num mês", {L("2024-03-18", "2024-03-31")}, "2024-12-20", 0},
        TCasoAvos{"dias partidos entre dois meses", {L("2024-03-20", "2024-04-10")}, "2024-12-20", 0},
        TCasoAvos{"sobrepostas: um dia conta uma vez",
                  {L("2024-03-01", "2024-03-10"), L("2024-03-05", "2024-03-14")},
                  "2024-12-20",
                  0},
        TCasoAvos{
            "duas no mesmo mês somam", {L("2024-03-01", "2024-03-07"), L("2024-03-20", "2024-03-27")}, "2024-12-20", 1},
        TCasoAvos{"uma dentro da outra: a de fora vale inteira",
                  {L("2024-03-01", "2024-03-31"), L("2024-03-05", "2024-03-10")},
                  "2024-12-20",
                  1},
        TCasoAvos{"fora de ordem", {L("2024-05-01", "2024-05-20"), L("2024-03-01", "2024-03-20")}, "2024-12-20", 2},
        TCasoAvos{"mês da rescisão com 14 dias", {L("2024-12-01")}, "2024-12-14", 0},
        TCasoAvos{"mês da rescisão com 15 dias", {L("2024-12-01")}, "2024-12-15", 1},
        TCasoAvos{"DataFim depois da rescisão não conta além dela", {L("2024-12-01", "2025-03-31")}, "2024-12-14", 0},
        TCasoAvos{"toda depois da rescisão", {L("2025-01-01")}, "2024-12-20", 0},
        TCasoAvos{"termina antes de começar", {L("2024-05-31", "2024-05-01")}, "2024-12-20", 0},
        TCasoAvos{"o 13º mês para trás fica fora", {L("2023-12-01", "2023-12-31")}, "2024-12-20", 0},
        TCasoAvos{"o primeiro mês da janela conta", {L("2024-01-01", "2024-01-15")}, "2024-12-20", 1},
        TCasoAvos{"janela que atravessa o ano", {L("2023-03-01", "2023-03-31")}, "2024-02-10", 1},
        TCasoAvos{"fora da janela que atravessa o ano", {L("2023-02-01", "2023-02-28")}, "2024-02-10", 0},
        TCasoAvos{"fevereiro bissexto: 15 a 29", {L("2024-02-15", "2024-02-29")}, "2024-12-20", 1},
        TCasoAvos{"fevereiro comum: 15 a 28", {L("2023-02-15", "2023-02-28")}, "2023-12-20", 0},
        TCasoAvos{"hora do dia da rescisão não importa", {L("2024-12-01")}, "2024-12-15 08:30", 1}),
    [](const auto& Info) { return NomeDoCaso(Info.param.Descricao); });

// A number far outside the calendar is no day: refused before it becomes one, whatever the build.
TEST(AvosLicMatForaDoCalendario, RecusaEmVezDeContar)
{
    // The two EncodeDate values are the nearest whole days outside the calendar. NaN compares
    // false with everything, so a check that only asks whether a date is too small or too large
    // would let it through.
    const double ForaDoCalendario[] = {1e300,
                                       -1e300,
                                       EncodeDate(9999, 12, 31) + 1,
                                       EncodeDate(1, 1, 1) - 1,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity()};
    for (const double Data : ForaDoCalendario) {
        EXPECT_FALSE(DataNoCalendario(Data)) << Data;
        // The termination date is checked even when there is no leave to count.
        EXPECT_THROW(ContarAvosLicMat({}, Data), Exception) << Data;
        TPeriodoLicenca Licenca;
        Licenca.Inicio = Data;
        EXPECT_THROW(ContarAvosLicMat({Licenca}, D("2024-12-20")), Exception) << Data;
        // Here the bad date is the end of the second period, so a valid start or a valid first
        // period must not hide it.
        EXPECT_THROW(ContarAvosLicMat({L("2024-01-01"), TPeriodoLicenca{D("2024-01-01"), Data}}, D("2024-12-20")),
                     Exception)
            << Data;
    }
    EXPECT_TRUE(DataNoCalendario(EncodeDate(1, 1, 1)));
    // Noon of the last day still belongs to the calendar; the limit is the midnight after it.
    EXPECT_TRUE(DataNoCalendario(EncodeDate(9999, 12, 31) + 0.5));
    // Counting December 9999 must work although the day after it can't be represented.
    EXPECT_EQ(ContarAvosLicMat({L("9999-01-01")}, D("9999-12-31")), 12);
}

}  // namespace
