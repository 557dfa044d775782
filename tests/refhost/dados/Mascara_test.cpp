/*
 * Checks FormatarMascara, which turns a value into text according to a mask of tokens separated by
 * ';'. TR gives digits and decimals, THM reads the value as hours, AL and AR choose the alignment,
 * and MP holds the picture that sets width, separators and leading zeros. Most cases are rows of
 * mask, value and expected text, fed to one parameterised test in three groups: money, hours and
 * unusual pictures. The separators come from a number format shared by the whole program, so tests
 * that change it put the default back afterwards.
 */
#include "refhost/folha/Mascara.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BancoTemporario.h"
#include "platform/Formatacao.h"
#include "tests/suporte/NomeDoCaso.h"

namespace {

using ::testing::HasSubstr;

const std::string Dinheiro = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";
const std::string Horas = "THM;AL;ER;MP(HHH:NN)";

// Pads to the 17 characters of the money picture. Texto may have at most 17, because the
// subtraction is unsigned and would wrap around; longer results are written out in full in the
// cases.
std::string Direita17(const std::string& Texto) { return std::string(17 - Texto.size(), ' ') + Texto; }

struct TCasoMascara {
    // Esperado is compared exactly, so it includes the blanks that alignment adds.
    std::string Mascara;
    Variant Valor;
    std::string Esperado;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCasoMascara. It makes a failure show the mask and the value in readable form.
void PrintTo(const TCasoMascara& Caso, std::ostream* Saida)
{
    *Saida << '"' << Caso.Mascara << "\" com '" << Caso.Valor.TextoSimples() << "'";
}

// The case's value, and its mask when it is not the suite's money or hours mask: "TR_5_2_MP_9Z9_99_com_5".
std::string NomeDoCasoMascara(const ::testing::TestParamInfo<TCasoMascara>& Info)
{
    const Variant& Valor = Info.param.Valor;
    std::string Texto = Valor.EhVazio() ? "vazio" : Valor.EhNulo() ? "nulo" : Valor.TextoSimples();
    // A test name may hold only letters, digits and '_', so the sign has to become a word;
    // otherwise 0.004 and -0.004 would ask for the same name, and names must be unique within a
    // group.
    if (Texto.rfind('-', 0) == 0) {
        Texto.replace(0, 1, "menos ");
    }
    // Keeps the text "1234,5" apart from the number 1234.5, both of which are cases of the money
    // group.
    if (Valor.Tipo() == Variant::TTipo::Texto) {
        Texto = "texto " + Texto;
    }
    const bool DaSuite = Info.param.Mascara == Dinheiro || Info.param.Mascara == Horas;
    return NomeDoCaso(DaSuite ? Texto : Info.param.Mascara + " com " + Texto);
}

class Mascara : public ::testing::TestWithParam<TCasoMascara> {
protected:
    // The first character is the decimal separator and the second the thousands separator.
    // TearDown restores the default even when a check fails.
    void SetUp() override { DefinirFormatoNumeros({',', '.'}); }
    void TearDown() override { DefinirFormatoNumeros({}); }
};

TEST_P(Mascara, EscreveOValor)
{
    EXPECT_EQ(FormatarMascara(GetParam().Mascara, GetParam().Valor), GetParam().Esperado);
}

// Halves round away from zero, so 0.005 gives 0,01 and -0.005 gives -0,01. The picture's width is
// a minimum: 99999999999.99 fills its 17 characters, and larger amounts grow beyond it without
// losing digits. NULL, empty and blank values are written as zero.
INSTANTIATE_TEST_SUITE_P(
    Dinheiro, Mascara,
    ::testing::Values(TCasoMascara{Dinheiro, 1234.5, Direita17("1.234,50")},
                      TCasoMascara{Dinheiro, 0.5, Direita17("0,50")}, TCasoMascara{Dinheiro, 0.004, Direita17("0,00")},
                      TCasoMascara{Dinheiro, -0.004, Direita17("0,00")},  // rounds to zero: no sign
                      TCasoMascara{Dinheiro, 0.005, Direita17("0,01")},
                      TCasoMascara{Dinheiro, -0.005, Direita17("-0,01")},
                      TCasoMascara{Dinheiro, -1234.5, Direita17("-1.234,50")},
                      TCasoMascara{Dinheiro, 12.345, Direita17("12,35")},  // on the decimal form, not the binary double
                      TCasoMascara{Dinheiro, 999.999, Direita17("1.000,00")},
                      TCasoMascara{Dinheiro, 1234567.891, Direita17("1.234.567,89")},
                      TCasoMascara{Dinheiro, 99999999999.99, "99.999.999.999,99"},  // exactly the picture's width
                      TCasoMascara{Dinheiro, 123456789012.5, "123.456.789.012,50"},
                      TCasoMascara{Dinheiro, 1234567890123.0, "1.234.567.890.123,00"},
                      TCasoMascara{Dinheiro, -123456789012.5, "-123.456.789.012,50"},
                      TCasoMascara{Dinheiro, 1000, Direita17("1.000,00")},
                      TCasoMascara{Dinheiro, Variant("1234,5"), Direita17("1.234,50")},
                      TCasoMascara{Dinheiro, Variant::Nulo(), Direita17("0,00")},
                      TCasoMascara{Dinheiro, Variant(), Direita17("0,00")},
                      TCasoMascara{Dinheiro, Variant("  "), Direita17("0,00")}),
    NomeDoCasoMascara);

// The value is turned into minutes and rounded before it is split: 1.999 hours is 119.94 minutes,
// rounds to 120 and gives 002:00, while 7.99 is 479.4 and stays at 007:59. The H's set a minimum
// of digits, so 1234 hours are written whole, and a minus sign comes before the padding zeros.
INSTANTIATE_TEST_SUITE_P(
    Horas, Mascara,
    ::testing::Values(TCasoMascara{Horas, 8.5, "008:30"}, TCasoMascara{Horas, 0, "000:00"},
                      TCasoMascara{Horas, 0.25, "000:15"},
                      TCasoMascara{Horas, 1.999, "002:00"},  // 119,94 minutes: the carry reaches the hours
                      TCasoMascara{Horas, 7.99, "007:59"}, TCasoMascara{Horas, 1234, "1234:00"},
                      TCasoMascara{Horas, -1.5, "-001:30"}, TCasoMascara{Horas, Variant::Nulo(), "000:00"},
                      TCasoMascara{"THM;AL;MP(HHHH:NN h)", 2.75, "0002:45 h"}, TCasoMascara{"THM", 8.5, "8:30"},
                      TCasoMascara{"THM", 100.05, "100:03"}),
    NomeDoCasoMascara);

// In a picture a '9' hides a leading zero and a 'Z' shows it, so zero gives "0" under 99.99Z but
// nothing under 99.999. Blanks are added only when AL or AR is present: 1.5 under the 9 characters
// of 99.999,ZZ becomes "1,50" with 5 blanks after it. Without a picture there are no thousands
// separators, and without TR the value keeps its plain text.
INSTANTIATE_TEST_SUITE_P(
    Figuras, Mascara,
    ::testing::Values(
        // The other tokens change nothing, wherever they stand.
        TCasoMascara{"TR(11,2);MP(99.999.999.99Z,ZZ);AR", 1234.5, Direita17("1.234,50")},
        TCasoMascara{"tr(11,2);ar;mp(99.999.999.99Z,ZZ)", 1234.5, Direita17("1.234,50")},
        TCasoMascara{"TR(11,2);MP(99.999.999.99Z,ZZ)", 1234.5, "1.234,50"},
        TCasoMascara{"TR(7,2);AL;MP(99.999,ZZ)", 1.5, "1,50     "},
        TCasoMascara{"TR(7,2);AR;AL;MP(99.999,ZZ)", 1.5, "1,50     "},  // the last alignment counts
        TCasoMascara{"TR(5,2);MP(9Z9,99)", 5, "05,00"},                 // from a 'Z' on every digit shows
        TCasoMascara{"TR(5,2);MP(Z99,ZZ)", 0.5, "000,50"}, TCasoMascara{"TR(5,0);MP(99.99Z)", 1234.5, "1.235"},
        TCasoMascara{"TR(5,0);MP(99.99Z)", 0, "0"}, TCasoMascara{"TR(5,0);MP(99.999)", 0, ""},
        TCasoMascara{"TR(9,2);MP(R$ 9.99Z,ZZ)", -5, "R$ -5,00"},
        TCasoMascara{"TR(9,2);MP(R$ 9.99Z,ZZ)", 12345.6, "R$ 12.345,60"},
        TCasoMascara{"TR(9,2);MP(99Z,ZZ %)", 12.5, "12,50 %"},
        TCasoMascara{"TR(3,0);AR;MP(9Z;ZZ)", 12, " 0;12"},  // a ';' inside the picture does not end the token
        TCasoMascara{"TR(11,2)", 1234.5, "1234,50"}, TCasoMascara{"TR(11,0)", 2.5, "3"},
        TCasoMascara{"TR(11,2);AR", -0.5, "-0,50"},  // no picture, no width
        TCasoMascara{"", Variant("Maria"), "Maria"}, TCasoMascara{"ED;AR", 2.5, "2,5"}),
    NomeDoCasoMascara);

TEST(MascaraSeparadores, SaoOsDoFormatoCorrente)
{
    // This test is outside the fixture, so it sets and restores the format itself. The mask is
    // unchanged: '.' and ',' in a picture only mark places, and the current format decides which
    // characters are written there. It also decides how a text value is read, hence "1234.5" with
    // a point.
    DefinirFormatoNumeros({'.', ','});
    EXPECT_EQ(FormatarMascara(Dinheiro, 1234.5), Direita17("1,234.50"));
    EXPECT_EQ(FormatarMascara(Dinheiro, 123456789012.5), "123,456,789,012.50");
    EXPECT_EQ(FormatarMascara(Dinheiro, Variant("1234.5")), Direita17("1,234.50"));
    DefinirFormatoNumeros({});
}

TEST(MascaraErros, RecusaOQueNaoEntende)
{
    // The message must quote both the value and the mask, since either could be the mistake.
    EXPECT_THAT(MensagemDe([] { FormatarMascara(Dinheiro, Variant("abc")); }),
                ::testing::AllOf(HasSubstr("'abc'"), HasSubstr(Dinheiro)));
    // Thousands separators are the picture's to write, not the value's.
    EXPECT_THAT(MensagemDe([] { FormatarMascara(Dinheiro, Variant("1.234,50")); }), HasSubstr("'1.234,50'"));
    EXPECT_THAT(MensagemDe([] { FormatarMascara(Horas, Variant("8h")); }), HasSubstr("'8h'"));
    // In turn: one number instead of two, a letter for a number, an unclosed parenthesis, TR with
    // no arguments, too many decimals, an unclosed picture, and MP without one. The value 1.0 is
    // plain, so only the mask can be refused.
    for (const std::string Mascara :
         {"TR(11);MP(9,99)", "TR(a,2)", "TR(11,2", "TR", "TR(11,99)", "MP(99,ZZ", "TR(11,2);MP"}) {
        EXPECT_THAT(MensagemDe([&] { FormatarMascara(Mascara, 1.0); }), HasSubstr("Máscara inválida")) << Mascara;
    }
    // NaN and infinity are proper doubles and are not refused as unreadable values; they fail at
    // the rounding step, in both the money and the hours form.
    EXPECT_THAT(MensagemDe([] { FormatarMascara(Dinheiro, std::numeric_limits<double>::quiet_NaN()); }),
                HasSubstr("arredondar o valor NAN"));
    EXPECT_THAT(MensagemDe([] { FormatarMascara(Horas, std::numeric_limits<double>::infinity()); }),
                HasSubstr("arredondar o valor INF"));
}

}  // namespace
