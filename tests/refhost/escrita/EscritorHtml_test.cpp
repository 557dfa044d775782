#include "refhost/escrita/EscritorHtml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "Apoio.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Modelo.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const char* const FormularioHtml =
    "[secao 8]\n"
    "caixa 10 10 120 9 | 02 | Nome | <{c:NomeEmpregado}>\n"
    "texto 150 10 50 9 | {r:via} | direita\n"
    "[secao 12]\n"
    "caixa 10 30 60 8 | 29 | Aviso prévio | {p:C0} | direita\n"
    "[secao 13]\n"
    "caixa 10 40 190 8 | 20 | Nome da mãe | Mãe: {p:pNomeMae}\n";

// The texts of each sheet of the page, in the order they are placed, joined by '|'.
std::vector<std::string> Folhas(const std::string& Pagina)
{
    std::vector<std::string> Resultado;
    const std::string Abre = "<section class=\"folha\">\n";
    const std::string Fecha = "</section>\n";
    for (auto Inicio = Pagina.find(Abre); Inicio != std::string::npos; Inicio = Pagina.find(Abre, Inicio + 1)) {
        const auto Fim = Pagina.find(Fecha, Inicio);
        if (Fim == std::string::npos) {
            Resultado.emplace_back("(não fechada)");
            continue;
        }
        std::string Textos;
        for (auto Span = Pagina.find("<span>", Inicio); Span < Fim; Span = Pagina.find("<span>", Span + 1)) {
            const auto FimSpan = Pagina.find("</span>", Span);
            Textos += (Textos.empty() ? "" : "|") + Pagina.substr(Span + 6, FimSpan - Span - 6);
        }
        Resultado.push_back(Textos);
    }
    return Resultado;
}

class EscritorHtml : public ::testing::Test {
protected:
    TModelo Modelo = TModelo::DeTexto("", "teste.modelo");
    TFormulario Formulario = TFormulario::DeTexto(FormularioHtml, "teste.formulario");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    std::unique_ptr<TEscritor> Escritor = CriarEscritor("html", Modelo, Formulario, Saida);
    TRoteiro Roteiro{*Escritor, DataSet};
};

TEST_F(EscritorHtml, UmaFolhaPorCopiaComValoresEscapados)
{
    Roteiro.Parametro("pNomeMae", "Rosa 'Rô' <Silva> & filhos");
    Roteiro.Copia("", "1,00");
    DataSet.Next();
    Roteiro.Copia("", "2,00");
    Escritor->Concluido(Roteiro.Resumo);
    const std::string Pagina = Saida.str();
    EXPECT_THAT(Pagina, StartsWith("<!DOCTYPE html>\n"));
    EXPECT_THAT(Pagina, EndsWith("</body>\n</html>\n"));
    // The captions are the same on every sheet; the copy counts from 1 again for the second employee's contract.
    EXPECT_EQ(Folhas(Pagina),
              (std::vector<std::string>{
                  "02 Nome|29 Aviso prévio|20 Nome da mãe|&lt;José &amp; &lt;Filhos&gt;&gt;|1ª via|1,00|"
                  "Mãe: Rosa &#39;Rô&#39; &lt;Silva&gt; &amp; filhos",
                  "02 Nome|29 Aviso prévio|20 Nome da mãe|&lt;Ana &quot;Nena&quot;&gt;|1ª via|2,00|"
                  "Mãe: Rosa &#39;Rô&#39; &lt;Silva&gt; &amp; filhos"}));
    EXPECT_THAT(Pagina, Not(HasSubstr("<Silva>")));
    EXPECT_THAT(Pagina, Not(HasSubstr("Nenhum recibo")));
}

