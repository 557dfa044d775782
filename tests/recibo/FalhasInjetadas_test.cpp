// A failure at every host call of a print request, in turn: the host gets that failure with its own message, the
// clean-up runs exactly once, and everything done before the failure is what a clean run does.
#include <algorithm>
#include <iostream>
#include <set>

#include <gtest/gtest.h>

#include "plugin/nrwBaseDllReg.h"
#include "recibo/zefoORReciboRescisao.h"
#include "tests/suporte/HostRoteirizado.h"

namespace {

// Two contracts, two copies, a pension, a mother's name, a twelfths row and a warning: every kind of host call.
void PrepararExecucao(THostRoteirizado& Host)
{
    TLinhaEvento A;
    A.CodigoEmpresa = 1;
    A.CodigoFuncContr = 10;
    A.DiasSaldoSalario = 12;
    A.DiasTrab = 20;
    A.CampoRescisao = 40;
    A.ValorEvento = 100;
    A.ReferEvento = 8;
    TLinhaEvento AvosA = A;
    AvosA.CodigoEstrut = "05.15.01.01";
    AvosA.CampoRescisao = 0;  // also warned: type 1 without a receipt field
    TLinhaEvento B = A;
    B.CodigoFuncContr = 20;
    B.CampoRescisao = 32;
    B.CodigoEstrut = "05.13.01.01";
    Host.DefinirLinhas({A, AvosA, B});
    Host.DefinirParametro("pCopias", "2");
    Host.DefinirNomeMae(1, 10, "Maria");
    Host.DefinirPensao(1, 10, 25.5);
    Host.DefinirAvosLicMat([](std::int32_t, std::int32_t, TDateTime) { return 3; });
}

// The one read whose failure the receipt swallows: it then takes DiasTrab.
bool LeituraDeDiasSaldoSalario(const TChamada& Chamada)
{
    return (Chamada.Operacao == "Principal.IndiceCampo" || Chamada.Operacao == "Principal.ValorCampo") &&
           Chamada.Argumentos == "DiasSaldoSalario";
}

std::string LocalDaChamada(const TChamada& Chamada)
{
    const bool DeDataSet = Chamada.Operacao.find('.') != std::string::npos;
    return Chamada.Operacao + (DeDataSet ? "(" + Chamada.Argumentos + ")" : "");
}

TEST(FalhasInjetadasTest, CadaChamadaDoHostFalhaEmSuaVez)
{
    THostRoteirizado Limpo;
    PrepararExecucao(Limpo);
    ImprimirComClasse(Limpo.Relatorio(), &ClasseReciboRescisao);
    const std::vector<TChamada>& Referencia = Limpo.Chamadas();
    ASSERT_EQ(Limpo.Contar("SetCSLIsPageEnd"), 4);
    ASSERT_EQ(Limpo.Contar("AvosLicMat"), 1);
    ASSERT_EQ(Limpo.Contar("MsgMensagem"), 1);

    std::set<std::string> Locais;
    for (int K = 1; K <= static_cast<int>(Referencia.size()); ++K) {
        const TChamada& Alvo = Referencia[static_cast<std::size_t>(K - 1)];
        SCOPED_TRACE("chamada " + std::to_string(K) + ": " + Alvo.Texto());
        Locais.insert(LocalDaChamada(Alvo));

        THostRoteirizado Host;
        PrepararExecucao(Host);
        Host.FalharNaChamada(K);
        std::string Mensagem;
        bool Falhou = false;
        try {
            ImprimirComClasse(Host.Relatorio(), &ClasseReciboRescisao);
        } catch (const Exception& Falha) {
            Falhou = true;
            Mensagem = Falha.Message();
        }

        // Up to the failure the run did exactly what the clean run did, receipts already printed included.
        const std::vector<TChamada>& Feitas = Host.Chamadas();
        ASSERT_GE(Feitas.size(), static_cast<std::size_t>(K));
        for (std::size_t I = 0; I < static_cast<std::size_t>(K); ++I) {
            // Compared field by field, the text only for the message: making the texts of every call of every
            // run was a fifth of the test's time.
            if (Feitas[I].Operacao != Referencia[I].Operacao || Feitas[I].Argumentos != Referencia[I].Argumentos) {
                ASSERT_EQ(Feitas[I].Texto(), Referencia[I].Texto()) << "na chamada " << I + 1;
            }
            ASSERT_EQ(Feitas[I].Linha, Referencia[I].Linha) << "na chamada " << I + 1;
        }
        const auto SecoesAntes = static_cast<std::size_t>(
            std::count_if(Feitas.begin(), Feitas.begin() + (K - 1),
                          [](const TChamada& Chamada) { return Chamada.Operacao == "RepPrintSection"; }));
        for (std::size_t I = 0; I < SecoesAntes; ++I) {
            EXPECT_EQ(Host.Secoes()[I].Parametros, Limpo.Secoes()[I].Parametros);
        }

        if (LeituraDeDiasSaldoSalario(Alvo)) {
            EXPECT_FALSE(Falhou) << Mensagem;
            const auto Secoes12 = Host.ParametrosNaSecao(12);
            ASSERT_EQ(Secoes12.size(), 4U);
            // The contract whose read failed shows DiasTrab (20) instead of DiasSaldoSalario (12).
            EXPECT_TRUE(Secoes12[0].at("C1") == "20" || Secoes12[2].at("C1") == "20");
            continue;
        }
        EXPECT_TRUE(Falhou);
        EXPECT_EQ(Mensagem, THostRoteirizado::MensagemFalha(K, Alvo.Operacao));

        // After the failure nothing but the clean-up, and that once: for every failure after the main data set was
        // obtained, whether or not the mother's-name query was created by then.
        bool ComLimpeza = false;
        for (std::size_t I = 0; I + 1 < static_cast<std::size_t>(K); ++I) {
            ComLimpeza = ComLimpeza || Feitas[I].Operacao == "GetDataQuery";
        }
        const std::size_t Depois = Feitas.size() - static_cast<std::size_t>(K);
        const bool FalhouNaLimpeza = Alvo.Operacao == "DestruirSQL";
        EXPECT_EQ(Depois, ComLimpeza && !FalhouNaLimpeza ? 1U : 0U);
        if (Depois == 1) {
            EXPECT_EQ(Feitas.back().Operacao, "DestruirSQL");
        }
        EXPECT_EQ(Host.Contar("DestruirSQL"), ComLimpeza ? 1 : 0);
        EXPECT_EQ(Host.DataSetsAbertos(), FalhouNaLimpeza ? 1 : 0);
    }
    std::cout << "chamadas do host: " << Referencia.size() << ", locais distintos: " << Locais.size() << "\n";
    EXPECT_TRUE(Locais.count("AvosLicMat") && Locais.count("PegarValorCampo") && Locais.count("RefreshSQL") &&
                Locais.count("MsgMensagem") && Locais.count("nFormatStr") && Locais.count("Principal.Prior()"));
}

}  // namespace
