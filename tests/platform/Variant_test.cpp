/*
 * Checks Variant, a value that is empty, null, an integer, a real or a text. The Como readers
 * demand the exact type, while ParaReal and TextoSimples convert. Adding a double gives a real and
 * refuses text, and CompararComNumero returns a partial ordering so that values without a numeric
 * order can be reported as such. Parsing and writing use the current number format, with a decimal
 * comma unless a test sets another.
 */
#include "platform/Variant.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/Auxiliares.h"

namespace {

using TTipo = Variant::TTipo;

TEST(Variant, GuardaCadaTipo)
{
    EXPECT_EQ(Variant().Tipo(), TTipo::Vazio);
    EXPECT_TRUE(Variant().EhVazio());
    EXPECT_EQ(Variant::Nulo().Tipo(), TTipo::Nulo);
    EXPECT_TRUE(Variant::Nulo().EhNulo());
    EXPECT_EQ(Variant(30).ComoInteiro(), 30);
    // Two to the 40th does not fit 32 bits, so this fails if the integer is narrowed on its way in
    // or out.
    EXPECT_EQ(Variant(std::int64_t{1} << 40).ComoInteiro(), std::int64_t{1} << 40);
    EXPECT_EQ(Variant(2.5).ComoReal(), 2.5);
    EXPECT_EQ(Variant("Maria").ComoTexto(), "Maria");
    EXPECT_EQ(Variant(std::string("03")).Tipo(), TTipo::Texto);
}

// A row buffer's value takes the texts of the rows one after another: shorter, longer than its storage, from
// another type, and a piece of its own text, which a careless overwrite would read after moving it.
TEST(Variant, AtribuirTextoSobreOQueHavia)
{
    const std::string Longo(100, 'x');
    Variant Valor(std::int64_t{7});
    Valor.AtribuirTexto("abc");
    EXPECT_EQ(Valor.ComoTexto(), "abc");
    Valor.AtribuirTexto(Longo);
    EXPECT_EQ(Valor.ComoTexto(), Longo);
    Valor.AtribuirTexto("de");
    EXPECT_EQ(Valor.ComoTexto(), "de");
    Valor.AtribuirTexto("");
    EXPECT_EQ(Valor.ComoTexto(), "");
    Valor.AtribuirTexto("0123456789");
    // The source is a view into the text being replaced. Characters 3 to 6 of "0123456789" are
    // "3456", and they must arrive whole although source and destination overlap.
    Valor.AtribuirTexto(std::string_view(Valor.ComoTexto()).substr(3, 4));
    EXPECT_EQ(Valor.ComoTexto(), "3456");
    Valor.AtribuirTexto("0123456789");
    const std::string_view Proprio = Valor.ComoTexto();
    Valor.AtribuirTexto(Proprio);
    EXPECT_EQ(Valor.ComoTexto(), "0123456789");
}

TEST(Variant, PedirOutroTipoFalha)
{
    // No conversion happens even where it would lose nothing: the integer 3 is not given as a
    // real, nor the text "5" as an integer.
    EXPECT_EQ(MensagemDaFalha([] { Variant(2.5).ComoInteiro(); }), "O valor é do tipo real, não inteiro.");
    EXPECT_EQ(MensagemDaFalha([] { Variant(3).ComoReal(); }), "O valor é do tipo inteiro, não real.");
    EXPECT_EQ(MensagemDaFalha([] { Variant::Nulo().ComoTexto(); }), "O valor é do tipo nulo, não texto.");
    EXPECT_EQ(MensagemDaFalha([] { Variant("5").ComoInteiro(); }), "O valor é do tipo texto, não inteiro.");
}

TEST(Variant, SomarUmRealDaUmReal)
{
    struct TCaso {
        Variant Valor;
        double Parcela;
        double Esperado;
    };
    // Empty and null count as zero, and the sum is a real even when both parts are whole: 5 + 4.0
    // is the real 9.0, not the integer 9.
    const std::vector<TCaso> Casos = {
        {Variant(), 1.5, 1.5},  {Variant::Nulo(), 1.5, 1.5}, {Variant(5), 4.0, 9.0},
        {Variant(0), 0.0, 0.0}, {Variant(2.5), 0.25, 2.75},  {Variant(-1), 0.5, -0.5},
    };
    for (const TCaso& C : Casos) {
        const Variant Soma = C.Valor + C.Parcela;
        EXPECT_EQ(Soma.Tipo(), TTipo::Real) << C.Valor.TextoSimples();
        EXPECT_EQ(Soma.ComoReal(), C.Esperado) << C.Valor.TextoSimples();
    }
}

TEST(Variant, SomarNaoMudaOOriginal)
{
    const Variant Original(5);
    const Variant Soma = Original + 4.0;
    EXPECT_EQ(Original, Variant(5));
    EXPECT_EQ(Soma, Variant(9.0));
}

TEST(Variant, TextoNuncaEntraNumaSoma)
{
    Variant Texto("abc");
    // The failure must come before any change, so the next line finds the text as it was.
    EXPECT_EQ(MensagemDaFalha([&] { Texto += 1.0; }), "Não é possível somar um número ao texto 'abc'.");
    EXPECT_EQ(Texto, Variant("abc"));
    EXPECT_EQ(MensagemDaFalha([] { (void)(Variant("5") + 1.0); }), "Não é possível somar um número ao texto '5'.");
}

TEST(Variant, ComparaComNumero)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // Converted to double, 2^53 + 1 would round to 2^53 and seem equal to it. Expecting "greater"
    // forces an integer to be compared without that rounding.
    const std::int64_t Grande = (std::int64_t{1} << 53) + 1;  // not representable as a double
    struct TCaso {
        Variant Valor;
        double Numero;
        std::partial_ordering Esperado;
    };
    // The largest 64-bit integer is 2^63 - 1 and must be less than 2^63, though converting it to
    // double gives exactly 2^63. Fractions count on both sides of zero: -2 is greater than -2.5.
    // NaN, empty, null and text, even "0", are unordered, so none of them is equal to, below or
    // above any number.
    const std::vector<TCaso> Casos = {
        {Variant(0), 0, std::partial_ordering::equivalent},
        {Variant(0.0), 0, std::partial_ordering::equivalent},
        {Variant(-0.0), 0, std::partial_ordering::equivalent},
        {Variant(5), 0, std::partial_ordering::greater},
        {Variant(-10), 0, std::partial_ordering::less},
        {Variant(1e-300), 0, std::partial_ordering::greater},
        {Variant(-10.0), 0, std::partial_ordering::less},
        {Variant(3), 2.5, std::partial_ordering::greater},
        {Variant(-3), -2.5, std::partial_ordering::less},
        {Variant(2), 2.5, std::partial_ordering::less},
        {Variant(-2), -2.5, std::partial_ordering::greater},
        {Variant(Grande), static_cast<double>(std::int64_t{1} << 53), std::partial_ordering::greater},
        {Variant(std::numeric_limits<std::int64_t>::max()), 9223372036854775808.0, std::partial_ordering::less},
        {Variant(std::numeric_limits<std::int64_t>::min()), -1e19, std::partial_ordering::greater},
        {Variant(1), NaN, std::partial_ordering::unordered},
        {Variant(1.0), NaN, std::partial_ordering::unordered},
        {Variant(), 0, std::partial_ordering::unordered},
        {Variant::Nulo(), 0, std::partial_ordering::unordered},
        {Variant("0"), 0, std::partial_ordering::unordered},
    };
    for (const TCaso& C : Casos) {
        EXPECT_EQ(C.Valor.CompararComNumero(C.Numero), C.Esperado) << C.Valor.TextoSimples() << " com " << C.Numero;
    }
}

