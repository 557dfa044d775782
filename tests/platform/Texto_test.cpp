// The shared text helpers: names without regard to ASCII case, blanks, and the width and alignment of UTF-8 texts.
#include "platform/Texto.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(Texto, NomesIguaisSemDistinguirCaixaSoEmAscii)
{
    const struct {
        const char* A;
        const char* B;
        bool Iguais;
    } Casos[] = {
        {"CodigoEmpresa", "codigoempresa", true},
        {"pCopias", "PCOPIAS", true},
        {"", "", true},
        {"Codigo", "Codigo ", false},
        {"Codigo", "Codig0", false},
        {"[a]", "{A}", false},
        // Letters outside ASCII compare as their bytes: É is not é.
        {"DescriçãoÉ", "DESCRIçãOÉ", true},
        {"É", "é", false},
    };
    for (const auto& Caso : Casos) {
        EXPECT_EQ(IgualIgnorandoCaixa(Caso.A, Caso.B), Caso.Iguais) << Caso.A << " / " << Caso.B;
    }
}

TEST(Texto, NomesNaoDependemDoLocale)
{
    // A locale whose case rules differ must change nothing; where none is installed the "C" one stays.
    const std::string Anterior = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    EXPECT_TRUE(IgualIgnorandoCaixa("CODIGO", "codigo"));
    EXPECT_FALSE(IgualIgnorandoCaixa("\xC7", "\xE7"));  // Latin-1 Ç and ç: bytes, not letters
    std::setlocale(LC_ALL, Anterior.c_str());
}

TEST(Texto, Brancos)
{
    EXPECT_TRUE(TextoEmBranco(""));
    EXPECT_TRUE(TextoEmBranco(" \t\r\n\f\v"));
    EXPECT_FALSE(TextoEmBranco(" x "));
    EXPECT_FALSE(TextoEmBranco("\xC2\xA0"));  // a no-break space is not a blank of SQL or of masks
    EXPECT_EQ(SemBrancosNasPontas("\t select 1 ;\n"), "select 1 ;");
    EXPECT_EQ(SemBrancosNasPontas(" \v "), "");
    EXPECT_EQ(SemBrancosNasPontas("a b"), "a b");
}

TEST(Texto, LarguraEmCaracteresUtf8)
{
    EXPECT_EQ(ContarCaracteresUtf8(""), 0U);
    EXPECT_EQ(ContarCaracteresUtf8("NÃO"), 3U);
    EXPECT_EQ(ContarCaracteresUtf8("€1"), 2U);
    EXPECT_EQ(ContarCaracteresUtf8("\xF0\x9F\x98\x80"), 1U);
    EXPECT_EQ(ContarCaracteresUtf8("\x80\x80"), 0U);  // stray continuation bytes start no character
}

TEST(Texto, AlinharPorCaracteres)
{
    using enum TAlinhamentoTexto;
    const struct {
        const char* Texto;
        std::size_t Largura;
        TAlinhamentoTexto Alinhamento;
        const char* Esperado;
    } Casos[] = {
        {"NÃO", 5, Direita, "  NÃO"}, {"NÃO", 5, Esquerda, "NÃO  "}, {"ab", 5, Centro, " ab  "},
        {"abc", 3, Direita, "abc"},   {"abcd", 3, Esquerda, "abcd"}, {"ab", 5, Nenhum, "ab"},
        {"", 2, Direita, "  "},
    };
    for (const auto& Caso : Casos) {
        EXPECT_EQ(AlinharTexto(Caso.Texto, Caso.Largura, Caso.Alinhamento), Caso.Esperado) << Caso.Texto;
    }
}

}  // namespace
