// The report class itself: its version, what its constructor does to the report, and the notifications.
#include "recibo/zefoORReciboRescisao.h"

#include <gtest/gtest.h>

#include "tests/suporte/HostRoteirizado.h"

namespace {

// The version can be asked of the class, through ClasseReciboRescisao with no report built, and of
// an instance. The instance is const, so Versao must stay callable on an object that can't change.
TEST(ReciboClasseTest, VersaoComESemObjeto)
{
    EXPECT_EQ(TzefoORReciboRescisao::Versao(), "[versao: 1.0.27.1]");
    EXPECT_EQ(ClasseReciboRescisao.Versao(), "[versao: 1.0.27.1]");
    THostRoteirizado Host;
    const TzefoORReciboRescisao Recibo(Host.Relatorio());
    EXPECT_EQ(Recibo.Versao(), "[versao: 1.0.27.1]");
}

TEST(ReciboClasseTest, ConstrutorDesmarcaAsDuasOpcoesDePComLote)
{
    THostRoteirizado Host;
    TnpqParamItem& ComLote = Host.AdicionarItemParametro("pComLote");
    TnpqParamItem& Outro = Host.AdicionarItemParametro("pOutro");
    const auto Recibo = ClasseReciboRescisao.Create(Host.Relatorio());
    EXPECT_FALSE(ComLote.Marcado);
    EXPECT_FALSE(ComLote.Habilitado);
    EXPECT_TRUE(Outro.Marcado);
    EXPECT_TRUE(Outro.Habilitado);
    // Sequencia is asked about these three calls only. With SetValues in the filter but missing
    // from the result, the test pins that the constructor unticks the item without calling
    // SetValues.
    EXPECT_EQ(Host.Sequencia({"GetParams", "ParamUnCheck", "SetValues"}),
              (std::vector<std::string>{"GetParams()", "ParamUnCheck(pComLote)"}));
}

TEST(ReciboClasseTest, SemPComLoteConstroiSemMudarParametro)
{
    THostRoteirizado Host;
    const auto Recibo = ClasseReciboRescisao.Create(Host.Relatorio());
    EXPECT_NE(Recibo, nullptr);
    // Without the parameter there is nothing to untick, and the constructor must neither fail nor
    // write values back.
    EXPECT_EQ(Host.Contar("SetValues"), 0);
}

TEST(ReciboClasseTest, FalhaDeGetParamsChegaAQuemConstroi)
{
    THostRoteirizado Host;
    // Call 1 is the constructor's first call to the host, so the expected message also pins that
    // GetParams comes first.
    Host.FalharNaChamada(1);
    try {
        ClasseReciboRescisao.Create(Host.Relatorio());
        FAIL() << "a construção devia falhar";
    } catch (const Exception& Falha) {
        EXPECT_EQ(Falha.Message(), THostRoteirizado::MensagemFalha(1, "GetParams"));
    }
}

TEST(ReciboClasseTest, NotificacoesNaoFazemNadaEDepoisConfigurarHerda)
{
    THostRoteirizado Host;
    TnpqParamItem& Item = Host.AdicionarItemParametro("pCopias");
    TzefoORReciboRescisao Recibo(Host.Relatorio());
    // Counted after construction, because the constructor itself calls the host.
    const int ChamadasAntes = Host.TotalChamadas();
    Recibo.DoParamChange(nullptr, &Item);
    Recibo.DoParamEnter(&Item, nullptr);
    Recibo.DoParamExit(nullptr, nullptr);
    EXPECT_EQ(Host.TotalChamadas(), ChamadasAntes);
    EXPECT_TRUE(Item.Marcado);
    EXPECT_TRUE(Item.Habilitado);

    // The inherited operation runs with the same control, and nothing else happens.
    TControleRoteirizado Controle;
    Recibo.DepoisConfigurar(&Controle);
    EXPECT_EQ(Controle.Configurados(), (std::vector<const TnrwBaseDll*>{&Recibo}));
    // A null control is accepted too, and still no host call follows.
    Recibo.DepoisConfigurar(nullptr);
    EXPECT_EQ(Host.TotalChamadas(), ChamadasAntes);
}

}  // namespace