TEST(Variant, ParaReal)
{
    struct TCaso {
        Variant Valor;
        double Esperado;
    };
    // Empty and null read as 0, but an empty text does not, as the next test shows. A leading
    // plus, an exponent and a missing digit before the comma are accepted: "-1,5E3" is -1.5 × 1000
    // = -1500.
    const std::vector<TCaso> Casos = {
        {Variant(), 0},        {Variant::Nulo(), 0},       {Variant(7), 7},      {Variant(2.5), 2.5},
        {Variant("2,5"), 2.5}, {Variant("-1,5E3"), -1500}, {Variant("+30"), 30}, {Variant(",5"), 0.5},
    };
    for (const TCaso& C : Casos) {
        EXPECT_EQ(C.Valor.ParaReal(), C.Esperado) << C.Valor.TextoSimples();
    }
}

TEST(Variant, ParaRealDeTextoQueNaoENumeroFalha)
{
    // The entire text has to be a number in the current format, so surrounding blanks, a thousands
    // point, an unfinished exponent, hexadecimal and the words inf and nan are refused.
    for (const char* Texto : {"abc", "", " 1", "1 ", "2.5", "1.000,5", "1e", "inf", "nan", "0x10", ","}) {
        EXPECT_EQ(MensagemDaFalha([&] { Variant(Texto).ParaReal(); }),
                  std::string("O texto '") + Texto + "' não é um número válido.");
    }
}

TEST(Variant, ParaRealLeComOSeparadorCorrente)
{
    // The guard needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, before the reads below. With the point in force, the comma form becomes the
    // invalid one.
    TFormatoNumerosTemporario Guarda(FormatoPonto);
    EXPECT_EQ(Variant("2.5").ParaReal(), 2.5);
    EXPECT_EQ(MensagemDaFalha([] { Variant("2,5").ParaReal(); }), "O texto '2,5' não é um número válido.");
}

TEST(Variant, TextoSimples)
{
    struct TCaso {
        Variant Valor;
        const char* Esperado;
    };
    // Variant(5) + 4.0 is a real and still prints "9", so the text does not reveal whether a
    // number was stored as integer or real.
    const std::vector<TCaso> Casos = {
        {Variant(30), "30"},   {Variant(0), "0"},       {Variant(-2), "-2"},         {Variant(9.0), "9"},
        {Variant(2.5), "2,5"}, {Variant(5) + 4.0, "9"}, {Variant("texto"), "texto"}, {Variant(""), ""},
        {Variant(), ""},       {Variant::Nulo(), ""},
    };
    for (const TCaso& C : Casos) {
        EXPECT_EQ(C.Valor.TextoSimples(), C.Esperado);
    }
}

TEST(Variant, TextoSimplesUsaOSeparadorCorrente)
{
    TFormatoNumerosTemporario Guarda(FormatoPonto);
    EXPECT_EQ(Variant(2.5).TextoSimples(), "2.5");
}

}  // namespace
