// The pdf writer seen from its output stream, and what its texts show read back with poppler.
#include "refhost/escrita/EscritorPdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Apoio.h"
#include "refhost/leiaute/Modelo.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const char* const FormularioPdf =
    "[secao 8]\n"
    "caixa 10 10 120 9 | 02 | Nome | {c:NomeEmpregado}\n"
    "[secao 12]\n"
    "caixa 10 30 60 8 | 29 | Aviso prévio | {p:C0} | direita\n";

class EscritorPdf : public ::testing::Test {
protected:
    TModelo Modelo = TModelo::DeTexto("", "m");
    TFormulario Formulario = TFormulario::DeTexto(FormularioPdf, "f");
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

// The PDF of one copy whose employee is named Nome, laid out from Texto, in a file of the test's own.
class PdfComNome {
public:
    PdfComNome(const std::string& Nome, const std::string& Texto = FormularioPdf)
    {
        const TModelo Modelo = TModelo::DeTexto("", "m");
        const TFormulario Formulario = TFormulario::DeTexto(Texto, "f");
        TDataSetMemoria DataSet({{"CodigoFuncContr", TTipoCampo::Inteiro}, {"NomeEmpregado", TTipoCampo::Texto}},
                                {{Variant(101), Variant(Nome)}});
        std::ostringstream Saida;
        const auto Escritor = CriarEscritor("pdf", Modelo, Formulario, Saida);
        TRoteiro Roteiro(*Escritor, DataSet);
        Roteiro.Copia("", "1,00");
        Escritor->Concluido(Roteiro.Resumo);
        Tamanho = Saida.str().size();
        std::ofstream(Caminho, std::ios::binary) << Saida.str();
    }
    ~PdfComNome() { std::filesystem::remove(Caminho); }
    PdfComNome(const PdfComNome&) = delete;
    PdfComNome& operator=(const PdfComNome&) = delete;

    // What a poppler tool prints about the file (its standard output); a failing tool fails the test.
    std::string Poppler(const std::string& Ferramenta, const std::string& Depois = "") const
    {
        std::string Texto;
        FILE* Processo = popen((Ferramenta + " '" + Caminho + "' " + Depois + " 2>/dev/null").c_str(), "r");
        if (Processo == nullptr) {
            ADD_FAILURE() << "não foi possível executar " << Ferramenta;
            return Texto;
        }
        char Bloco[4096];
        for (std::size_t Lidos; (Lidos = std::fread(Bloco, 1, sizeof Bloco, Processo)) > 0;) {
            Texto.append(Bloco, Lidos);
        }
        const int Estado = pclose(Processo);
        EXPECT_TRUE(WIFEXITED(Estado) && WEXITSTATUS(Estado) == 0) << Ferramenta;
        return Texto;
    }

    std::size_t Tamanho = 0;

private:
    std::string Caminho = (std::filesystem::path(::testing::TempDir()) /
                           ("escrita_pdf_" + std::to_string(getpid()) + "_" + std::to_string(++Contador) + ".pdf"))
                              .string();
    static inline int Contador = 0;
};

struct TPalavra {
    double XMin, XMax;  // points
    std::string Texto;
};

std::vector<TPalavra> Palavras(const std::string& Xml)
{
    std::vector<TPalavra> Resultado;
    const std::regex Palavra(
        R"RE(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)RE");
    for (std::sregex_iterator I(Xml.begin(), Xml.end(), Palavra), Fim; I != Fim; ++I) {
        Resultado.push_back({std::stod(I->str(1)), std::stod(I->str(2)), I->str(3)});
    }
    return Resultado;
}

// A name of a million characters stays inside box 02 (10 to 130 mm), ended with "…".
TEST(EscritorPdfTextos, NomeDeUmMilhaoDeCaracteresFicaNaCaixaComReticencias)
{
    const PdfComNome Pdf(std::string(1000000, 'A'));
    // pdftotext may take the letters of a line as one word or as many.
    std::vector<TPalavra> DoNome;
    for (const TPalavra& Palavra : Palavras(Pdf.Poppler("pdftotext -bbox", "-"))) {
        if (std::regex_match(Palavra.Texto, std::regex("A+(…)?"))) {
            DoNome.push_back(Palavra);
        }
    }
    ASSERT_FALSE(DoNome.empty());
    for (const TPalavra& Palavra : DoNome) {
        EXPECT_GE(Palavra.XMin, 10 * PontosPorMm);
        EXPECT_LE(Palavra.XMax, 130 * PontosPorMm);
    }
    EXPECT_THAT(DoNome.front().Texto, StartsWith("AAAA"));
    EXPECT_THAT(DoNome.back().Texto, EndsWith("A…"));
    // The document's author is not the whole name either: a page of the usual size.
    EXPECT_LT(Pdf.Tamanho, 60000u);
}

struct TCasoNomePdf {
    const char* Nome;
    std::string Dado;
    std::string Lido;  // the line pdftotext reads
};

void PrintTo(const TCasoNomePdf& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

class NomeNoPdf : public ::testing::TestWithParam<TCasoNomePdf> {};

// Read back in the order the glyphs stand on the page.
TEST_P(NomeNoPdf, LidoComoEstaGuardado)
{
    const PdfComNome Pdf(GetParam().Dado);
    EXPECT_THAT(Pdf.Poppler("pdftotext -layout", "-"), HasSubstr(GetParam().Lido));
}

INSTANTIATE_TEST_SUITE_P(Casos, NomeNoPdf,
                         ::testing::Values(TCasoNomePdf{"InversaoRemovida", "Ana \u202Eevil", "Ana evil"},
                                           TCasoNomePdf{"SeparadorDeLinhaNaoQuebra", "Ana\u2028Maria", "Ana Maria"}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

// What DejaVu Sans lacks is drawn from another installed type, not as a box: pango draws a character no type has
// as its code in a box of DejaVu Sans Mono, and no emoji comes to that. A style in the font's name is the type's.
TEST(EscritorPdfTextos, FontesDoEmojiEDoEstilo)
{
    EXPECT_THAT(PdfComNome("Ana \U0010FFFD").Poppler("pdffonts"), HasSubstr("DejaVuSansMono"));
    EXPECT_THAT(PdfComNome("Ana \U0001F600 \U0001F9FE \U0001F980 \u2603").Poppler("pdffonts"),
                Not(HasSubstr("DejaVuSansMono")));
    EXPECT_THAT(PdfComNome("Ana", std::string("fonte DejaVu Sans Bold Italic\n") + FormularioPdf).Poppler("pdffonts"),
                HasSubstr("DejaVuSans-BoldOblique"));
}

TEST(EscritorPdfSaida, SaidaQueRecusaAEscritaFalhaNomeandoODestino)
{
    const TModelo Modelo = TModelo::DeTexto("", "m");
    const TFormulario Formulario = TFormulario::DeTexto(FormularioPdf, "f");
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
