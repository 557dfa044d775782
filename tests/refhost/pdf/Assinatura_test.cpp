// --assinar: each receipt PDF signed so that programs that are not ours accept it (pdfsig, openssl cms -verify
// against a throwaway CA made here with the openssl command), a single changed byte makes both reject it, the
// file stays whole and PDF/A, and the page text is what it was plus the appearance that names the signer; every
// certificate or password that cannot sign is refused before anything is written, the password never shown.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/TObject.h"
#include "refhost/assinatura/CertificadoAssinatura.h"
#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Comando.h"
#include "tests/refhost/pdf/CertificadosTeste.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A reference, because the string is defined in another source file: binding it reads nothing, so
// the order in which the two files' globals are built does not matter.
const std::string& Senha = SenhaCertificadoTeste;
const std::string& Signatario = SignatarioTeste;

// The CA, the signing certificate and the faulty ones, made once for the suite.
class Assinatura : public ::testing::Test {
protected:
    // Runs once for Assinatura and once more for RecusaAssinatura, which inherits it; gtest runs
    // suites one after another, so both can use the same static pointer. The folder is made before
    // the ASSERT, so the pointer is set even when the certificates fail.
    static void SetUpTestSuite()
    {
        FPasta = new TPastaTemporaria;
        ASSERT_EQ(CriarCertificadosTeste(FPasta->Caminho(".")), "");
    }
    static void TearDownTestSuite()
    {
        delete FPasta;
        FPasta = nullptr;
    }
    // A password left in the environment of whoever runs the tests would otherwise reach nrwhost,
    // and the cases that give a password file would not be testing the file.
    void SetUp() override { unsetenv("NRW_SENHA_CERTIFICADO"); }

    // Dereferences FPasta, so it can be called only between SetUpTestSuite and TearDownTestSuite,
    // not while the parameter table is built; that is why TRecusa keeps bare file names.
    static std::string Ca(const std::string& Nome) { return FPasta->Caminho(Nome); }

    static TPastaTemporaria* FPasta;
};

TPastaTemporaria* Assinatura::FPasta = nullptr;

struct TPdfAssinado {
    std::string Dados;     // the covered bytes
    std::string Cms;       // the signature, DER, with the zeros that pad its place
    std::size_t Inicio{};  // where the second covered range starts
};

// Splits a signed PDF by its first /ByteRange [0 A B C]: the signature covers bytes 0 to A-1 and
// the C bytes from B on, and the gap between them holds the CMS in hexadecimal between angle
// brackets. With [0 100 300 50] the file has 350 bytes, '<' is at 100 and '>' at 299. With no
// /ByteRange the test fails and the parts come back empty.
TPdfAssinado Separar(const std::string& Pdf)
{
    std::smatch Achado;
    const std::regex Intervalo(R"(/ByteRange \[ *(\d+) +(\d+) +(\d+) +(\d+) *\])");
    TPdfAssinado Partes;
    if (!std::regex_search(Pdf, Achado, Intervalo)) {
        ADD_FAILURE() << "sem /ByteRange";
        return Partes;
    }
    const std::size_t A = std::stoul(Achado[2]);
    const std::size_t B = std::stoul(Achado[3]);
    const std::size_t C = std::stoul(Achado[4]);
    EXPECT_EQ(std::stoul(Achado[1]), 0u);
    // Bytes after the second range would be outside the signature, so the two ranges must end
    // exactly where the file does.
    EXPECT_EQ(B + C, Pdf.size()) << "a faixa não vai até o fim do arquivo";
    EXPECT_EQ(Pdf[A], '<');
    EXPECT_EQ(Pdf[B - 1], '>');
    Partes.Dados = Pdf.substr(0, A) + Pdf.substr(B, C);
    for (std::size_t I = A + 1; I + 1 < B; I += 2) {
        Partes.Cms += static_cast<char>(std::stoi(Pdf.substr(I, 2), nullptr, 16));
    }
    Partes.Inicio = B;
    return Partes;
}

// What pdfsig says of the file, and whether openssl verifies its CMS against the CA.
struct TVerificacao {
    std::string Pdfsig;
    // Stays -1 until openssl has run, so an unset result cannot pass for success, which is 0.
    int Openssl = -1;
};

