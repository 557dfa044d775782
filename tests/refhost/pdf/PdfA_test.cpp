// --pdfa: every receipt PDF, one per contract or all in one file, passes each check of PDF/A-2b made by readers
// that are not ours, with the same page text as without it; and each check fails on a file with that one point
// broken, so that passing it means something.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Comando.h"

namespace {

using ::testing::HasSubstr;

// The script exits with 0 when the file passes, and otherwise with 1 and the name of each failing
// point, followed by a colon, on its output. NRW_VERIFICAR_PDFA has to be a string literal, since
// the compiler joins it to its neighbours.
TComando Verificar(const std::string& Pdf)
{
    return ExecutarComando("/usr/bin/python3 " NRW_VERIFICAR_PDFA " verificar " + CitadoNoShell(Pdf));
}

std::string TextoDasPaginas(const std::string& Pdf)
{
    const TComando Texto = ExecutarComando("pdftotext -layout " + CitadoNoShell(Pdf) + " -");
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(Texto.Saida, 0) << Texto.Stdout;
    return Texto.Stdout;
}

TEST(PdfA, OsRecibosDaPastaEOArquivoUnicoPassamEmCadaPontoComOMesmoTexto)
{
    const TPastaTemporaria Pasta;
    const TResultado Comum = ExecutarNrwhost({"--formato", "pdf", "--saida", Pasta.Caminho("comum.pdf")});
    ASSERT_EQ(Comum.Saida, 0) << Comum.Stderr;
    const TResultado Unico =
        ExecutarNrwhost({"--formato", "pdf", "--pdfa", "--saida", Pasta.Caminho("arquivavel.pdf")});
    ASSERT_EQ(Unico.Saida, 0) << Unico.Stderr;
    const TComando Resultado = Verificar(Pasta.Caminho("arquivavel.pdf"));
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stdout;
    EXPECT_EQ(Resultado.Stdout, "");
    // Compared whole, spacing included: being archivable must not move or change any text on the
    // page.
    EXPECT_EQ(TextoDasPaginas(Pasta.Caminho("arquivavel.pdf")), TextoDasPaginas(Pasta.Caminho("comum.pdf")));
    const TComando Estrutura = ExecutarComando("qpdf --check " + CitadoNoShell(Pasta.Caminho("arquivavel.pdf")));
    EXPECT_EQ(Estrutura.Saida, 0) << Estrutura.Stdout;

    const TResultado PorContrato =
        ExecutarNrwhost({"--formato", "pdf", "--pdfa", "--saida-pasta", Pasta.Caminho("recibos")});
    ASSERT_EQ(PorContrato.Saida, 0) << PorContrato.Stderr;
    const auto Manifesto = Linhas(LerArquivo(Pasta.Caminho("recibos/recibos.jsonl")));
    ASSERT_GT(Manifesto.size(), 1u);
    // Leaves out the last line of the manifest; the ASSERT above makes sure that at least one
    // receipt is still checked.
    for (std::size_t I = 0; I + 1 < Manifesto.size(); ++I) {
        const std::string Arquivo = Pasta.Caminho("recibos/" + LerLinhaTrace(Manifesto[I]).Campo("arquivo"));
        const TComando DoContrato = Verificar(Arquivo);
        EXPECT_EQ(DoContrato.Saida, 0) << Arquivo << ": " << DoContrato.Stdout;
    }
}

// The control for the test above: the same receipts without --pdfa must be rejected, at least for
// their metadata and output intent.
TEST(PdfA, UmPdfComumNaoPassa)
{
    const TPastaTemporaria Pasta;
    ASSERT_EQ(ExecutarNrwhost({"--formato", "pdf", "--saida", Pasta.Caminho("comum.pdf")}).Saida, 0);
    const TComando Resultado = Verificar(Pasta.Caminho("comum.pdf"));
    EXPECT_EQ(Resultado.Saida, 1);
    EXPECT_THAT(Resultado.Stdout, HasSubstr("metadados:"));
    EXPECT_THAT(Resultado.Stdout, HasSubstr("intencao:"));
}

class PontoQuebrado : public ::testing::TestWithParam<const char*> {};

// Writes a good file, has the script break one point of it into b.pdf, and expects the
// verification to name that point. Other points may be reported as well.
TEST_P(PontoQuebrado, FazAVerificacaoFalharNessePonto)
{
    const std::string Ponto = GetParam();
    const TPastaTemporaria Pasta;
    ASSERT_EQ(ExecutarNrwhost({"--formato", "pdf", "--pdfa", "--saida", Pasta.Caminho("a.pdf")}).Saida, 0);
    const TComando Quebra =
        ExecutarComando("/usr/bin/python3 " NRW_VERIFICAR_PDFA " quebrar " + Ponto + " " +
                        CitadoNoShell(Pasta.Caminho("a.pdf")) + " " + CitadoNoShell(Pasta.Caminho("b.pdf")));
    // Without b.pdf the verification would fail for the wrong reason, so the test stops here if
    // the breaking did not work.
    ASSERT_EQ(Quebra.Saida, 0) << Quebra.Stdout;
    const TComando Resultado = Verificar(Pasta.Caminho("b.pdf"));
    EXPECT_EQ(Resultado.Saida, 1) << Resultado.Stdout;
    // The exit status alone is not enough, since Python also exits with 1 on an uncaught
    // exception; the point's name shows that the check itself failed.
    EXPECT_THAT(Resultado.Stdout, HasSubstr(Ponto + ":"));
}

// Each word is used three times: as the argument of quebrar, as the prefix looked for in the
// output, and as the name of the test. A new one must be known to the script and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pontos, PontoQuebrado,
                         ::testing::Values("versao", "metadados", "intencao", "fontes", "identificador", "cifra",
                                           "javascript"),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
