/*
 * Checks the conversions between calendar dates, ISO text and the day number, a double that counts
 * days from 1899-12-30 and carries the time of day in its fraction. EncodeDate and DecodeDate are
 * tested at fixed points and then against each other for each day of the years 1 to 9999.
 * TextoISOParaData and DataParaTextoISO add the text side, where reading accepts a time but
 * writing drops it. Impossible dates, numbers outside the range and malformed text must fail with
 * exact messages, which MensagemDaFalha collects.
 */
#include "platform/TDateTime.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/Auxiliares.h"

namespace {

struct TCasoData {
    int Ano, Mes, Dia;
    double Esperado;
};

TEST(EncodeDate, DiasDesde30DeDezembroDe1899)
{
    // 1900 has no 29 February: 1 January is 2, and 31 + 28 days later 1 March is 61. The two ends,
    // -693593 and 2958465, are the limits that the DecodeDate tests use.
    const std::vector<TCasoData> Casos = {
        {1899, 12, 30, 0},    {1899, 12, 29, -1},   {1900, 1, 1, 2},    {1900, 3, 1, 61},        {2000, 1, 1, 36526},
        {2024, 2, 29, 45351}, {2024, 5, 31, 45443}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const TCasoData& C : Casos) {
        EXPECT_EQ(EncodeDate(C.Ano, C.Mes, C.Dia), C.Esperado) << C.Ano << '-' << C.Mes << '-' << C.Dia;
    }
}

TEST(EncodeDate, DataQueNaoExisteFalha)
{
    struct TCaso {
        int Ano, Mes, Dia;
        const char* Mensagem;
    };
    // 1900 is divisible by 100 but not by 400, so its February has 28 days. Years outside 1 to
    // 9999 are refused, and the message pads the year to four places with the sign included, hence
    // "-001".
    const std::vector<TCaso> Casos = {
        {2023, 2, 29, "A data 2023-02-29 não existe."},  {1900, 2, 29, "A data 1900-02-29 não existe."},
        {2024, 2, 30, "A data 2024-02-30 não existe."},  {2024, 4, 31, "A data 2024-04-31 não existe."},
        {2024, 13, 1, "A data 2024-13-01 não existe."},  {2024, 0, 1, "A data 2024-00-01 não existe."},
        {2024, 1, 0, "A data 2024-01-00 não existe."},   {0, 1, 1, "A data 0000-01-01 não existe."},
        {10000, 1, 1, "A data 10000-01-01 não existe."}, {-1, 1, 1, "A data -001-01-01 não existe."},
    };
    for (const TCaso& C : Casos) {
        EXPECT_EQ(MensagemDaFalha([&] { EncodeDate(C.Ano, C.Mes, C.Dia); }), C.Mensagem);
    }
}

TEST(DecodeDate, CadaDiaSegueOAnteriorDoAno1Ao9999)
{
    // Walks every day and checks it against the calendar's own succession, not against a second conversion.
    TData Anterior = DecodeDate(-693593);
    ASSERT_EQ(Anterior.Ano, 1);
    ASSERT_EQ(Anterior.Mes, 1);
    ASSERT_EQ(Anterior.Dia, 1);
    // ASSERT is used inside the loop so that the first wrong day ends the test; each step builds
    // on Anterior, and one error could otherwise be reported for millions of days.
    for (int Serial = -693592; Serial <= 2958465; ++Serial) {
        const TData D = DecodeDate(Serial);
        const bool MesmoMes = D.Ano == Anterior.Ano && D.Mes == Anterior.Mes && D.Dia == Anterior.Dia + 1;
        const bool NovoMes = D.Dia == 1 && ((D.Ano == Anterior.Ano && D.Mes == Anterior.Mes + 1) ||
                                            (D.Ano == Anterior.Ano + 1 && D.Mes == 1 && Anterior.Mes == 12));
        ASSERT_TRUE(MesmoMes || NovoMes) << Serial;
        // The succession test alone would accept a month that ends early, such as 30 January
        // followed by 1 February. The length of the month just left is therefore checked whenever
        // a new one begins.
        if (NovoMes) {
            const bool Bissexto = (Anterior.Ano % 4 == 0 && Anterior.Ano % 100 != 0) || Anterior.Ano % 400 == 0;
            const int UltimoDia[] = {31, Bissexto ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            ASSERT_EQ(Anterior.Dia, UltimoDia[Anterior.Mes - 1]) << Serial;
        }
        ASSERT_EQ(EncodeDate(D.Ano, D.Mes, D.Dia), Serial);
        Anterior = D;
    }
    EXPECT_EQ(Anterior.Ano, 9999);
    EXPECT_EQ(Anterior.Mes, 12);
    EXPECT_EQ(Anterior.Dia, 31);
}

TEST(DecodeDate, AHoraNaoMudaODia)
{
    const TData Depois = DecodeDate(45351.75);
    EXPECT_EQ(Depois.Ano, 2024);
    EXPECT_EQ(Depois.Mes, 2);
    EXPECT_EQ(Depois.Dia, 29);
    // The fraction counts forward from midnight even for negative numbers, so the day is the part
    // before the decimal point: -1.25 belongs to day -1. Rounding down would give -2, which is 28
    // December.
    const TData Antes = DecodeDate(-1.25);  // 1899-12-29 at 06:00
    EXPECT_EQ(Antes.Ano, 1899);
    EXPECT_EQ(Antes.Mes, 12);
    EXPECT_EQ(Antes.Dia, 29);
}

TEST(DecodeDate, ForaDoIntervaloFalha)
{
    // One day beyond each end. NaN needs its own case because every ordering comparison with it is
    // false, so a test for "too small or too large" would let it through.
    EXPECT_EQ(MensagemDaFalha([] { DecodeDate(2958466); }), "O valor 2958466 está fora do intervalo de datas.");
    EXPECT_EQ(MensagemDaFalha([] { DecodeDate(-693594); }), "O valor -693594 está fora do intervalo de datas.");
    EXPECT_EQ(MensagemDaFalha([] { DecodeDate(std::numeric_limits<double>::quiet_NaN()); }),
              "O valor NAN está fora do intervalo de datas.");
}

TEST(TextoISOParaData, DataEHoraOpcional)
{
    struct TCaso {
        const char* Texto;
        double Esperado;
    };
    // Before day 0 the time is subtracted from the negative day: noon of 1899-12-29 is -1 - 0.5 =
    // -1.5, not -0.5.
    const std::vector<TCaso> Casos = {
        {"2024-05-31", 45443},
        {"1899-12-30", 0},
        {"2024-05-31 12:00", 45443.5},
        {"2024-05-31T06:00", 45443.25},
        {"2024-05-31T18:00:00", 45443.75},
        {"2024-05-31 00:00:36", 45443 + 36.0 / 86400},
        {"1899-12-29 12:00", -1.5},
    };
    for (const TCaso& C : Casos) {
        EXPECT_DOUBLE_EQ(TextoISOParaData(C.Texto), C.Esperado) << C.Texto;
    }
}

TEST(TextoISOParaData, TextoQueNaoEDataFalha)
{
    // The whole text must match: fixed digit counts, a space or T before the time, hours to 23,
    // minutes and seconds to 59, and nothing left over, not even a blank or a Z.
    for (const char* Texto : {"", "2024-5-31", "31/05/2024", "2024-02-30", "2024/05/31", "20240531", "2024-05-31 ",
                              "2024-05-31 12", "2024-05-31 12:0", "2024-05-31x12:00", "2024-05-31 24:00",
                              "2024-05-31 12:60", "2024-05-31 12:00:60", "2024-05-31 12:00:00Z", "2024-05-31 12:00:"}) {
        EXPECT_EQ(MensagemDaFalha([&] { TextoISOParaData(Texto); }),
                  std::string("O texto '") + Texto + "' não é uma data válida (AAAA-MM-DD).");
    }
}

TEST(DataParaTextoISO, EscreveSoAData)
{
    EXPECT_EQ(DataParaTextoISO(0), "1899-12-30");
    EXPECT_EQ(DataParaTextoISO(2), "1900-01-01");
    EXPECT_EQ(DataParaTextoISO(45351.75), "2024-02-29");
    EXPECT_EQ(DataParaTextoISO(-693593), "0001-01-01");
    // One second before midnight still writes the same day; rounding the number would give 1 June.
    EXPECT_EQ(DataParaTextoISO(TextoISOParaData("2024-05-31 23:59:59")), "2024-05-31");
}

}  // namespace
