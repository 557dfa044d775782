// The registration unit's five steps, through the seam that takes the class reference.
#include "plugin/nrwBaseDllReg.h"

#include <gtest/gtest.h>

#include "recibo/zefoORReciboRescisao.h"
#include "tests/suporte/HostRoteirizado.h"
#include "tests/suporte/TextoEndereco.h"

namespace {

// Counts what Imprimir does with it, and fails where a test asks.
struct TContagem {
    int Construidos = 0;
    int Impressos = 0;
    int Liberados = 0;
    bool FalharAoConstruir = false;
    bool FalharAoImprimir = false;
};
// Tests never hold the spy itself, because ImprimirComClasse builds and frees it from the class
// reference. These counters, shared by the whole file, are how a test sees what happened to it.
TContagem Contagem;

class TReciboEspiao : public TnrwBaseDll {
public:
    explicit TReciboEspiao(TnrwReport* ARep) : TnrwBaseDll(ARep)
    {
        // Thrown before the count, so a construction that fails leaves Construidos at 0.
        if (Contagem.FalharAoConstruir) {
            throw Exception("falha no construtor");
        }
        ++Contagem.Construidos;
    }
    // Runs only for a spy whose constructor finished, which is why Liberados stays 0 after a
    // failed construction.
    ~TReciboEspiao() override { ++Contagem.Liberados; }
    static std::string Versao() { return "espiao"; }
    void ImprimirInterno() override
    {
        // Counted before the throw, so a print that fails still shows as one attempt.
        ++Contagem.Impressos;
        if (Contagem.FalharAoImprimir) {
            throw Exception("falha ao imprimir");
        }
    }
};
const TClasseDll<TReciboEspiao> ClasseEspiao;

class ImprimirComClasseTest : public ::testing::Test {
protected:
    // Contagem outlives each test, so counts and failure switches left by the previous one must go
    // first.
    void SetUp() override { Contagem = {}; }
    THostRoteirizado Host;
};

// Turns the outcome into text. A normal end gives "(nenhuma falha)", so a comparison with an
// expected message fails when nothing was thrown.
std::string MensagemDe(TObject* Report, const TnrwBaseDllClass* Classe)
{
    try {
        ImprimirComClasse(Report, Classe);
    } catch (const Exception& Falha) {
        return Falha.Message();
    }
    return "(nenhuma falha)";
}

TEST_F(ImprimirComClasseTest, ComRelatorioConstroiImprimeELiberaUmaVez)
{
    ImprimirComClasse(Host.Relatorio(), &ClasseEspiao);
    EXPECT_EQ(Contagem.Construidos, 1);
    EXPECT_EQ(Contagem.Impressos, 1);
    EXPECT_EQ(Contagem.Liberados, 1);
}

TEST_F(ImprimirComClasseTest, FalhaDeImprimirInternoChegaDepoisDeLiberar)
{
    Contagem.FalharAoImprimir = true;
    EXPECT_EQ(MensagemDe(Host.Relatorio(), &ClasseEspiao), "falha ao imprimir");
    EXPECT_EQ(Contagem.Impressos, 1);
    // One release although the print threw: the object is freed on the failure path as well.
    EXPECT_EQ(Contagem.Liberados, 1);
}

TEST_F(ImprimirComClasseTest, FalhaDoConstrutorNaoImprimeENadaSobra)
{
    Contagem.FalharAoConstruir = true;
    EXPECT_EQ(MensagemDe(Host.Relatorio(), &ClasseEspiao), "falha no construtor");
    EXPECT_EQ(Contagem.Impressos, 0);
    // The base part was built, so its destructor ran as part of the failed construction; ours never did.
    EXPECT_EQ(Contagem.Liberados, 0);
}

TEST_F(ImprimirComClasseTest, ClasseNulaNaoConstroiNada)
{
    EXPECT_EQ(MensagemDe(Host.Relatorio(), nullptr), "FClassDll está nil.");
    EXPECT_EQ(Contagem.Construidos, 0);
}

TEST_F(ImprimirComClasseTest, ArgumentoQueNaoERelatorioVemAntesDaClasseNula)
{
    TnpqParamItem NaoRelatorio;
    const std::string Esperada = "Erro: Endereço: " + TextoEndereco(&NaoRelatorio) + " nao é de relatório.";
    // Both arguments are wrong here, and the message is the report's, which pins the order of the
    // two checks.
    EXPECT_EQ(MensagemDe(&NaoRelatorio, nullptr), Esperada);
    EXPECT_EQ(MensagemDe(&NaoRelatorio, &ClasseEspiao), Esperada);
    EXPECT_EQ(MensagemDe(nullptr, &ClasseEspiao), "Erro: Endereço: 00000000 nao é de relatório.");
    EXPECT_EQ(Contagem.Construidos, 0);
}

TEST(FClassDllTest, RegistraOReciboDeRescisao)
{
    // Compares addresses, and stops the test on a mismatch so that the next line never goes
    // through a wrong or null pointer.
    ASSERT_EQ(FClassDll, &ClasseReciboRescisao);
    EXPECT_EQ(FClassDll->Versao(), "[versao: 1.0.27.1]");
}

}  // namespace
