#include "refhost/EscritorHtml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "Apoio.h"
#include "refhost/Modelo.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const char* const TextoModelo = "[secao 8]\n"
                                "RECIBO <{c:NomeEmpregado}>\n"
                                "[secao 12]\n"
                                "29 {p:C0:>8}\n"
                                "[secao 13]\n"
                                "Mãe: {p:pNomeMae}\n";

std::size_t Contar(const std::string& Texto, const std::string& Trecho)
{
    std::size_t Total = 0;
    for (auto Posicao = Texto.find(Trecho); Posicao != std::string::npos; Posicao = Texto.find(Trecho, Posicao + 1)) {
        ++Total;
    }
    return Total;
}

// The sheets of the page, each the text between its opening and closing tags.
std::vector<std::string> Folhas(const std::string& Pagina)
{
    std::vector<std::string> Resultado;
    const std::string Abre = "<section class=\"folha\">\n<pre>\n";
    const std::string Fecha = "</pre>\n</section>\n";
    for (auto Inicio = Pagina.find(Abre); Inicio != std::string::npos; Inicio = Pagina.find(Abre, Inicio + 1)) {
        const auto Fim = Pagina.find(Fecha, Inicio);
        Resultado.push_back(Fim == std::string::npos ? "(não fechada)"
                                                     : Pagina.substr(Inicio + Abre.size(), Fim - Inicio - Abre.size()));
    }
    return Resultado;
}

class EscritorHtml : public ::testing::Test {
protected:
    TModelo Modelo = TModelo::DeTexto(TextoModelo, "teste.modelo");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    std::unique_ptr<TEscritor> Escritor = CriarEscritor("html", Modelo, Saida);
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
    EXPECT_EQ(Folhas(Pagina),
              (std::vector<std::string>{
                  "RECIBO &lt;José &amp; &lt;Filhos&gt;&gt;\n29     1,00\n"
                  "Mãe: Rosa &#39;Rô&#39; &lt;Silva&gt; &amp; filhos\n",
                  "RECIBO &lt;Ana &quot;Nena&quot;&gt;\n29     2,00\n"
                  "Mãe: Rosa &#39;Rô&#39; &lt;Silva&gt; &amp; filhos\n"}));
    EXPECT_THAT(Pagina, Not(HasSubstr("<Silva>")));
    EXPECT_THAT(Pagina, Not(HasSubstr("Nenhum recibo")));
}

TEST_F(EscritorHtml, FolhasImprimemUmaPorPagina)
{
    Roteiro.Copia("", "1,00");
    Escritor->Concluido(Roteiro.Resumo);
    const std::string Pagina = Saida.str();
    EXPECT_THAT(Pagina, HasSubstr("<meta charset=\"utf-8\">"));
    EXPECT_THAT(Pagina, HasSubstr("@page"));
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
    EXPECT_EQ(Folhas(Pagina)[1], "RECIBO &lt;Ana &quot;Nena&quot;&gt;\n");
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
    const TModelo Modelo = TModelo::DeTexto(TextoModelo, "m");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    TSaidaComBuffer Buffer;
    std::ostream Saida(&Buffer);
    const auto Escritor = CriarEscritor("html", Modelo, Saida);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Secao(8);
    EXPECT_THAT(Buffer.Gravado(), EndsWith("RECIBO &lt;José &amp; &lt;Filhos&gt;&gt;\n"));
    Roteiro.Copia("", "1,00");
    EXPECT_THAT(Buffer.Gravado(), EndsWith("</pre>\n</section>\n"));
}

TEST(EscaparHtml, CaracteresEspeciais)
{
    EXPECT_EQ(EscaparHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
    EXPECT_EQ(EscaparHtml("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscaparHtml("São João"), "São João");
}

}  // namespace