TEST_F(EscritorHtml, FolhasImprimemUmaPorPagina)
{
    Roteiro.Copia("", "1,00");
    Escritor->Concluido(Roteiro.Resumo);
    const std::string Pagina = Saida.str();
    EXPECT_THAT(Pagina, HasSubstr("<meta charset=\"utf-8\">"));
    EXPECT_THAT(Pagina, HasSubstr("@page { size: A4; margin: 0; }"));
    EXPECT_THAT(Pagina, HasSubstr("width: 210mm; height: 297mm;"));
    // Boxes are placed in millimetres from the form.
    EXPECT_THAT(Pagina, HasSubstr("left:10.00mm;top:30.00mm;width:60.00mm;height:8.00mm"));
    EXPECT_THAT(Pagina, HasSubstr("break-after: page"));
    EXPECT_THAT(Pagina, HasSubstr("page-break-after: always"));
    // The page holds everything it needs: no outside style sheet, script or image.
    EXPECT_THAT(Pagina, Not(HasSubstr("<link")));
    EXPECT_THAT(Pagina, Not(HasSubstr("<script")));
    EXPECT_THAT(Pagina, Not(HasSubstr("src=")));
}

TEST_F(EscritorHtml, FalhaNoMeioDaCopiaFechaAFolhaEAPagina)
{
    Roteiro.Mensagem(1, "O Evento <150> não é demonstrado");
    Roteiro.Copia("", "1,00");
    DataSet.Next();
    Roteiro.Secao(8);
    Escritor->Falhou("Coluna \"X\" <ausente>", Roteiro.Resumo);
    const std::string Pagina = Saida.str();
    EXPECT_EQ(Folhas(Pagina).size(), 2u);
    EXPECT_EQ(Folhas(Pagina)[1], "02 Nome|29 Aviso prévio|20 Nome da mãe|&lt;Ana &quot;Nena&quot;&gt;|1ª via");
    EXPECT_EQ(Contar(Pagina, "<section"), Contar(Pagina, "</section>"));
    EXPECT_THAT(Pagina, HasSubstr("<li>aviso: O Evento &lt;150&gt; não é demonstrado</li>"));
    EXPECT_THAT(Pagina, HasSubstr("<p class=\"nota\" role=\"alert\">A impressão falhou: Coluna &quot;X&quot; "
                                  "&lt;ausente&gt;</p>"));
    EXPECT_THAT(Pagina, EndsWith("</div>\n</body>\n</html>\n"));
}

TEST_F(EscritorHtml, CanceladaDizQueFoiCancelada)
{
    Roteiro.Copia("", "1,00");
    Escritor->Cancelado(Roteiro.Resumo);
    const std::string Pagina = Saida.str();
    EXPECT_EQ(Folhas(Pagina).size(), 1u);
    EXPECT_THAT(Pagina, HasSubstr("A impressão foi cancelada pelo usuário."));
    EXPECT_THAT(Pagina, EndsWith("</html>\n"));
}

TEST_F(EscritorHtml, SemRecibosAPaginaDizQueNadaFoiImpresso)
{
    Escritor->Concluido(Roteiro.Resumo);
    const std::string Pagina = Saida.str();
    EXPECT_TRUE(Folhas(Pagina).empty());
    EXPECT_THAT(Pagina, StartsWith("<!DOCTYPE html>"));
    EXPECT_THAT(Pagina, HasSubstr("Nenhum recibo foi impresso."));
    EXPECT_THAT(Pagina, EndsWith("</body>\n</html>\n"));
}

TEST(EscritorHtmlSaida, FolhaTerminadaChegaAoArquivo)
{
    const TModelo Modelo = TModelo::DeTexto("", "m");
    const TFormulario Formulario = TFormulario::DeTexto(FormularioHtml, "f");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    TSaidaComBuffer Buffer;
    std::ostream Saida(&Buffer);
    const auto Escritor = CriarEscritor("html", Modelo, Formulario, Saida);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Copia("", "1,00");
    EXPECT_THAT(Buffer.Gravado(), HasSubstr("&lt;José &amp; &lt;Filhos&gt;&gt;"));
    EXPECT_THAT(Buffer.Gravado(), EndsWith("</section>\n"));
}

