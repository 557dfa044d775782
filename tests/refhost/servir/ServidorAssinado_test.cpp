// nrwhost servir with a certificate: the PDF and every per-contract file downloaded are signed so that poppler's
// pdfsig accepts them, the page is told who signs, and the certificate's password shows nowhere: not in what the
// server prints, and a wrong one is refused before it serves.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "refhost/dados/BancoSQLite.h"
#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Comando.h"
#include "tests/refhost/pdf/CertificadosTeste.h"
#include "tests/refhost/servir/ServidorEmTeste.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class ServidorAssinado : public ::testing::Test {
protected:
    // Folder, certificates and database are made once and shared by both tests through the static
    // members. The folder comes first because the other two are written inside it.
    // CriarCertificadosTeste is expected to return an empty text; any other text shows in the
    // failure and ends the set-up before the database is made.
    static void SetUpTestSuite()
    {
        FPasta = std::make_unique<TPastaTemporaria>();
        ASSERT_EQ(CriarCertificadosTeste(FPasta->Caminho(".")), "");
        FBanco = FPasta->Caminho("exemplo.db");
        TBancoSQLite::CriarDeScript(FBanco, LerArquivo(std::string(NRW_EXEMPLO) + "/exemplo.sql"));
    }
    static void TearDownTestSuite() { FPasta.reset(); }
    // A value left in the environment the tests are run from would otherwise reach the nrwhost
    // they start and stand in for the password each case means to give.
    void SetUp() override { unsetenv("NRW_SENHA_CERTIFICADO"); }

    // What pdfsig says of a PDF.
    static std::string Pdfsig(const std::string& Pdf)
    {
        // Each call writes over the same file, so calls must follow one another. What pdfsig
        // prints on its standard output is all that comes back, and its exit status is not looked
        // at.
        const std::string Caminho = FPasta->Caminho("verificar.pdf");
        EscreverArquivo(Caminho, Pdf);
        return ExecutarComando("pdfsig " + CitadoNoShell(Caminho)).Stdout;
    }

    static void EsperarAssinado(const std::string& Pdf, const std::string& Nome)
    {
        // Validity and signer are checked apart: a valid signature alone would not tell whose
        // certificate made it. Nome goes into the failure to tell which PDF of an archive it was.
        const std::string Verificacao = Pdfsig(Pdf);
        EXPECT_THAT(Verificacao, HasSubstr("Signature Validation: Signature is Valid.")) << Nome;
        EXPECT_THAT(Verificacao, HasSubstr("Signer Certificate Common Name: " + SignatarioTeste)) << Nome;
    }

    static inline std::unique_ptr<TPastaTemporaria> FPasta;
    static inline std::string FBanco;
};

TEST_F(ServidorAssinado, OPdfEOsArquivosPorContratoBaixadosSaemAssinados)
{
    const TCertificadoAssinatura Certificado =
        TCertificadoAssinatura::Carregar(FPasta->Caminho("assinante.p12"), SenhaCertificadoTeste, std::time(nullptr));
    // Declared after Certificado, so it is destroyed before it and the certificate lasts as long
    // as the server that signs with it.
    const TServidorEmTeste Em(FBanco, &Certificado);
    const auto Assinatura = Em.Cliente().Get("/api/assinatura", Em.DaPagina());
    ASSERT_TRUE(Assinatura);
    EXPECT_EQ(Assinatura->body, R"({"assinante":")" + SignatarioTeste + R"("})");

    const auto Pdf = Em.Postar("/api/pdf", Empresa7());
    ASSERT_EQ(Pdf->status, 200) << Pdf->body;
    EsperarAssinado(Pdf->body, "o PDF da seleção");

    const auto PorContrato = Em.Postar("/api/por-contrato", Empresa7());
    ASSERT_EQ(PorContrato->status, 200) << PorContrato->body;
    const std::map<std::string, std::string> Zip = ArquivosDoZip(PorContrato->body);
    // Counted so that an archive with no PDF in it cannot pass by never entering the branch. The
    // manifest beside the PDFs is not signed and is passed over by its extension.
    int Pdfs = 0;
    for (const auto& [Nome, Conteudo] : Zip) {
        if (Nome.ends_with(".pdf")) {
            ++Pdfs;
            EsperarAssinado(Conteudo, Nome);
        }
    }
    EXPECT_EQ(Pdfs, 2);
}

TEST_F(ServidorAssinado, ASenhaNaoApareceEUmaErradaERecusadaAntesDeAtender)
{
    setenv("NRW_SENHA_CERTIFICADO", "senha-errada-7", 1);
    const TResultado Errada = ExecutarNrwhost({"servir", "--assinar", FPasta->Caminho("assinante.p12")});
    unsetenv("NRW_SENHA_CERTIFICADO");
    EXPECT_EQ(Errada.Saida, 2);
    EXPECT_THAT(Errada.Stderr, HasSubstr("de --assinar: a senha não confere."));
    EXPECT_THAT(Errada.Stdout + Errada.Stderr, Not(HasSubstr("senha-errada-7")));

    TNrwhostEmExecucao Servidor(*FPasta, {"servir", "--banco", FBanco, "--assinar", FPasta->Caminho("assinante.p12"),
                                          "--senha-arquivo", FPasta->Caminho("senha.txt")});
    std::string Saida;
    // The server goes on running until the signal below, so three lines are read here and Esperar
    // gathers what is printed afterwards. A line that does not come counts as empty and leaves the
    // expectation to fail.
    for (int I = 0; I < 3; ++I) {
        Saida += Servidor.LerLinha().value_or("") + "\n";
    }
    EXPECT_THAT(Saida, HasSubstr("nrwhost: os PDFs baixados são assinados por " + SignatarioTeste +
                                 " (certificado de --assinar).\n"));
    Servidor.Sinalizar(SIGTERM);
    std::string Resto;
    EXPECT_EQ(Servidor.Esperar(Resto), 0);
    // Looked for after the exit, over the first lines, the rest and stderr together, so that a
    // password printed while stopping would be found too.
    EXPECT_THAT(Saida + Resto + Servidor.Stderr(), Not(HasSubstr(SenhaCertificadoTeste)));
}

}  // namespace