// Asks two independent readers about the same bytes: pdfsig gets the whole PDF, openssl the
// covered bytes and the CMS that Separar took out. The three file names are fixed, so each call
// overwrites those of the call before, and assinatura.der left in Pasta belongs to the last PDF
// checked.
TVerificacao Verificar(const TPastaTemporaria& Pasta, const std::string& Pdf, const std::string& CaPem)
{
    EscreverArquivo(Pasta.Caminho("verificar.pdf"), Pdf);
    const TPdfAssinado Partes = Separar(Pdf);
    EscreverArquivo(Pasta.Caminho("dados.bin"), Partes.Dados);
    EscreverArquivo(Pasta.Caminho("assinatura.der"), Partes.Cms);
    TVerificacao Resultado;
    Resultado.Pdfsig = ExecutarComando("pdfsig " + CitadoNoShell(Pasta.Caminho("verificar.pdf"))).Stdout;
    // The signature is detached, so the covered bytes go in by -content. Without -binary openssl
    // would treat them as text and convert line ends, which changes the digest; -purpose any drops
    // the default check that the certificate suits S/MIME mail.
    Resultado.Openssl = ExecutarComando("openssl cms -verify -binary -inform DER -in " +
                                        CitadoNoShell(Pasta.Caminho("assinatura.der")) + " -content " +
                                        CitadoNoShell(Pasta.Caminho("dados.bin")) + " -CAfile " + CitadoNoShell(CaPem) +
                                        " -purpose any -out /dev/null")
                            .Saida;
    return Resultado;
}

// Makes two pdftotext outputs comparable: blank lines go, and so do the spaces and form feeds
// (pdftotext ends a page with one) at the start of a line, since an extra block on the page can
// shift the layout. Spaces at the end of a line are kept.
std::vector<std::string> LinhasNaoVazias(const std::string& Texto)
{
    std::vector<std::string> Lista;
    for (const std::string& Linha : Linhas(Texto)) {
        if (Linha.find_first_not_of(" \f") != std::string::npos) {
            Lista.push_back(Linha.substr(Linha.find_first_not_of(" \f")));
        }
    }
    return Lista;
}

TEST_F(Assinatura, CadaReciboDaPastaEValidoParaOPdfsigEParaOOpensslEContinuaPdfA)
{
    const TPastaTemporaria Pasta;
    // This test gives the password by the environment and the next one by a file, so both ways are
    // used in a run that succeeds. It is taken out again right after the run, before the other
    // tools start.
    setenv("NRW_SENHA_CERTIFICADO", Senha.c_str(), 1);
    const TResultado Resultado = ExecutarNrwhost(
        {"--formato", "pdf", "--pdfa", "--assinar", Ca("assinante.p12"), "--saida-pasta", Pasta.Caminho("r")});
    unsetenv("NRW_SENHA_CERTIFICADO");
    ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const auto Manifesto = Linhas(LerArquivo(Pasta.Caminho("r/recibos.jsonl")));
    ASSERT_GT(Manifesto.size(), 1u);
    // The last line of the manifest is left out, so the ASSERT above is what guarantees that at
    // least one receipt is checked: 4 lines mean 3 PDFs.
    for (std::size_t I = 0; I + 1 < Manifesto.size(); ++I) {
        const std::string Arquivo = Pasta.Caminho("r/" + LerLinhaTrace(Manifesto[I]).Campo("arquivo"));
        const TVerificacao Verificacao = Verificar(Pasta, LerArquivo(Arquivo), Ca("ca.pem"));
        // Of pdfsig only the verdict on the signature is asserted, not the one on the certificate;
        // that the chain leads to the throwaway CA is checked by openssl, which is given ca.pem.
        EXPECT_THAT(Verificacao.Pdfsig, HasSubstr("Signature Validation: Signature is Valid.")) << Arquivo;
        EXPECT_THAT(Verificacao.Pdfsig, HasSubstr("Signer Certificate Common Name: " + Signatario)) << Arquivo;
        EXPECT_THAT(Verificacao.Pdfsig, HasSubstr("Signature Type: ETSI.CAdES.detached")) << Arquivo;
        EXPECT_THAT(Verificacao.Pdfsig, HasSubstr("Total document signed")) << Arquivo;
        EXPECT_EQ(Verificacao.Openssl, 0) << Arquivo;
        // The attributes of a baseline signature: the certificate bound by its digest, no second signing time.
        const std::string Atributos = ExecutarComando("openssl cms -cmsout -print -inform DER -in " +
                                                      CitadoNoShell(Pasta.Caminho("assinatura.der")))
                                          .Stdout;
        EXPECT_THAT(Atributos, HasSubstr("id-smime-aa-signingCertificateV2")) << Arquivo;
        EXPECT_THAT(Atributos, HasSubstr("messageDigest")) << Arquivo;
        EXPECT_THAT(Atributos, Not(HasSubstr("signingTime"))) << Arquivo;
        const TComando Estrutura = ExecutarComando("qpdf --check " + CitadoNoShell(Arquivo));
        EXPECT_EQ(Estrutura.Saida, 0) << Estrutura.Stdout;
        const TComando PdfA =
            ExecutarComando("/usr/bin/python3 " NRW_VERIFICAR_PDFA " verificar " + CitadoNoShell(Arquivo));
        EXPECT_EQ(PdfA.Saida, 0) << Arquivo << ": " << PdfA.Stdout;
    }
}

