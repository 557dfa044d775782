/*
 * Checks how numbers become text and text becomes numbers, mostly by running tables of values
 * through one function and comparing the exact result. The decimal and thousands separators are
 * state shared by the process: the tables count on the initial comma and point, and tests that
 * need the other pair hold it through a guard for their own scope. Rounding is tested by a table
 * and again over generated values, with the digits of snprintf as the independent answer. Values
 * that are not finite have their own cases, as rounding refuses them while formatting returns a
 * word.
 */
#include "platform/Formatacao.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/Auxiliares.h"

namespace {

TEST(FormatoNumeros, ComecaComVirgulaDecimalEPontoDeMilhar)
{
    EXPECT_EQ(FormatoNumeros().SeparadorDecimal, ',');
    EXPECT_EQ(FormatoNumeros().SeparadorMilhar, '.');
}

TEST(FormatoNumeros, GuardaOQueOHostDefine)
{
    // The guard needs a name: an unnamed temporary would end with its statement, before the checks
    // run.
    TFormatoNumerosTemporario Guarda(FormatoPonto);
    EXPECT_EQ(FormatoNumeros().SeparadorDecimal, '.');
    EXPECT_EQ(FormatoNumeros().SeparadorMilhar, ',');
}

TEST(IntToStr, EscreveEmDecimalComSinal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(30), "30");
    EXPECT_EQ(IntToStr(-2), "-2");
    EXPECT_EQ(IntToStr(1501), "1501");
    // The smallest 64-bit value has no positive counterpart, so flipping the sign first would
    // overflow.
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// Digitos is a minimum width: 0x1ABCDE asked for 4 digits still shows all six, and zero asked for
// 0 digits still shows one.
TEST(IntToHex, CompletaComZerosEMantemDigitosAMais)
{
    struct TCaso {
        std::uint64_t Valor;
        int Digitos;
        const char* Esperado;
    };
    const std::vector<TCaso> Casos = {
        {255, 2, "FF"},
        {255, 4, "00FF"},
        {0xABC, 1, "ABC"},
        {0x1ABCDE, 4, "1ABCDE"},
        {0, 0, "0"},
        {0, 3, "000"},
        {0xFFFFFFFFFFFFFFFF, 8, "FFFFFFFFFFFFFFFF"},
    };
    for (const TCaso& C : Casos) {
        EXPECT_EQ(IntToHex(C.Valor, C.Digitos), C.Esperado) << C.Valor << " com " << C.Digitos;
    }
}

// The default of -1 doubles as the mark of a refusal, so no valid text in the table stands for -1.
// Blanks are skipped in front but refused at the end or between sign and digits, and a number
// beyond 32 bits gives the default instead of wrapping around.
TEST(StrToIntDef, SoAceitaInteiroDecimalDe32BitsDepoisDeBrancos)
{
    struct TCaso {
        const char* Texto;
        std::int32_t Esperado;
    };
    const std::vector<TCaso> Casos = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"99999999999999999999", -1},
        {"", -1},
        {" 1", 1},
        {"   -3", -3},
        {" ", -1},
        {" +", -1},
        {"1 ", -1},
        {"- 1", -1},
        {"1.0", -1},
        {"1,0", -1},
        {"-", -1},
        {"+", -1},
        {"abc", -1},
        {"0x10", -1},
        {"1e3", -1},
    };
    for (const TCaso& C : Casos) {
        EXPECT_EQ(StrToIntDef(C.Texto, -1), C.Esperado) << '"' << C.Texto << '"';
    }
}

struct TCasoReal {
    double Valor;
    const char* Esperado;
};

// Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and reads "0,3". Plain
// notation goes up to 15 integer digits and down to 0.0001; 1E15 and 1E-5 are the first values
// written with an exponent. Negative zero loses its sign.
TEST(FloatToStr, FormatoGeralCom15Digitos)
{
    const std::vector<TCasoReal> Casos = {
        {0.0, "0"},
        {-0.0, "0"},
        {9.0, "9"},
        {2.5, "2,5"},
        {-2.5, "-2,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {1234.5, "1234,5"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-1.5e300, "-1,5E300"},
        {0.0001, "0,0001"},
        {0.00012345, "0,00012345"},
        {1e-5, "1E-5"},
        {1.5e-7, "1,5E-7"},
        {1234567890123456.0, "1,23456789012346E15"},                           // 16 digits, rounded to 15
        {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},  // its shortest form is 5E-324
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const TCasoReal& C : Casos) {
        EXPECT_EQ(FloatToStr(C.Valor), C.Esperado) << C.Valor;
    }
}

// FloatToStr uses only the decimal separator; 1234.5 gets no thousands mark under either format.
TEST(FloatToStr, UsaOSeparadorDecimalCorrente)
{
    TFormatoNumerosTemporario Guarda(FormatoPonto);
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    EXPECT_EQ(FloatToStr(1234.5), "1234.5");
    EXPECT_EQ(FloatToStr(1.5e-7), "1.5E-7");
}

// Inteiros is empty when the integer part is zero, Decimais is filled up to Casas digits, and
// Negativo is false for a value that rounds to zero.
struct TCasoArredondamento {
    double Valor;
    int Casas;
    bool Negativo;
    const char* Inteiros;
    const char* Decimais;
};

// The value is taken at 15 significant digits first and then rounded half away from zero. So
// 12.345, stored slightly lower, becomes 12.3450000000000 and then 12.35, where rounding the
// stored value would give 12.34. The last case asks for 17 places and gets zeros after the
// fifteenth digit. In 9.995 the carry adds an integer digit.
TEST(ArredondarDecimal, MetadeParaLongeDoZeroNaFormaDecimal)
{
    const std::vector<TCasoArredondamento> Casos = {
        {12.345, 2, false, "12", "35"},  // the double lies just below 12.345
        {2.675, 2, false, "2", "68"},
        {1.005, 2, false, "1", "01"},
        {-0.5, 0, true, "1", ""},
        {0.5, 0, false, "1", ""},
        {0.4, 0, false, "", ""},
        {-0.004, 2, false, "", "00"},  // rounds to zero, which has no sign
        {9.995, 2, false, "10", "00"},
        {99.5, 0, false, "100", ""},
        {0.0, 4, false, "", "0000"},
        {0.00004, 4, false, "", "0000"},
        {0.00005, 4, false, "", "0001"},
        {0.000049999, 4, false, "", "0000"},
        {12.345678, 4, false, "12", "3457"},
        {-1234.5, 2, true, "1234", "50"},
        {123456789.125, 2, false, "123456789", "13"},
        {1e20, 2, false, "100000000000000000000", "00"},
        {0.1 + 0.2, 17, false, "", "30000000000000000"},
    };
    for (const TCasoArredondamento& C : Casos) {
        const TDecimalArredondado R = ArredondarDecimal(C.Valor, C.Casas);
        EXPECT_EQ(R.Negativo, C.Negativo) << C.Valor << " a " << C.Casas;
        EXPECT_EQ(R.Inteiros, C.Inteiros) << C.Valor << " a " << C.Casas;
        EXPECT_EQ(R.Decimais, C.Decimais) << C.Valor << " a " << C.Casas;
    }
}

// The 15 significant digits printf's %.14e writes for Valor, and the power of ten of the first.
std::pair<std::string, int> DigitosDoPrintf(double Valor)
{
    std::array<char, 40> Texto{};
    std::snprintf(Texto.data(), Texto.size(), "%.14e", std::fabs(Valor));
    std::string Digitos;
    const char* C = Texto.data();
    for (; *C != 'e'; ++C) {
        if (*C != '.') {
            Digitos += *C;
        }
    }
    return {Digitos, std::atoi(C + 1)};
}

// Kept to 14 - e places, a value keeps exactly the 15 digits %.14e prints, whichever way they were found: amounts
// of cents, rates of four and six places, the classic binary surprises and arbitrary doubles.
TEST(ArredondarDecimal, GuardaOsQuinzeAlgarismosDoPrintf)
{
    std::vector<double> Valores = {
        0.1 + 0.2,         1.005,           2.675,      12.345, 0.000001, 1e-7, 999999999999999.0, 99999999999999.99,
        9999999999.999999, 123456.78901234, 1e14 + 0.5, 4.35};
    std::mt19937_64 Gerador(20261223);
    std::uniform_int_distribution<std::int64_t> Inteiros(1, 999999999999999);
    std::uniform_real_distribution<double> Expoentes(-7, 15);
    for (int I = 0; I < 20000; ++I) {
        // The remainder keeps N to 13 digits, and the divisions spread the same digits over
        // amounts and rates of several scales.
        const auto N = static_cast<double>(Inteiros(Gerador) % 10000000000000);
        Valores.insert(Valores.end(), {N / 100, -N / 100, N / 1e4, N / 1e6, N, N / 1e7});
        Valores.push_back(std::pow(10.0, Expoentes(Gerador)));
    }
    for (const double Valor : Valores) {
        // Zero has no first significant digit: stripping its leading zeros below would leave an
        // empty text.
        if (Valor == 0) {
            continue;
        }
        const auto [Digitos, Expoente] = DigitosDoPrintf(Valor);
        // For 1234.5 the exponent is 3, so 11 places are kept: 4 integer digits and 11 decimals
        // make 15. For 0.005 it is -3, so 17 places are kept, and the two zeros before the 5 are
        // stripped to leave 15 again.
        const TDecimalArredondado R = ArredondarDecimal(Valor, 14 - Expoente);
        std::string Lidos = R.Inteiros + R.Decimais;
        Lidos.erase(0, Lidos.find_first_not_of('0'));
        // ASSERT stops at the first of some 140000 values, and hexfloat shows exactly which double
        // it was.
        ASSERT_EQ(Lidos, Digitos) << std::hexfloat << Valor;
        ASSERT_EQ(R.Negativo, Valor < 0) << std::hexfloat << Valor;
    }
}

TEST(ArredondarDecimal, RecusaValorNaoFinito)
{
    EXPECT_EQ(MensagemDaFalha([] { ArredondarDecimal(std::numeric_limits<double>::quiet_NaN(), 2); }),
              "Não é possível arredondar o valor NAN.");
    EXPECT_EQ(MensagemDaFalha([] { ArredondarDecimal(-std::numeric_limits<double>::infinity(), 2); }),
              "Não é possível arredondar o valor -INF.");
}

struct TCasoPadrao {
    const char* Padrao;
    double Valor;
    const char* Esperado;
};

// In a pattern 0 forces a digit and # shows one only if needed, so 5 under "#,#00.0000" gives
// "05,0000". Integer digits beyond the pattern are kept: 123 under "00" stays "123". The percent
// sign is plain text and does not multiply by 100, a minus goes before any leading text, and an
// empty pattern gives the general format.
TEST(FormatFloat, PadroesComVirgulaDecimal)
{
    const std::vector<TCasoPadrao> Casos = {
        {"#,#00.0000", 30, "30,0000"},
        {"#,#00.0000", 5, "05,0000"},
        {"#,#00.0000", 0.5, "00,5000"},
        {"#,#00.0000", 12.345678, "12,3457"},
        {"#,#00.0000", 1234.5, "1.234,5000"},
        {"#,#00.0000", 0.00004, "00,0000"},
        {"#,#00.0000", 1234567.891, "1.234.567,8910"},
        {"#,#00.0000", 30.5, "30,5000"},
        {"00", 7, "07"},
        {"00", 12, "12"},
        {"00", 123, "123"},
        {"00", -7, "-07"},
        {"00", 0, "00"},
        {"00", -0.4, "00"},  // rounds to zero: no sign
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00", 2.675, "2,68"},
        {"0.00", 12.345, "12,35"},
        {"#,##0.00", 999999.999, "1.000.000,00"},
        {"#,##0", 1234567, "1.234.567"},
        {"#,##0", 123, "123"},
        {"0.##", 5, "5"},  // no decimals shown, so no separator either
        {"0.##", 2.5, "2,5"},
        {"0.0#", 2.456, "2,46"},
        {"#.00", 0.5, ",50"},
        {"#0.0", 0.25, "0,3"},
        {"000", 1234, "1234"},
        {"0.0%", 12.34, "12,3%"},
        {"R$ 0.00", -3.456, "-R$ 3,46"},
        {"", 2.5, "2,5"},
    };
    for (const TCasoPadrao& C : Casos) {
        EXPECT_EQ(FormatFloat(C.Padrao, C.Valor), C.Esperado) << C.Padrao << " com " << C.Valor;
    }
}

// The pattern itself keeps its point for decimals and comma for thousands; only the characters
// written out change.
TEST(FormatFloat, UsaOsSeparadoresCorrentes)
{
    TFormatoNumerosTemporario Guarda(FormatoPonto);
    EXPECT_EQ(FormatFloat("#,#00.0000", 1234.5), "1,234.5000");
    EXPECT_EQ(FormatFloat("#,#00.0000", 1234567.891), "1,234,567.8910");
    EXPECT_EQ(FormatFloat("00", -7), "-07");
}

// FormatFloat answers with the word where ArredondarDecimal raises, so these values must be caught
// before the rounding.
TEST(FormatFloat, ValorNaoFinitoNaoTemDigitos)
{
    EXPECT_EQ(FormatFloat("#,#00.0000", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

}  // namespace
