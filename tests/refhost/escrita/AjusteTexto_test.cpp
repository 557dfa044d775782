#include "refhost/leiaute/AjusteTexto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using ::testing::EndsWith;

namespace {

const std::string RazaoSocialLonga =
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
    const TTextoAjustado Ajustado = Ajustador.Ajustar(RazaoSocialLonga, Campo);
    EXPECT_EQ(Ajustado.Tamanho, 5);
    ASSERT_EQ(Ajustado.Linhas.size(), 2u);
    // Nothing lost: the two lines hold the whole name.
    EXPECT_EQ(Juntas(Ajustado), RazaoSocialLonga);
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, QueNaoCabeNemEmDuasLinhasECortadoComReticencias)
{
    const auto Campo = Lugar(40, 6);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(RazaoSocialLonga, Campo);
    ASSERT_EQ(Ajustado.Linhas.size(), 2u);
    EXPECT_THAT(Ajustado.Linhas[1].Texto, EndsWith("…"));
    const std::string Mostrado = Juntas(Ajustado);
    EXPECT_EQ(RazaoSocialLonga.rfind(Mostrado.substr(0, Mostrado.size() - std::string("…").size()), 0), 0u) << Mostrado;
    EsperarDentro(Ajustado, Campo);
}

TEST_F(AjusteTexto, LugarDeUmaLinhaSoCorta)
{
    const auto Campo = Lugar(40, 2.6, 5.5);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(RazaoSocialLonga, Campo);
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

// Pedaco repeated until the text holds at least Bytes bytes: doubled rather than appended a piece at a time, which at
// -O0 and under the sanitizers took a tenth of a second for a million bytes.
std::string Repetido(const std::string& Pedaco, std::size_t Bytes)
{
    const std::size_t Vezes = (Bytes + Pedaco.size() - 1) / Pedaco.size();
    std::string Texto = Pedaco;
    while (Texto.size() < Vezes * Pedaco.size()) {
        Texto += Texto;
    }
    Texto.resize(Vezes * Pedaco.size());
    return Texto;
}

// The text is made when the case runs: every case of this program runs in a process of its own, which would
// otherwise build all of these megabytes before its first line.
struct TCasoLongo {
    const char* Nome;
    const char* Pedaco;
    std::size_t Bytes;
    double Largura;
    double Altura;
};

void PrintTo(const TCasoLongo& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

class TextoLongo : public ::testing::TestWithParam<TCasoLongo> {};

// However long the value, what is shown is its start, in its place, ended with "…"; a text far past what the
// layout's units can measure (a million characters) is cut all the same, never judged to fit.
TEST_P(TextoLongo, ComecoDoTextoNoLugarComReticencias)
{
    const TCasoLongo& Caso = GetParam();
    const std::string Texto = Repetido(Caso.Pedaco, Caso.Bytes);
    TAjustador Ajustador("DejaVu Sans", 5);
    const TFormulario::TCampoTexto Campo = Lugar(Caso.Largura, Caso.Altura);
    const TTextoAjustado Ajustado = Ajustador.Ajustar(Texto, Campo);
    ASSERT_FALSE(Ajustado.Linhas.empty());
    EXPECT_LE(Ajustado.Linhas.size(), 2u);
    EXPECT_GE(Ajustado.Tamanho, 5);
    std::size_t Mostrados = 0;
    for (const auto& Linha : Ajustado.Linhas) {
        EXPECT_GT(Linha.Largura, 0);
        EXPECT_LE(Linha.Largura, Campo.Area.Largura * PontosPorMm);
        Mostrados += Linha.Texto.size();
    }
    EXPECT_LE(Ajustado.AlturaLinha * static_cast<double>(Ajustado.Linhas.size()), Campo.Area.Altura * PontosPorMm);
    EXPECT_THAT(Ajustado.Linhas.back().Texto, EndsWith("…"));
    // What a box of the form shows is some hundreds of characters, not the whole text.
    EXPECT_LT(Mostrados, 10000u);
    const std::string& Primeira = Ajustado.Linhas.front().Texto;
    const std::string Inicio = Ajustado.Linhas.size() == 1 ? Primeira.substr(0, Primeira.size() - 3) : Primeira;
    EXPECT_EQ(Texto.rfind(Inicio, 0), 0u) << Inicio;
}

INSTANTIATE_TEST_SUITE_P(Casos, TextoLongo,
                         ::testing::Values(TCasoLongo{"MilhaoDeLetras", "A", 1000000, 143, 5.7},
                                           TCasoLongo{"MilhaoDePalavras", "Companhia ", 1000000, 143, 5.7},
                                           TCasoLongo{"QuatrocentosMilAcentos", "ç", 800000, 143, 5.7},
                                           TCasoLongo{"MilhaoNumaLinhaSo", "Companhia ", 1000000, 40, 2.6},
                                           TCasoLongo{"MilhaoDeIes", "i", 1000000, 190, 5.7},
                                           TCasoLongo{"MilhaoDeAcentosCombinantes", "e\u0301", 1000000, 143, 5.7}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

// Only what cannot be shown is cut: two lines of the narrowest letters, each with its combining accent, are shown
// whole.
TEST_F(AjusteTexto, DuasLinhasDeLetrasEstreitasNaoSaoCortadas)
{
    for (const std::string& Letra : {std::string("i"), std::string("i\u0301")}) {
        const std::string Texto = Repetido(Letra, 150 * Letra.size());
        const TTextoAjustado Ajustado = Ajustador.Ajustar(Texto, Lugar(40, 6));
        ASSERT_EQ(Ajustado.Linhas.size(), 2u);
        EXPECT_EQ(Ajustado.Linhas[0].Texto + Ajustado.Linhas[1].Texto, Texto);
    }
}

// The style written after the family ("DejaVu Sans Bold Italic") is the type's, and the html page is told it.
TEST(FonteDoFormulario, EstiloDoNomeVaiParaACss)
{
    const TAjustador Simples("DejaVu Sans", 5);
    EXPECT_EQ(Simples.Familia(), "DejaVu Sans");
    EXPECT_EQ(Simples.EstiloCss(), "");
    const TAjustador ComEstilo("DejaVu Sans Bold Italic", 5);
    EXPECT_EQ(ComEstilo.Familia(), "DejaVu Sans");
    EXPECT_EQ(ComEstilo.EstiloCss(), " font-style: italic; font-weight: 700;");
    EXPECT_EQ(TAjustador("DejaVu Sans Condensed Oblique", 5).EstiloCss(),
              " font-style: oblique; font-stretch: condensed;");
}

TEST(FonteDoFormulario, FonteQueNaoExisteEAvisada)
{
    const TFormulario Instalada = TFormulario::DeTexto("fonte DejaVu Sans\n", "f");
    EXPECT_EQ(AvisoDaFonte(Instalada), std::nullopt);
    const TFormulario Ausente = TFormulario::DeTexto("fonte Letra Que Ninguem Tem\n", "recibo.formulario");
    const std::optional<std::string> Aviso = AvisoDaFonte(Ausente);
    ASSERT_TRUE(Aviso);
    EXPECT_THAT(*Aviso, ::testing::StartsWith("A fonte 'Letra Que Ninguem Tem' do formulário 'recibo.formulario' "
                                              "não está instalada: os textos saem em '"));
}

// A value isolated (it holds right-to-left letters) and wrapped: each line opens and closes its own isolate.
TEST_F(AjusteTexto, IsolamentoQuebradoEmDuasLinhasFechaEmCada)
{
    const std::string Hebraico = Repetido("שלום עולם ", 2000);
    const TTextoAjustado Ajustado = Ajustador.Ajustar("Nome: \u2068" + Hebraico + "\u2069 fim", Lugar(100, 6));
    ASSERT_EQ(Ajustado.Linhas.size(), 2u);
    EXPECT_THAT(Ajustado.Linhas[0].Texto, EndsWith("\u2069"));
    EXPECT_THAT(Ajustado.Linhas[1].Texto, ::testing::StartsWith("\u2068"));
    for (const auto& Linha : Ajustado.Linhas) {
        std::size_t Abertos = 0;
        std::size_t Fechados = 0;
        for (auto P = Linha.Texto.find("\u2068"); P != std::string::npos; P = Linha.Texto.find("\u2068", P + 1)) {
            ++Abertos;
        }
        for (auto P = Linha.Texto.find("\u2069"); P != std::string::npos; P = Linha.Texto.find("\u2069", P + 1)) {
            ++Fechados;
        }
        EXPECT_EQ(Abertos, Fechados) << Linha.Texto;
    }
}

struct TCasoExibivel {
    const char* Nome;
    const char* Entrada;
    const char* Saida;
};

class Exibivel : public ::testing::TestWithParam<TCasoExibivel> {};

TEST_P(Exibivel, TextoValidoParaMostrar) { EXPECT_EQ(TextoExibivel(GetParam().Entrada), GetParam().Saida); }

INSTANTIATE_TEST_SUITE_P(Casos, Exibivel,
                         ::testing::Values(TCasoExibivel{"Acentos", "São João & <Filhos>", "São João & <Filhos>"},
                                           TCasoExibivel{"Latin1", "S\xE3o", "S\xEF\xBF\xBDo"},
                                           TCasoExibivel{"SequenciaCortada", "fim\xC3", "fim\xEF\xBF\xBD"},
                                           TCasoExibivel{"FormaLonga", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                                           TCasoExibivel{"Surrogate", "\xED\xA0\x80",
                                                         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                                           TCasoExibivel{"ControlesViramEspaco",
                                                         "a\tb\nc\x7F"
                                                         "d",
                                                         "a b c d"},
                                           TCasoExibivel{"ControleC1", "x\xC2\x85y", "x y"},
                                           // Line and paragraph separators: one line, as a browser keeps it.
                                           TCasoExibivel{"SeparadoresDeLinha", "a\u2028b\u2029c", "a b c"},
                                           TCasoExibivel{"ForaDoPlanoBasico", "€ 𝄞", "€ 𝄞"}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

}  // namespace
