// The html format's document cut into its sheets.
#include "refhost/servir/PaginasPrevia.h"

#include <gtest/gtest.h>

#include <sstream>

#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/ResumoImpressao.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Modelo.h"

namespace {

// The head and foot that every page must repeat. The tests build the expected pages from these
// same strings, so the comparison is exact to the byte, line breaks included.
const std::string Cabeca = "<!DOCTYPE html>\n<html>\n<head><style>x</style></head>\n<body>\n";
const std::string Pe = "</body>\n</html>\n";

TEST(PaginasPrevia, CadaFolhaEOFechamentoUmaPagina)
{
    const std::string Folha1 = "<section class=\"folha\">um</section>\n";
    const std::string Folha2 = "<section class=\"folha\">dois</section>\n";
    // The closing block is not a sheet but still gets a page of its own, which is why two sheets
    // make three pages.
    const std::string Fim = "<div class=\"fim\"><ul><li>aviso</li></ul></div>\n";
    const TDocumentoPaginado Documento(Cabeca + Folha1 + Folha2 + Fim + Pe);
    ASSERT_EQ(Documento.Paginas(), 3U);
    EXPECT_EQ(Documento.Pagina(0), Cabeca + Folha1 + Pe);
    EXPECT_EQ(Documento.Pagina(1), Cabeca + Folha2 + Pe);
    EXPECT_EQ(Documento.Pagina(2), Cabeca + Fim + Pe);
    // Bytes is the size of the document as given: the head and foot count once, though each page
    // repeats them.
    EXPECT_EQ(Documento.Bytes(), (Cabeca + Folha1 + Folha2 + Fim + Pe).size());
}

TEST(PaginasPrevia, SemFolhaODocumentoInteiroEUmaPagina)
{
    // No sheet at all, a sheet that is never closed, and an empty text: each gives one page
    // holding the text unchanged, so there is never a document of zero pages.
    for (const std::string& Texto : {Cabeca + "<div class=\"fim\">nada</div>\n" + Pe,
                                     std::string("<section class=\"folha\">sem fim"), std::string()}) {
        const TDocumentoPaginado Documento(Texto);
        ASSERT_EQ(Documento.Paginas(), 1U) << Texto;
        EXPECT_EQ(Documento.Pagina(0), Texto);
    }
}

// The cut follows what the html writer really writes: every page a whole document with the style.
TEST(PaginasPrevia, ODocumentoDoEscritorHtml)
{
    const TFormulario Formulario = TFormulario::DeTexto("caixa 10 10 50 8 | 01 | Campo | texto fixo\n", "teste");
    const TModelo Modelo = TModelo::DeTexto("", "(sem modelo)");
    std::ostringstream Saida;
    auto Escritor = CriarEscritor("html", Modelo, Formulario, Saida);
    ASSERT_TRUE(Escritor);
    TResumoImpressao Resumo;
    // Each end of page is told to both the writer, which makes a sheet of it, and the summary,
    // which is handed to the writer at the end.
    for (int Copia = 1; Copia <= 2; ++Copia) {
        Escritor->FimPagina();
        Resumo.FimPagina(Copia);
    }
    Resumo.Mensagem(1, "um aviso", std::nullopt);
    Escritor->Concluido(Resumo);
    const TDocumentoPaginado Documento(Saida.str());
    // Stops the test here if the count is wrong, since page 2 is asked for by index below.
    ASSERT_EQ(Documento.Paginas(), 3U) << Saida.str();
    for (std::size_t I = 0; I < Documento.Paginas(); ++I) {
        const std::string Pagina = Documento.Pagina(I);
        EXPECT_EQ(Pagina.rfind("<!DOCTYPE html>", 0), 0U);
        EXPECT_NE(Pagina.find("<style>"), std::string::npos);
        EXPECT_NE(Pagina.find("</html>"), std::string::npos);
    }
    // The message was given to the summary, not to a sheet, so it belongs on the last page, after
    // the two copies.
    EXPECT_NE(Documento.Pagina(2).find("um aviso"), std::string::npos);
}

}  // namespace