TEST_F(Assinatura, UmByteMudadoEmQualquerFaixaInvalidaAAssinaturaParaAmbos)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("senha"), Senha + "\n");
    // The mode has to be set by hand: a password file that others can read is refused, as the
    // ArquivoDeSenhaAberto case shows. The line end written after the password must not count as
    // part of it, or this run would fail.
    ASSERT_EQ(chmod(Pasta.Caminho("senha").c_str(), 0600), 0);
    const TResultado Resultado =
        ExecutarNrwhost({"--formato", "pdf", "--assinar", Ca("assinante.p12"), "--senha-arquivo",
                         Pasta.Caminho("senha"), "--saida", Pasta.Caminho("a.pdf")});
    ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const std::string Original = LerArquivo(Pasta.Caminho("a.pdf"));
    // The untouched file must verify first; otherwise the rejections below would prove nothing
    // about the changed byte.
    ASSERT_EQ(Verificar(Pasta, Original, Ca("ca.pem")).Openssl, 0);
    const std::size_t Segunda = Separar(Original).Inicio;
    // A byte of the document information before the signature, and a digit of the signing time after it.
    const std::size_t Producao = Original.find("/Producer (");
    const std::size_t Momento = Original.find("/M (D:", Segunda);
    ASSERT_NE(Producao, std::string::npos);
    ASSERT_NE(Momento, std::string::npos);
    ASSERT_LT(Producao, Segunda);
    // "/Producer (" has 11 characters, so +12 is the second character of its value; "/M (D:" has
    // 6, so +7 is the second digit of the year.
    for (const std::size_t Posicao : {Producao + 12, Momento + 7}) {
        std::string Mudado = Original;
        // Replaces one byte by a different one of the same length: '1' becomes '2' and anything
        // else becomes '1'. No offset in the file moves, so /ByteRange still fits and only the
        // digest can give the change away.
        Mudado[Posicao] = Mudado[Posicao] == '1' ? '2' : '1';
        const TVerificacao Verificacao = Verificar(Pasta, Mudado, Ca("ca.pem"));
        // pdfsig tells a changed file by its digest.
        EXPECT_THAT(Verificacao.Pdfsig, HasSubstr("Signature Validation: Digest Mismatch.")) << Posicao;
        EXPECT_THAT(Verificacao.Pdfsig, Not(HasSubstr("Signature is Valid"))) << Posicao;
        EXPECT_NE(Verificacao.Openssl, 0) << Posicao;
    }
}

// Signs one output and leaves the other plain, then takes the three lines of the appearance
// (heading, signer, time) out of the signed text; what is left must equal the plain text line by
// line.
TEST_F(Assinatura, OTextoDasPaginasEOMesmoMaisAAparenciaQueNomeiaOSignatario)
{
    const TPastaTemporaria Pasta;
    setenv("NRW_SENHA_CERTIFICADO", Senha.c_str(), 1);
    const TResultado Assinado = ExecutarNrwhost(
        {"--formato", "pdf", "--assinar", Ca("assinante.p12"), "--saida", Pasta.Caminho("assinado.pdf")});
    unsetenv("NRW_SENHA_CERTIFICADO");
    ASSERT_EQ(Assinado.Saida, 0) << Assinado.Stderr;
    ASSERT_EQ(ExecutarNrwhost({"--formato", "pdf", "--saida", Pasta.Caminho("comum.pdf")}).Saida, 0);

    std::vector<std::string> Texto = LinhasNaoVazias(
        ExecutarComando("pdftotext -layout " + CitadoNoShell(Pasta.Caminho("assinado.pdf")) + " -").Stdout);
    const std::vector<std::string> Comum = LinhasNaoVazias(
        ExecutarComando("pdftotext -layout " + CitadoNoShell(Pasta.Caminho("comum.pdf")) + " -").Stdout);
    const auto Aparencia = std::find(Texto.begin(), Texto.end(), "Assinado digitalmente por");
    ASSERT_NE(Aparencia, Texto.end());
    ASSERT_LT(Aparencia + 2, Texto.end());
    EXPECT_EQ(*(Aparencia + 1), Signatario);
    EXPECT_TRUE(std::regex_match(*(Aparencia + 2), std::regex(R"(em \d\d/\d\d/\d{4} \d\d:\d\d:\d\d UTC)")))
        << *(Aparencia + 2);
    // The erase invalidates Aparencia, so its lines have to be checked before this.
    Texto.erase(Aparencia, Aparencia + 3);
    EXPECT_EQ(Texto, Comum);
}

