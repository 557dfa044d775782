// The host's data and payroll functions as nhost forwards them: what answers with nothing installed, with a host
// that serves only part of them, and how installing and uninstalling hand the previous functions back.
#include "host/FuncoesHost.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/Auxiliares.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

struct TChamadaHost {
    const char* Funcao;
    std::function<void()> Chamar;
};

// Every free function once, with arguments that a served call would accept.
std::vector<TChamadaHost> TodasAsFuncoes()
{
    static TDataSetMemoria Dados({{"A", TTipoCampo::Inteiro}}, {});
    return {
        {"ExecutarSQL", [] { ExecutarSQL("Dependente02", nullptr, true, true, 0, "", nullptr, false); }},
        {"RefreshSQL", [] { RefreshSQL(&Dados, nullptr, true); }},
        {"DestruirSQL",
         [] {
             TDataSet* DataSet = &Dados;
             DestruirSQL(DataSet);
         }},
        {"PegarValorCampo", [] { nDMSQLDataSet->PegarValorCampo("PensaoJud", "SUM(PercValor)", "1 = 1"); }},
        {"nFormatStr", [] { nFormatStr("TR(12,2)", Variant(1.5)); }},
        {"AvosLicMat", [] { AvosLicMat(1, 2, 45000); }},
    };
}

std::string SemImplementacao(const std::string& Funcao)
{
    return "Nenhuma implementação de " + Funcao + " foi instalada pelo host.";
}

TEST(FuncoesHost, SemNadaInstaladoCadaFuncaoFalhaDizendoQual)
{
    const TInstalacaoHostFuncoes Nenhuma(nullptr);
    for (const TChamadaHost& Chamada : TodasAsFuncoes()) {
        EXPECT_EQ(MensagemDaFalha(Chamada.Chamar), SemImplementacao(Chamada.Funcao)) << Chamada.Funcao;
    }
}

// A host that serves nFormatStr only; the other functions keep raising, each naming itself.
class TSoFormatacao : public THostFuncoes {
public:
    std::string nFormatStr(const std::string& Mascara, const Variant& Valor) override
    {
        return Mascara + "|" + Valor.TextoSimples();
    }
};

TEST(FuncoesHost, HostQueServeParteDelasDeixaAsOutrasFalhando)
{
    TSoFormatacao Formatacao;
    const TInstalacaoHostFuncoes Instalada(&Formatacao);
    EXPECT_EQ(::nFormatStr("AR", Variant(7)), "AR|7");
    for (const TChamadaHost& Chamada : TodasAsFuncoes()) {
        if (std::string(Chamada.Funcao) != "nFormatStr") {
            EXPECT_EQ(MensagemDaFalha(Chamada.Chamar), SemImplementacao(Chamada.Funcao)) << Chamada.Funcao;
        }
    }
}

TEST(FuncoesHost, InstalarDevolveOQueEstavaInstalado)
{
    TSoFormatacao Primeira;
    TSoFormatacao Segunda;
    const TInstalacaoHostFuncoes Guardada(nullptr);
    EXPECT_EQ(InstalarHostFuncoes(&Primeira), nullptr);
    EXPECT_EQ(InstalarHostFuncoes(&Segunda), &Primeira);
    EXPECT_EQ(InstalarHostFuncoes(nullptr), &Segunda);
    // Uninstalled again: the functions raise, and there is nothing to hand back.
    EXPECT_EQ(MensagemDaFalha([] { ::nFormatStr("AR", Variant(1)); }), SemImplementacao("nFormatStr"));
    EXPECT_EQ(InstalarHostFuncoes(nullptr), nullptr);
}

TEST(FuncoesHost, InstalacaoPoeDeVoltaOQueEstavaInstaladoAoSairDoEscopo)
{
    TSoFormatacao Externa;
    TSoFormatacao Interna;
    const TInstalacaoHostFuncoes Nenhuma(nullptr);
    {
        const TInstalacaoHostFuncoes Primeira(Externa);
        {
            const TInstalacaoHostFuncoes Segunda(Interna);
            EXPECT_EQ(InstalarHostFuncoes(&Interna), &Interna);
        }
        EXPECT_EQ(InstalarHostFuncoes(&Externa), &Externa);
    }
    EXPECT_EQ(InstalarHostFuncoes(nullptr), nullptr);
}

// A host whose release of a data set fails: the caller's reference is cleared all the same, so a clean-up that
// runs again does not hand the same data set back twice.
class TLiberacaoFalha : public THostFuncoes {
public:
    void DestruirSQL(TDataSet* DataSet) override
    {
        Liberados.push_back(DataSet);
        if (DataSet != nullptr) {
            throw Exception("falha ao liberar");
        }
    }
    std::vector<TDataSet*> Liberados;
};

TEST(FuncoesHost, DestruirSQLLimpaAReferenciaMesmoQuandoOHostFalha)
{
    TLiberacaoFalha Falha;
    const TInstalacaoHostFuncoes Instalada(&Falha);
    TDataSetMemoria Dados({{"A", TTipoCampo::Inteiro}}, {});
    TDataSet* DataSet = &Dados;
    EXPECT_EQ(MensagemDaFalha([&] { DestruirSQL(DataSet); }), "falha ao liberar");
    EXPECT_EQ(DataSet, nullptr);
    DestruirSQL(DataSet);  // the host sees the second release with the null, not the data set again
    EXPECT_EQ(Falha.Liberados, (std::vector<TDataSet*>{&Dados, nullptr}));
}

}  // namespace
