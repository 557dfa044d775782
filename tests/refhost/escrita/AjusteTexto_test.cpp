#include "refhost/AjusteTexto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::EndsWith;

namespace {

const std::string NomeLongo =
    "Companhia Brasileira de Distribuição de Tecidos, Aviamentos e Confecções do Vale do Rio Doce e Adjacências "
    "S.A. (Matriz)";

TFormulario::TCampoTexto Lugar(double Largura, double Altura, double Tamanho = 9)
{
    TFormulario::TCampoTexto Campo;
    Campo.Area = {10, 10, Largura, Altura};
    Campo.Tamanho = Tamanho;
    return Campo;
}

std::string Juntas(const TTextoAjustado& Ajustado)
{
    std::string Texto;
    for (const auto& Linha : Ajustado.Linhas) {
        Texto += (Texto.empty() ? "" : " ") + Linha.Texto;
    }
    return Texto;
}

class AjusteTexto : public ::testing::Test {
protected:
    TAjustador Ajustador{"DejaVu Sans", 5};

    void EsperarDentro(const TTextoAjustado& Ajustado, const TFormulario::TCampoTexto& Campo)
    {
        for (const auto& Linha : Ajustado.Linhas) {
            EXPECT_LE(Linha.Largura, Campo.Area.Largura * PontosPorMm) << Linha.Texto;
        }
        EXPECT_LE(Ajustado.AlturaLinha * static_cast<double>(Ajustado.Linhas.size()),
                  Campo.Area.Altura * PontosPorMm + 1e-9);
    }
};

TEST_F(AjusteTexto, CurtoFicaNoTamanhoDoFormulario)
{
    const auto Campo = Lugar(60, 6);
    const TTextoAjustado Ajustado = Ajustador.Ajustar("Contagem", Campo);
    EXPECT_EQ(Ajustado.Tamanho, 9);
    ASSERT_EQ(Ajustado.Linhas.size(), 1u);
    EXPECT_EQ(Ajustado.Linhas[0].Texto, "Contagem");
    EXPECT_GT(Ajustado.Linhas[0].Largura, 0);
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, UmPoucoLongoDiminuiSemQuebrar)
{
    const std::string Texto = "Avenida João César de Oliveira, 1500, apto 302";
    const auto Campo = Lugar(60, 6);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(Texto, Campo);
    EXPECT_LT(Ajustado.Tamanho, 9);
    EXPECT_GE(Ajustado.Tamanho, 5);
    ASSERT_EQ(Ajustado.Linhas.size(), 1u);
    EXPECT_EQ(Ajustado.Linhas[0].Texto, Texto);
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, LongoDemaisQuebraEmDuasLinhasNoMinimo)
{
    const auto Campo = Lugar(100, 6);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(NomeLongo, Campo);
    EXPECT_EQ(Ajustado.Tamanho, 5);
    ASSERT_EQ(Ajustado.Linhas.size(), 2u);
    // Nothing lost: the two lines hold the whole name.
    EXPECT_EQ(Juntas(Ajustado), NomeLongo);
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, QueNaoCabeNemEmDuasLinhasECortadoComReticencias)
{
    const auto Campo = Lugar(40, 6);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(NomeLongo, Campo);
    ASSERT_EQ(Ajustado.Linhas.size(), 2u);
    EXPECT_THAT(Ajustado.Linhas[1].Texto, EndsWith("…"));
    const std::string Mostrado = Juntas(Ajustado);
    EXPECT_EQ(NomeLongo.rfind(Mostrado.substr(0, Mostrado.size() - std::string("…").size()), 0), 0u) << Mostrado;
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, LugarDeUmaLinhaSoCorta)
{
    const auto Campo = Lugar(40, 2.6, 5.5);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(NomeLongo, Campo);
    ASSERT_EQ(Ajustado.Linhas.size(), 1u);
    EXPECT_THAT(Ajustado.Linhas[0].Texto, EndsWith("…"));
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, PalavraSemEspacosTambemCabe)
{
    const auto Campo = Lugar(20, 6);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(std::string(200, 'W'), Campo);
    EXPECT_FALSE(Ajustado.Linhas.empty());
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, VazioNaoTemLinhas) { EXPECT_TRUE(Ajustador.Ajustar("", Lugar(20, 6)).Linhas.empty()); }

struct TCasoExibivel {
    const char* Entrada;
    const char* Saida;
};

class Exibivel : public ::testing::TestWithParam<TCasoExibivel> {};

TEST_P(Exibivel, TextoValidoParaMostrar) { EXPECT_EQ(TextoExibivel(GetParam().Entrada), GetParam().Saida); }

INSTANTIATE_TEST_SUITE_P(Casos, Exibivel,
                         ::testing::Values(TCasoExibivel{"São João & <Filhos>", "São João & <Filhos>"},
                                           TCasoExibivel{"S\xE3o", "S\xEF\xBF\xBDo"},              // Latin-1
                                           TCasoExibivel{"fim\xC3", "fim\xEF\xBF\xBD"},            // cut sequence
                                           TCasoExibivel{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
                                           TCasoExibivel{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                                           TCasoExibivel{"a\tb\nc\x7F"
                                                         "d",
                                                         "a b c d"},
                                           TCasoExibivel{"x\xC2\x85y", "x y"},  // C1 control
                                           TCasoExibivel{"€ 𝄞", "€ 𝄞"}));

}  // namespace
