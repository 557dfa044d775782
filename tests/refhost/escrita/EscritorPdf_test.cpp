// The pdf writer seen from its output stream; what the pages show is read back with poppler in the end-to-end tests.
#include "refhost/EscritorPdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "Apoio.h"
#include "refhost/Modelo.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const char* const TextoFormulario =
    "[secao 8]\n"
    "caixa 10 10 120 9 | 02 | Nome | {c:NomeEmpregado}\n"
    "[secao 12]\n"
    "caixa 10 30 60 8 | 29 | Aviso prévio | {p:C0} | direita\n";

std::size_t Contar(const std::string& Texto, const std::string& Trecho)
{
    std::size_t Total = 0;
    for (auto Posicao = Texto.find(Trecho); Posicao != std::string::npos; Posicao = Texto.find(Trecho, Posicao + 1)) {
        ++Total;
    }
    return Total;
}

class EscritorPdf : public ::testing::Test {
protected:
    TModelo Modelo = TModelo::DeTexto("", "m");
    TFormulario Formulario = TFormulario::DeTexto(TextoFormulario, "f");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    std::unique_ptr<TEscritor> Escritor = CriarEscritor("pdf", Modelo, Formulario, Saida);
    TRoteiro Roteiro{*Escritor, DataSet};
};

TEST_F(EscritorPdf, UmaPaginaPorCopiaComOFormularioDesenhadoUmaVez)
{
    for (int Copia = 0; Copia < 5; ++Copia) {
        Roteiro.Copia("", "1,00");
    }
    Escritor->Concluido(Roteiro.Resumo);
    const std::string Pdf = Saida.str();
    EXPECT_THAT(Pdf, StartsWith("%PDF-"));
    EXPECT_THAT(Pdf, EndsWith("%%EOF\n"));
    EXPECT_EQ(Contar(Pdf, "/Type /Page\n") + Contar(Pdf, "/Type /Page "), 5u);
    // The boxes and captions are one drawing that every page places.
    EXPECT_EQ(Contar(Pdf, "/Subtype /Form"), 1u);
    EXPECT_THAT(Pdf, HasSubstr("/MediaBox [ 0 0 595.275591 841.889764 ]"));
}

TEST_F(EscritorPdf, SemRecibosUmaPaginaDizQueNadaFoiImpresso)
{
    Escritor->Concluido(Roteiro.Resumo);
    const std::string Pdf = Saida.str();
    EXPECT_THAT(Pdf, EndsWith("%%EOF\n"));
    EXPECT_EQ(Contar(Pdf, "/Type /Page\n") + Contar(Pdf, "/Type /Page "), 1u);
}

TEST_F(EscritorPdf, FalhaNoMeioDaCopiaFechaODocumento)
{
    Roteiro.Copia("", "1,00");
    Roteiro.Secao(8);
    Escritor->Falhou("coluna ausente", Roteiro.Resumo);
    const std::string Pdf = Saida.str();
    // The finished copy, the one cut short, and the page that says why.
    EXPECT_EQ(Contar(Pdf, "/Type /Page\n") + Contar(Pdf, "/Type /Page "), 3u);
    EXPECT_THAT(Pdf, EndsWith("%%EOF\n"));
}

// The form names a column the main query lacks: the message says where in the form, and the page keeps what the
// sections before had filled.
TEST(EscritorPdfFormulario, ColunaAusenteNomeiaFormularioELinha)
{
    const TModelo Modelo = TModelo::DeTexto("", "m");
    const TFormulario Formulario = TFormulario::DeTexto(
        "[secao 8]\ntexto 10 10 50 9 | {c:NomeEmpregado}\n[secao 9]\n\ntexto 10 30 50 9 | {c:CNPJ}\n",
        "recibo.formulario");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    const auto Escritor = CriarEscritor("pdf", Modelo, Formulario, Saida);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Secao(8);
    try {
        Roteiro.Secao(9);
        FAIL() << "a coluna que falta foi aceita";
    } catch (const Exception& Falha) {
        EXPECT_EQ(Falha.Message(),
                  "formulário 'recibo.formulario', linha 5: a coluna 'CNPJ' não existe na consulta principal");
    }
    Escritor->Falhou("a coluna 'CNPJ' não existe", Roteiro.Resumo);
    EXPECT_EQ(Contar(Saida.str(), "/Type /Page\n") + Contar(Saida.str(), "/Type /Page "), 2u);
}

TEST(EscritorPdfSaida, SaidaQueRecusaAEscritaFalhaNomeandoODestino)
{
    const TModelo Modelo = TModelo::DeTexto("", "m");
    const TFormulario Formulario = TFormulario::DeTexto(TextoFormulario, "f");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    const auto Escritor = CriarEscritor("pdf", Modelo, Formulario, Saida, "em 'x.pdf'");
    TRoteiro Roteiro(*Escritor, DataSet);
    Saida.setstate(std::ios::badbit);
    try {
        Roteiro.Copia("", "1,00");
        FAIL() << "a página foi dada por escrita";
    } catch (const Exception& Falha) {
        EXPECT_THAT(Falha.Message(), StartsWith("Não foi possível escrever em 'x.pdf'"));
    }
}

}  // namespace