// The page of one copy whose employee is named Nome, laid out from Texto (the test's form by default).
std::string PaginaComNome(const std::string& Nome, const std::string& Texto = FormularioHtml)
{
    const TModelo Modelo = TModelo::DeTexto("", "m");
    const TFormulario Formulario = TFormulario::DeTexto(Texto, "f");
    TDataSetMemoria DataSet({{"CodigoFuncContr", TTipoCampo::Inteiro}, {"NomeEmpregado", TTipoCampo::Texto}},
                            {{Variant(101), Variant(Nome)}});
    std::ostringstream Saida;
    const auto Escritor = CriarEscritor("html", Modelo, Formulario, Saida);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Copia("", "1,00");
    Escritor->Concluido(Roteiro.Resumo);
    return Saida.str();
}

// The employee's name as the sheet shows it: the third text of the test's form, after the two captions.
std::string NomeNaFolha(const std::string& Pagina)
{
    const auto Folha = Folhas(Pagina);
    if (Folha.size() != 1) {
        return "(" + std::to_string(Folha.size()) + " folhas)";
    }
    std::vector<std::string> Textos;
    std::istringstream Partes(Folha[0]);
    for (std::string Parte; std::getline(Partes, Parte, '|');) {
        Textos.push_back(Parte);
    }
    return Textos.size() > 3 ? Textos[3] : "(sem nome)";
}

// A name of a million characters: its start, in two lines that end with "…", and a page of the usual size.
TEST(EscritorHtmlTextos, NomeDeUmMilhaoDeCaracteresCortadoComReticencias)
{
    const std::string Pagina = PaginaComNome(std::string(1000000, 'A'));
    EXPECT_THAT(NomeNaFolha(Pagina), StartsWith("&lt;AAAA"));
    const auto Folha = Folhas(Pagina);
    ASSERT_EQ(Folha.size(), 1u);
    // The second line of the name ends with "…", and the copy's mark comes after it.
    EXPECT_THAT(Folha[0], HasSubstr("|AAAA"));
    EXPECT_THAT(Folha[0], HasSubstr("A…|1ª via|"));
    EXPECT_LT(Pagina.size(), 20000u);
}

struct TCasoNomeHtml {
    const char* Nome;
    std::string Dado;
    std::string Mostrado;  // escaped, as the page holds it
};

void PrintTo(const TCasoNomeHtml& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

class NomeNaPagina : public ::testing::TestWithParam<TCasoNomeHtml> {};

TEST_P(NomeNaPagina, MostradoComoEstaGuardado)
{
    EXPECT_EQ(NomeNaFolha(PaginaComNome(GetParam().Dado)), GetParam().Mostrado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NomeNaPagina,
    ::testing::Values(
        // "evil" written with a right-to-left override would read "live"; the override is removed.
        TCasoNomeHtml{"InversaoRemovida", "\u202Eevil", "&lt;evil&gt;"},
        // A right-to-left name is isolated: the form's own "<" and ">" stay where the form put them.
        TCasoNomeHtml{"HebraicoIsolado", "שלום 12", "&lt;\u2068שלום 12\u2069&gt;"},
        // The line separator that would break the line in the PDF is a blank here and there.
        TCasoNomeHtml{"SeparadorDeLinhaEEspaco", "Ana\u2028Maria", "&lt;Ana Maria&gt;"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

// The style in the font's name reaches the page as it reaches the PDF.
TEST(EscritorHtmlTextos, EstiloDaFonteVaiParaAPagina)
{
    EXPECT_THAT(PaginaComNome("Ana", std::string("fonte DejaVu Sans Bold Italic\n") + FormularioHtml),
                HasSubstr("section.folha { font-family: \"DejaVu Sans\", sans-serif; font-style: italic; "
                          "font-weight: 700; }"));
    EXPECT_THAT(PaginaComNome("Ana"), HasSubstr("section.folha { font-family: \"DejaVu Sans\", sans-serif; }"));
}

TEST(EscaparHtml, CaracteresEspeciais)
{
    EXPECT_EQ(EscaparHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
    EXPECT_EQ(EscaparHtml("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscaparHtml("São João"), "São João");
    // A byte that is no UTF-8 shows as the replacement character, never as a broken page.
    EXPECT_EQ(EscaparHtml("S\xE3o <x>"), "S\xEF\xBF\xBDo &lt;x&gt;");
}

}  // namespace