// Each certificate or password that cannot sign: exit 2, the problem named, nothing written, no password shown.
struct TRecusa {
    // Becomes the gtest name of the case, so it must be unique and hold only letters and digits.
    const char* Nome;
    const char* Certificado;
    const char* SenhaDoAmbiente;  // nullptr: the password file below
    // Must be given when SenhaDoAmbiente is nullptr, since Ca builds a string from it; it is
    // ignored otherwise.
    const char* ArquivoDeSenha;
    const char* Mensagem;
};

// Inherits the certificates from Assinatura but is a suite of its own to gtest, so it gets its own
// folder of them.
class RecusaAssinatura : public Assinatura, public ::testing::WithParamInterface<TRecusa> {};

TEST_P(RecusaAssinatura, SaiCom2SemEscreverNada)
{
    const TRecusa& Caso = GetParam();
    const TPastaTemporaria Pasta;
    std::vector<std::string> Argumentos = {"--formato",          "pdf",           "--assinar",
                                           Ca(Caso.Certificado), "--saida-pasta", Pasta.Caminho("r")};
    if (Caso.SenhaDoAmbiente != nullptr) {
        setenv("NRW_SENHA_CERTIFICADO", Caso.SenhaDoAmbiente, 1);
    } else {
        Argumentos.insert(Argumentos.end(), {"--senha-arquivo", Ca(Caso.ArquivoDeSenha)});
    }
    const TResultado Resultado = ExecutarNrwhost(Argumentos);
    unsetenv("NRW_SENHA_CERTIFICADO");
    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    EXPECT_THAT(Resultado.Stderr, HasSubstr(Caso.Mensagem));
    EXPECT_THAT(Resultado.Stderr, Not(HasSubstr(Senha)));
    EXPECT_THAT(Resultado.Stderr, Not(HasSubstr("errada-tambem")));
    // nrwhost was asked to write into r, which did not exist before, so even an empty folder there
    // means that it began its output before refusing.
    EXPECT_FALSE(Existe(Pasta.Caminho("r")));
}

// gtest evaluates these values when it registers the tests, after the globals are built, so
// Senha.c_str() points into a finished string that outlives the cases.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaAssinatura,
    ::testing::Values(TRecusa{"NaoEPkcs12", "texto.p12", Senha.c_str(), nullptr, "não é um arquivo PKCS#12"},
                      TRecusa{"SenhaErrada", "assinante.p12", "errada-tambem", nullptr, "a senha não confere"},
                      TRecusa{"SemUsoDeAssinatura", "cifrador.p12", Senha.c_str(), nullptr,
                              "não tem o uso de chave de assinatura digital"},
                      TRecusa{"ArquivoDeSenhaAberto", "assinante.p12", nullptr, "senha-aberta.txt", "chmod 600"},
                      TRecusa{"CertificadoQueNaoExiste", "nenhum.p12", Senha.c_str(), nullptr, "não pôde ser lido"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

// Calls the class directly with a chosen clock, so no waiting is needed. The cached certificate
// may be almost a day old: made at 00:00:05 UTC and tested at 23:59:50, it has 9 days and 15
// seconds left. So 9 days ahead is still valid, 11 is past the end, and one day back falls 15
// seconds before its start.
TEST_F(Assinatura, CertificadoForaDaValidadeERecusado)
{
    const std::time_t Agora = std::time(nullptr);
    constexpr std::time_t Dia = 24 * 60 * 60;
    const TCertificadoAssinatura Carregado = TCertificadoAssinatura::Carregar(Ca("assinante.p12"), Senha, Agora);
    // Asked again later, as a server that keeps it open does before each signature.
    EXPECT_NO_THROW(Carregado.ExigirValidoEm(Agora + 9 * Dia));
    EXPECT_THROW(Carregado.ExigirValidoEm(Agora + 11 * Dia), Exception);
    try {
        TCertificadoAssinatura::Carregar(Ca("assinante.p12"), Senha, Agora + 11 * Dia);
        // Reached only when Carregar did not throw; without it an accepted certificate would let
        // the test pass silently.
        ADD_FAILURE() << "um certificado expirado foi aceito";
    } catch (const Exception& Falha) {
        EXPECT_THAT(Falha.Message(), HasSubstr("o certificado expirou"));
    }
    try {
        TCertificadoAssinatura::Carregar(Ca("assinante.p12"), Senha, Agora - Dia);
        ADD_FAILURE() << "um certificado ainda não válido foi aceito";
    } catch (const Exception& Falha) {
        EXPECT_THAT(Falha.Message(), HasSubstr("o certificado ainda não é válido"));
    }
}

}  // namespace
